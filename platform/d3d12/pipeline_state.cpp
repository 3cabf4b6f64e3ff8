/*
 * Builds ID3D12PipelineState objects by translating a Direct3D 12 graphics pipeline description
 * into a Vulkan graphics pipeline for dynamic rendering. CreateGraphics first validates the
 * description and its shader objects and reads the input layout. Only after that does it allocate
 * the state, take a reference on the root signature, and record the target formats and the
 * constant buffer sizes both shaders declare. Small converters turn blend, stencil, rasterizer and
 * depth-stencil descriptions into Vulkan structures. Shader modules live only for the pipeline
 * call, and the destructor hands the pipeline to the context's Retire.
 */
#include "d3d12/pipeline_state.h"

#include "d3d12/device.h"
#include "d3d12/formats.h"
#include "d3d12/root_signature.h"
#include "d3d12/samplers.h"
#include "d3d12/shader_object.h"
#include "d3d12/unsupported.h"
#include "d3d12/uniform_block_sizes.h"
#include "d3d12/vertex_shader_inputs.h"
#include "d3d12/vulkan_context.h"

#include <map>
#include <string>
#include <vector>

namespace platform::d3d12 {
namespace {

// The call name put into every InvalidArgument message from this file.
constexpr const char* kCall = "ID3D12Device::CreateGraphicsPipelineState";

// Any unlisted value maps to ONE rather than failing. Direct3D's blend factor becomes Vulkan's
// constant colour, which the pipeline leaves dynamic.
VkBlendFactor BlendFactor(D3D12_BLEND blend)
{
    switch (blend) {
    case D3D12_BLEND_ZERO: return VK_BLEND_FACTOR_ZERO;
    case D3D12_BLEND_ONE: return VK_BLEND_FACTOR_ONE;
    case D3D12_BLEND_SRC_COLOR: return VK_BLEND_FACTOR_SRC_COLOR;
    case D3D12_BLEND_INV_SRC_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case D3D12_BLEND_SRC_ALPHA: return VK_BLEND_FACTOR_SRC_ALPHA;
    case D3D12_BLEND_INV_SRC_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case D3D12_BLEND_DEST_ALPHA: return VK_BLEND_FACTOR_DST_ALPHA;
    case D3D12_BLEND_INV_DEST_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    case D3D12_BLEND_DEST_COLOR: return VK_BLEND_FACTOR_DST_COLOR;
    case D3D12_BLEND_INV_DEST_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case D3D12_BLEND_SRC_ALPHA_SAT: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
    case D3D12_BLEND_BLEND_FACTOR: return VK_BLEND_FACTOR_CONSTANT_COLOR;
    case D3D12_BLEND_INV_BLEND_FACTOR: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    case D3D12_BLEND_SRC1_COLOR: return VK_BLEND_FACTOR_SRC1_COLOR;
    case D3D12_BLEND_INV_SRC1_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR;
    case D3D12_BLEND_SRC1_ALPHA: return VK_BLEND_FACTOR_SRC1_ALPHA;
    case D3D12_BLEND_INV_SRC1_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA;
    default: return VK_BLEND_FACTOR_ONE;
    }
}

// ADD is both the Direct3D add and the fallback for any unlisted value.
VkBlendOp BlendOp(D3D12_BLEND_OP op)
{
    switch (op) {
    case D3D12_BLEND_OP_SUBTRACT: return VK_BLEND_OP_SUBTRACT;
    case D3D12_BLEND_OP_REV_SUBTRACT: return VK_BLEND_OP_REVERSE_SUBTRACT;
    case D3D12_BLEND_OP_MIN: return VK_BLEND_OP_MIN;
    case D3D12_BLEND_OP_MAX: return VK_BLEND_OP_MAX;
    default: return VK_BLEND_OP_ADD;
    }
}

// KEEP is both D3D12_STENCIL_OP_KEEP and the fallback for any unlisted value.
VkStencilOp StencilOp(D3D12_STENCIL_OP op)
{
    switch (op) {
    case D3D12_STENCIL_OP_ZERO: return VK_STENCIL_OP_ZERO;
    case D3D12_STENCIL_OP_REPLACE: return VK_STENCIL_OP_REPLACE;
    case D3D12_STENCIL_OP_INCR_SAT: return VK_STENCIL_OP_INCREMENT_AND_CLAMP;
    case D3D12_STENCIL_OP_DECR_SAT: return VK_STENCIL_OP_DECREMENT_AND_CLAMP;
    case D3D12_STENCIL_OP_INVERT: return VK_STENCIL_OP_INVERT;
    case D3D12_STENCIL_OP_INCR: return VK_STENCIL_OP_INCREMENT_AND_WRAP;
    case D3D12_STENCIL_OP_DECR: return VK_STENCIL_OP_DECREMENT_AND_WRAP;
    default: return VK_STENCIL_OP_KEEP;
    }
}

// Direct3D has one read mask and one write mask for both faces, so each face copies them. The
// reference is left 0 because it is set dynamically.
VkStencilOpState StencilFace(const D3D12_DEPTH_STENCILOP_DESC& face, const D3D12_DEPTH_STENCIL_DESC& desc)
{
    return {StencilOp(face.StencilFailOp), StencilOp(face.StencilPassOp), StencilOp(face.StencilDepthFailOp),
            CompareOp(face.StencilFunc), desc.StencilReadMask, desc.StencilWriteMask, 0};
}

// Only a whole shader object of the stage it is given for. Bytes cut short are named so, as
// D3DStripShader names them, before any stage is looked for: a cut module has none to find.
HRESULT CheckShader(const D3D12_SHADER_BYTECODE& code, ShaderStage stage)
{
    // Only two stages are named here; any stage other than Vertex is reported as the pixel shader.
    const std::string shader = stage == ShaderStage::Vertex ? "the vertex shader" : "the pixel shader";
    const HRESULT checked = CheckShaderObject(code.pShaderBytecode, code.BytecodeLength);
    if (checked == kShaderObjectCutShort) return InvalidArgument(kCall, shader + " is cut short");
    if (FAILED(checked)) return InvalidArgument(kCall, shader + " is not a compiled shader object");
    if (!IsShaderOfStage(code.pShaderBytecode, code.BytecodeLength, stage)) {
        return InvalidArgument(kCall, shader + " is of another stage");
    }
    return S_OK;
}

// The bytes go to Vulkan unchanged, so they must be a SPIR-V module; codeSize is in bytes, and
// Vulkan requires a multiple of four.
VkShaderModule MakeModule(const D3D12_SHADER_BYTECODE& code)
{
    auto info = VkStruct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = code.BytecodeLength;
    info.pCode = static_cast<const uint32_t*>(code.pShaderBytecode);
    VkShaderModule module = VK_NULL_HANDLE;
    Check(vkCreateShaderModule(VulkanContext::Get()->device, &info, nullptr, &module), "vkCreateShaderModule");
    return module;
}

// What the stand-in cannot build or the real device refuses, checked before anything is made.
HRESULT CheckGraphicsDesc(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc)
{
    // The order of checks decides which error is reported: root signature, vertex shader, optional
    // pixel shader, unsupported stages, sample count, target count, topology, then logic
    // operations. A vertex shader is required; a null pixel shader means no fragment stage.
    if (AsRootSignature(desc.pRootSignature) == nullptr) return InvalidArgument(kCall, "no root signature");
    const HRESULT vertex = CheckShader(desc.VS, ShaderStage::Vertex);
    if (FAILED(vertex)) return vertex;
    if (desc.PS.pShaderBytecode != nullptr) {
        const HRESULT pixel = CheckShader(desc.PS, ShaderStage::Pixel);
        if (FAILED(pixel)) return pixel;
    }
    if (desc.HS.pShaderBytecode != nullptr || desc.DS.pShaderBytecode != nullptr || desc.GS.pShaderBytecode != nullptr ||
        desc.StreamOutput.NumEntries != 0) {
        return NotImplemented("ID3D12Device::CreateGraphicsPipelineState with hull, domain or geometry shaders or stream output");
    }
    if (desc.SampleDesc.Count != 1) return InvalidArgument(kCall, "multisampling is not supported");
    // Eight matches the size of renderTargetFormats_, which CreateGraphics indexes by target.
    if (desc.NumRenderTargets > 8) return InvalidArgument(kCall, "at most 8 render targets");
    // Only UNDEFINED and PATCH are refused here; Topology maps every other type.
    if (desc.PrimitiveTopologyType == D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED ||
        desc.PrimitiveTopologyType == D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH) {
        return InvalidArgument(kCall, "point, line or triangle topology");
    }
    // Targets are chosen as BlendAttachments chooses them: target 0 stands for all of them unless
    // blending is independent.
    for (UINT i = 0; i < desc.NumRenderTargets; ++i) {
        if (desc.BlendState.RenderTarget[desc.BlendState.IndependentBlendEnable ? i : 0].LogicOpEnable)
            return NotImplemented("ID3D12Device::CreateGraphicsPipelineState with logic operations");
    }
    return S_OK;
}

// Owns the arrays the vertex input state points into; it must outlive vkCreateGraphicsPipelines in
// CreateGraphics.
struct VertexInputLayout {
    std::vector<VkVertexInputAttributeDescription> attributes;
    std::vector<VkVertexInputBindingDescription> bindings;
};

// Vertex inputs: each element feeds the shader input with its semantic.
HRESULT ReadInputLayout(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc, VertexInputLayout& layout)
{
    // If the shader's inputs cannot be read, element i takes location i and no element is skipped.
    std::vector<VertexShaderInput> inputs;
    const bool bySemantic = SUCCEEDED(ReadVertexShaderInputs(desc.VS.pShaderBytecode, desc.VS.BytecodeLength, inputs));
    std::map<uint32_t, VkVertexInputRate> slots;
    // Holds each slot's next free byte, so APPEND_ALIGNED elements pack after the slot's previous
    // element. Example: a 12-byte format at offset 0, then an appended 8-byte format, lands at 12
    // and leaves 20.
    std::map<uint32_t, uint32_t> slotEnd;
    for (UINT i = 0; i < desc.InputLayout.NumElements; ++i) {
        const D3D12_INPUT_ELEMENT_DESC& element = desc.InputLayout.pInputElementDescs[i];
        const FormatInfo format = DescribeFormat(element.Format);
        // Slots of 16 and above, and formats DescribeFormat cannot map, are refused before
        // anything is recorded.
        if (format.format == VK_FORMAT_UNDEFINED || element.InputSlot >= 16) {
            return InvalidArgument(kCall, "input element format or slot not supported");
        }
        if (element.InputSlotClass == D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA && element.InstanceDataStepRate != 1) {
            return NotImplemented("ID3D12Device::CreateGraphicsPipelineState with an instance step rate other than 1");
        }
        // operator[] inserts a zero entry for a slot not seen before, so the first appended
        // element of a slot starts at 0.
        const uint32_t offset = element.AlignedByteOffset == D3D12_APPEND_ALIGNED_ELEMENT ? slotEnd[element.InputSlot]
                                                                                         : element.AlignedByteOffset;
        slotEnd[element.InputSlot] = offset + format.bytesPerTexel;
        // If elements of one slot disagree, the last element's classification sets the slot's
        // rate.
        slots[element.InputSlot] = element.InputSlotClass == D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA
                                       ? VK_VERTEX_INPUT_RATE_INSTANCE
                                       : VK_VERTEX_INPUT_RATE_VERTEX;
        uint32_t location = i;
        if (bySemantic) {
            const VertexShaderInput* input = FindVertexShaderInput(inputs, element.SemanticName, element.SemanticIndex);
            if (input == nullptr) continue;  // an element the shader does not read
            location = input->location;
        }
        // An element the shader skips has still advanced slotEnd above, so offsets appended after
        // it stay where Direct3D puts them.
        layout.attributes.push_back({location, element.InputSlot, format.format, offset});
    }
    // std::map yields slots in ascending order, one binding for each slot that any element named,
    // even if every element of that slot was skipped.
    for (const auto& [slot, rate] : slots) layout.bindings.push_back({slot, 0, rate});  // strides come from the views
    return S_OK;
}

// Only the class is fixed here, because the exact list or strip kind is set dynamically; any other
// type becomes a triangle list.
VkPrimitiveTopology Topology(D3D12_PRIMITIVE_TOPOLOGY_TYPE type)
{
    return type == D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT  ? VK_PRIMITIVE_TOPOLOGY_POINT_LIST
           : type == D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE ? VK_PRIMITIVE_TOPOLOGY_LINE_LIST
                                                        : VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
}

VkPipelineRasterizationStateCreateInfo Rasterizer(const D3D12_RASTERIZER_DESC& rasterizerDesc)
{
    auto rasterizer = VkStruct<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    // Direct3D clips depth unless told not to, and Vulkan expresses no clipping as depth clamping,
    // so the two flags are inverse.
    rasterizer.depthClampEnable = rasterizerDesc.DepthClipEnable ? VK_FALSE : VK_TRUE;
    rasterizer.polygonMode = rasterizerDesc.FillMode == D3D12_FILL_MODE_WIREFRAME ? VK_POLYGON_MODE_LINE : VK_POLYGON_MODE_FILL;
    rasterizer.cullMode = rasterizerDesc.CullMode == D3D12_CULL_MODE_FRONT  ? VK_CULL_MODE_FRONT_BIT
                          : rasterizerDesc.CullMode == D3D12_CULL_MODE_BACK ? VK_CULL_MODE_BACK_BIT
                                                                            : VK_CULL_MODE_NONE;
    // The flipped viewport keeps Direct3D's orientation, so its winding rule carries over as it is.
    rasterizer.frontFace = rasterizerDesc.FrontCounterClockwise ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
    // Bias is enabled only when the constant or slope term is nonzero. The integer DepthBias is
    // passed on unscaled as the float constant factor.
    rasterizer.depthBiasEnable = rasterizerDesc.DepthBias != 0 || rasterizerDesc.SlopeScaledDepthBias != 0.0f;
    rasterizer.depthBiasConstantFactor = static_cast<float>(rasterizerDesc.DepthBias);
    rasterizer.depthBiasClamp = rasterizerDesc.DepthBiasClamp;
    rasterizer.depthBiasSlopeFactor = rasterizerDesc.SlopeScaledDepthBias;
    // Vulkan requires 1.0 without the wide-lines feature, and Direct3D sets no line width.
    rasterizer.lineWidth = 1.0f;
    return rasterizer;
}

// Depth and stencil tests run only where the pipeline has a depth (and stencil) target.
VkPipelineDepthStencilStateCreateInfo DepthStencil(const D3D12_DEPTH_STENCIL_DESC& depthDesc, VkFormat depthFormat)
{
    auto depth = VkStruct<VkPipelineDepthStencilStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    const bool hasDepth = depthFormat != VK_FORMAT_UNDEFINED;
    // Without a depth format the test stays off even if DepthEnable is set.
    depth.depthTestEnable = hasDepth && depthDesc.DepthEnable ? VK_TRUE : VK_FALSE;
    // A ZERO write mask keeps the test but stops depth writes.
    depth.depthWriteEnable = hasDepth && depthDesc.DepthEnable && depthDesc.DepthWriteMask == D3D12_DEPTH_WRITE_MASK_ALL;
    depth.depthCompareOp = CompareOp(depthDesc.DepthFunc);
    // Stencil testing also needs a format with a stencil aspect.
    depth.stencilTestEnable = hasDepth && HasStencil(depthFormat) && depthDesc.StencilEnable ? VK_TRUE : VK_FALSE;
    depth.front = StencilFace(depthDesc.FrontFace, depthDesc);
    depth.back = StencilFace(depthDesc.BackFace, depthDesc);
    depth.maxDepthBounds = 1.0f;
    return depth;
}

// One blend state per render target; without independent blending all follow the first.
std::vector<VkPipelineColorBlendAttachmentState> BlendAttachments(const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc)
{
    // Each entry is built in full here, since the vector has one for every target.
    std::vector<VkPipelineColorBlendAttachmentState> blends(desc.NumRenderTargets);
    for (UINT i = 0; i < desc.NumRenderTargets; ++i) {
        const D3D12_RENDER_TARGET_BLEND_DESC& target = desc.BlendState.RenderTarget[desc.BlendState.IndependentBlendEnable ? i : 0];
        blends[i].blendEnable = target.BlendEnable ? VK_TRUE : VK_FALSE;
        blends[i].srcColorBlendFactor = BlendFactor(target.SrcBlend);
        blends[i].dstColorBlendFactor = BlendFactor(target.DestBlend);
        blends[i].colorBlendOp = BlendOp(target.BlendOp);
        blends[i].srcAlphaBlendFactor = BlendFactor(target.SrcBlendAlpha);
        blends[i].dstAlphaBlendFactor = BlendFactor(target.DestBlendAlpha);
        blends[i].alphaBlendOp = BlendOp(target.BlendOpAlpha);
        // The low four bits of Direct3D's write mask (red, green, blue, alpha) line up with
        // Vulkan's R, G, B and A component bits.
        blends[i].colorWriteMask = target.RenderTargetWriteMask & 0xF;
    }
    return blends;
}

}  // namespace

// No type check is made, so the interface must be one that CreateGraphics made.
PipelineState* AsPipelineState(ID3D12PipelineState* state) { return static_cast<PipelineState*>(state); }

// The lambda captures copies of the device and pipeline handles, so destroying the pipeline
// through Retire does not depend on this object. A null pipeline, left by a failed creation, is
// skipped. Releasing the signature balances the AddRef in CreateGraphics.
PipelineState::~PipelineState()
{
    VulkanContext* context = VulkanContext::Get();
    VkDevice device = context->device;
    context->Retire([device, pipeline = pipeline_] {
        if (pipeline != VK_NULL_HANDLE) vkDestroyPipeline(device, pipeline, nullptr);
    });
    if (signature_ != nullptr) signature_->Release();
}

HRESULT PipelineState::GetCachedBlob(ID3DBlob** blob)
{
    // The out pointer is cleared before the error is returned, so a caller never reads an unset
    // blob.
    if (blob != nullptr) *blob = nullptr;
    return NotImplemented("ID3D12PipelineState::GetCachedBlob");
}

HRESULT PipelineState::CreateGraphics(Device* device, const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc, PipelineState** made)
{
    // Validation and the input layout both run before anything is allocated, so a bad description
    // leaves nothing to release.
    const HRESULT checked = CheckGraphicsDesc(desc);
    if (FAILED(checked)) return checked;
    VertexInputLayout inputLayout;
    const HRESULT read = ReadInputLayout(desc, inputLayout);
    if (FAILED(read)) return read;

    RootSignature* signature = AsRootSignature(desc.pRootSignature);
    auto* state = new PipelineState(device);
    // The reference is taken before any later step can fail, so the destructor's Release always
    // has one to drop.
    signature->AddRef();
    state->signature_ = signature;
    state->renderTargetCount_ = desc.NumRenderTargets;
    for (UINT i = 0; i < desc.NumRenderTargets; ++i) {
        state->renderTargetFormats_[i] = DescribeFormat(desc.RTVFormats[i]).format;
    }
    // UNKNOWN means no depth target; DepthStencil and the rendering info both treat
    // VK_FORMAT_UNDEFINED as "no depth".
    state->depthFormat_ = desc.DSVFormat == DXGI_FORMAT_UNKNOWN ? VK_FORMAT_UNDEFINED : DescribeFormat(desc.DSVFormat).format;
    // Sizes from both stages merge into one map keyed by binding.
    AddUniformBlockSizes(desc.VS.pShaderBytecode, desc.VS.BytecodeLength, state->uniformBlockSizes_);
    if (desc.PS.pShaderBytecode != nullptr) AddUniformBlockSizes(desc.PS.pShaderBytecode, desc.PS.BytecodeLength, state->uniformBlockSizes_);

    VkShaderModule vertex = MakeModule(desc.VS);
    VkShaderModule pixel = desc.PS.pShaderBytecode != nullptr ? MakeModule(desc.PS) : VK_NULL_HANDLE;
    // The second stage is filled even without a pixel shader; stageCount 1 then keeps Vulkan from
    // reading it.
    VkPipelineShaderStageCreateInfo stages[2] = {
        VkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO),
        VkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO)};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vertex;
    stages[0].pName = "main";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = pixel;
    stages[1].pName = "main";

    auto vertexInput = VkStruct<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(inputLayout.bindings.size());
    vertexInput.pVertexBindingDescriptions = inputLayout.bindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(inputLayout.attributes.size());
    vertexInput.pVertexAttributeDescriptions = inputLayout.attributes.data();

    auto assembly = VkStruct<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    assembly.topology = Topology(desc.PrimitiveTopologyType);

    // Counts with no pointers, since viewport and scissor are dynamic and set by the command list.
    auto viewport = VkStruct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    viewport.viewportCount = 1;
    viewport.scissorCount = 1;

    const auto rasterizer = Rasterizer(desc.RasterizerState);

    auto multisample = VkStruct<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    // pSampleMask points at this local, so it must outlive the pipeline call. With one sample,
    // only bit 0 of the mask matters.
    const VkSampleMask sampleMask = desc.SampleMask;
    multisample.pSampleMask = &sampleMask;
    multisample.alphaToCoverageEnable = desc.BlendState.AlphaToCoverageEnable ? VK_TRUE : VK_FALSE;

    const auto depth = DepthStencil(desc.DepthStencilState, state->depthFormat_);

    const std::vector<VkPipelineColorBlendAttachmentState> blends = BlendAttachments(desc);
    auto blend = VkStruct<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    // This count matches colorAttachmentCount in the rendering info, as Vulkan requires.
    blend.attachmentCount = desc.NumRenderTargets;
    blend.pAttachments = blends.data();

    const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT,          VK_DYNAMIC_STATE_SCISSOR,
                                            VK_DYNAMIC_STATE_PRIMITIVE_TOPOLOGY, VK_DYNAMIC_STATE_BLEND_CONSTANTS,
                                            VK_DYNAMIC_STATE_STENCIL_REFERENCE,  VK_DYNAMIC_STATE_VERTEX_INPUT_BINDING_STRIDE};
    auto dynamic = VkStruct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    // This count must match the six entries of dynamicStates.
    dynamic.dynamicStateCount = 6;
    dynamic.pDynamicStates = dynamicStates;

    auto rendering = VkStruct<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = desc.NumRenderTargets;
    rendering.pColorAttachmentFormats = state->renderTargetFormats_.data();
    rendering.depthAttachmentFormat = state->depthFormat_;
    // A combined depth-stencil format is named for both aspects; a depth-only format leaves the
    // stencil attachment undefined.
    rendering.stencilAttachmentFormat = HasStencil(state->depthFormat_) ? state->depthFormat_ : VK_FORMAT_UNDEFINED;

    auto pipelineInfo = VkStruct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    pipelineInfo.pNext = &rendering;
    pipelineInfo.stageCount = pixel != VK_NULL_HANDLE ? 2 : 1;
    pipelineInfo.pStages = stages;
    pipelineInfo.pVertexInputState = &vertexInput;
    pipelineInfo.pInputAssemblyState = &assembly;
    pipelineInfo.pViewportState = &viewport;
    pipelineInfo.pRasterizationState = &rasterizer;
    pipelineInfo.pMultisampleState = &multisample;
    pipelineInfo.pDepthStencilState = &depth;
    pipelineInfo.pColorBlendState = &blend;
    pipelineInfo.pDynamicState = &dynamic;
    pipelineInfo.layout = signature->PipelineLayout();
    VulkanContext* context = VulkanContext::Get();
    const VkResult result =
        vkCreateGraphicsPipelines(context->device, VK_NULL_HANDLE, 1, &pipelineInfo, nullptr, &state->pipeline_);
    // The modules are destroyed whatever the result, because a created pipeline no longer needs
    // them.
    vkDestroyShaderModule(context->device, vertex, nullptr);
    if (pixel != VK_NULL_HANDLE) vkDestroyShaderModule(context->device, pixel, nullptr);
    if (result != VK_SUCCESS) {
        // Clearing the handle makes the retired lambda skip vkDestroyPipeline. Release then frees
        // the state along with its signature reference, and *made is written only on success.
        state->pipeline_ = VK_NULL_HANDLE;
        state->Release();
        return InvalidArgument(kCall, "Vulkan could not make the pipeline");
    }
    *made = state;
    return S_OK;
}

}  // namespace platform::d3d12
