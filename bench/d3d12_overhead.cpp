// What the Direct3D 12 stand-in costs over Vulkan: the same frame of 500 textured, indexed quads,
// each with its own constant buffer, recorded, submitted and waited for, once through the layer
// (a root CBV per draw) and once straight through Vulkan (a dynamic uniform offset per draw) on
// the same device. Prints both frame times and their ratio, measured in the same run.
#include <benchmark/benchmark.h>
#include <d3d12.h>
#include <d3dcompiler.h>
#include <d3dx12.h>
#include <dxgi1_6.h>
#include <wrl/client.h>

#include "platform/d3d12/vulkan_context.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using platform::d3d12::VkStruct;
using platform::d3d12::VulkanContext;

namespace {

// Quads drawn per frame, laid out by Geometry as a grid of 25 columns by 20 rows; each quad has
// its own constant slot and its own draw call in both frames.
constexpr UINT kQuads = 500;
// Width and height in pixels of the render target that both frames clear and draw into; also used
// for the viewport and scissor.
constexpr UINT kSize = 256;
// 256 meets the 256-byte alignment that Direct3D 12 requires of a root CBV address, and it is the
// largest minUniformBufferOffsetAlignment that Vulkan allows, so i * kSlot is a valid offset on
// both paths.
constexpr UINT kSlot = 256;  // bytes per quad's constants

// Shrinks the unit quad by 0.05 and moves it by the slot's offset.xy; for example, corner (1, 1)
// of quad 0, whose offset is (-0.95, -0.95), lands at (-0.9, -0.9).
constexpr const char* kVertexShader = R"(
struct VSIn { float2 pos : POSITION; float2 uv : TEXCOORD0; };
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
cbuffer Quad : register(b0) { float4 offset; float4 colour; };
VSOut main(VSIn i) { VSOut o; o.pos = float4(i.pos * 0.05 + offset.xy, 0.5, 1); o.uv = i.uv; o.colour = colour; return o; }
)";

// Multiplies the sampled texel by the quad colour; with the all-white 1×1 texture that both frames
// create, the output is the constant colour itself.
constexpr const char* kPixelShader = R"(
struct VSOut { float4 pos : SV_Position; float2 uv : TEXCOORD0; float4 colour : COLOR0; };
Texture2D image : register(t0);
SamplerState pointClamp : register(s0);
float4 main(VSOut i) : SV_Target { return image.Sample(pointClamp, i.uv) * i.colour; }
)";

// Throws std::runtime_error carrying the given text when the check fails, which ends the
// constructor or Run that made the check.
void Require(bool condition, const char* what)
{
    if (!condition) throw std::runtime_error(what);
}

// Any code that SUCCEEDED rejects throws with the same text; calls that pass a bool, such as the
// Vulkan context check, pick the other overload.
void Require(HRESULT result, const char* what) { Require(SUCCEEDED(result), what); }

// Compiles HLSL from memory with entry point "main", for the given profile and with no flags; no
// error blob is requested, so a failed compile throws with only "D3DCompile".
ComPtr<ID3DBlob> Compile(const char* source, const char* target)
{
    ComPtr<ID3DBlob> code;
    Require(D3DCompile(source, std::strlen(source), "bench.hlsl", nullptr, nullptr, "main", target, 0, 0, &code, nullptr),
            "D3DCompile");
    return code;
}

// Holds the data that both frames upload unchanged: one shared quad mesh and the per-quad
// constants. Each benchmark builds it once, and each path copies it into its own buffers in its
// constructor.
struct Geometry {
    // Four vertices of (x, y, u, v), 16 bytes each and 64 in all; the corners sit at ±1, with uv
    // running from (0,0) at the top left to (1,1) at the bottom right.
    float vertices[16] = {-1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1};
    // Two triangles, (0,1,2) and (0,2,3), that are clockwise with y up, which both pipelines treat
    // as front-facing; 24 bytes as 32-bit indices.
    uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::vector<float> constants;  // offset xy, colour rgba per quad, one 256-byte slot each

    // Sizes the vector to 500 × 256 / 4 = 32000 zero-filled floats (128000 bytes); only the first
    // eight floats of each slot are set, and the rest stays as padding.
    Geometry() : constants(size_t{kQuads} * kSlot / sizeof(float))
    {
        for (UINT i = 0; i < kQuads; ++i) {
            // Quad i's slot starts i × 64 floats in.
            float* slot = &constants[size_t{i} * kSlot / sizeof(float)];
            // Spreads column i % 25 evenly over x from -0.95 to 0.95; quad 30, for example, is in
            // column 5, so x = -0.95 + 1.9 × 5 / 24 ≈ -0.554.
            slot[0] = -0.95f + 1.9f * static_cast<float>(i % 25) / 24.0f;
            // Spreads row i / 25, which runs from 0 to 19, over y in the same way; quad 30 is in
            // row 1, so y = -0.95 + 0.1 = -0.85.
            slot[1] = -0.95f + 1.9f * static_cast<float>(i / 25) / 19.0f;
            // Red and green cycle with periods of 7 and 5, so neighbouring quads differ in colour;
            // blue and alpha stay at 1.
            slot[4] = static_cast<float>(i % 7) / 6.0f;
            slot[5] = static_cast<float>(i % 5) / 4.0f;
            slot[6] = 1.0f;
            slot[7] = 1.0f;
        }
    }
};

// --- Through the layer ------------------------------------------------------------------------

class LayerFrame {
public:
    // Builds everything a frame needs once. It records the texture upload into the list that
    // CreateCommandList leaves open, then submits and waits before returning, so Run starts with
    // the texture ready and the queue idle.
    LayerFrame(const Geometry& geometry, ID3DBlob* vs, ID3DBlob* ps)
    {
        // Uses the default adapter at feature level 12_1.
        Require(D3D12CreateDevice(nullptr, D3D_FEATURE_LEVEL_12_1, IID_PPV_ARGS(&device_)), "device");
        const D3D12_COMMAND_QUEUE_DESC queueDesc{D3D12_COMMAND_LIST_TYPE_DIRECT, 0, D3D12_COMMAND_QUEUE_FLAG_NONE, 0};
        Require(device_->CreateCommandQueue(&queueDesc, IID_PPV_ARGS(&queue_)), "queue");
        Require(device_->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_PPV_ARGS(&allocator_)), "allocator");
        // The list is created in the recording state with allocator_, and the constructor records
        // into it before its first Close.
        Require(device_->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator_.Get(), nullptr,
                                           IID_PPV_ARGS(&list_)),
                "list");
        Require(device_->CreateFence(0, D3D12_FENCE_FLAG_NONE, IID_PPV_ARGS(&fence_)), "fence");
        // Auto-reset event that Submit waits on until the fence completes.
        event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);

        // Root layout: parameter 0 is a root CBV at b0 for the vertex stage, rebound on every
        // draw; parameter 1 is a one-entry SRV table at t0 for the pixel stage; s0 is a static
        // point sampler.
        CD3DX12_DESCRIPTOR_RANGE1 range;
        range.Init(D3D12_DESCRIPTOR_RANGE_TYPE_SRV, 1, 0, 0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC);
        CD3DX12_ROOT_PARAMETER1 parameters[2];
        // The DATA_STATIC flags declare that the bound data does not change once set; this holds
        // because the constants and the texture are written only during construction.
        parameters[0].InitAsConstantBufferView(0, 0, D3D12_ROOT_DESCRIPTOR_FLAG_DATA_STATIC, D3D12_SHADER_VISIBILITY_VERTEX);
        parameters[1].InitAsDescriptorTable(1, &range, D3D12_SHADER_VISIBILITY_PIXEL);
        const CD3DX12_STATIC_SAMPLER_DESC sampler(0, D3D12_FILTER_MIN_MAG_MIP_POINT);
        CD3DX12_VERSIONED_ROOT_SIGNATURE_DESC signatureDesc;
        // The input-assembler flag is needed because the pipeline uses a vertex input layout.
        signatureDesc.Init_1_1(2, parameters, 1, &sampler, D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT);
        ComPtr<ID3DBlob> blob;
        Require(D3DX12SerializeVersionedRootSignature(&signatureDesc, D3D_ROOT_SIGNATURE_VERSION_1_1, &blob, nullptr),
                "serialize");
        Require(device_->CreateRootSignature(0, blob->GetBufferPointer(), blob->GetBufferSize(), IID_PPV_ARGS(&signature_)),
                "root signature");

        // Two float2 elements in one 16-byte vertex: position at offset 0 and texcoord at offset
        // 8, matching Geometry::vertices and the Vulkan attributes.
        const D3D12_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
        };
        // Takes the default blend and rasterizer states (no blending, back faces culled, clockwise
        // front) with depth off, and draws into one RGBA8 target without multisampling.
        D3D12_GRAPHICS_PIPELINE_STATE_DESC desc{};
        desc.pRootSignature = signature_.Get();
        desc.VS = CD3DX12_SHADER_BYTECODE(vs);
        desc.PS = CD3DX12_SHADER_BYTECODE(ps);
        desc.BlendState = CD3DX12_BLEND_DESC(D3D12_DEFAULT);
        desc.SampleMask = UINT_MAX;
        desc.RasterizerState = CD3DX12_RASTERIZER_DESC(D3D12_DEFAULT);
        desc.DepthStencilState.DepthEnable = FALSE;
        desc.InputLayout = {elements, 2};
        desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        desc.NumRenderTargets = 1;
        desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
        desc.SampleDesc = {1, 0};
        Require(device_->CreateGraphicsPipelineState(&desc, IID_PPV_ARGS(&pipeline_)), "pipeline");

        // These upload-heap buffers are read directly by the GPU on every frame and are never
        // rewritten.
        vertices_ = Upload(geometry.vertices, sizeof geometry.vertices);
        indices_ = Upload(geometry.indices, sizeof geometry.indices);
        constants_ = Upload(geometry.constants.data(), geometry.constants.size() * sizeof(float));

        // The render target lives in a default heap and starts in COMMON; each Run moves it to
        // RENDER_TARGET and back, so it is in COMMON between frames.
        const CD3DX12_HEAP_PROPERTIES defaultHeap(D3D12_HEAP_TYPE_DEFAULT);
        auto targetDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, kSize, kSize, 1, 1);
        targetDesc.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
        Require(device_->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &targetDesc,
                                                 D3D12_RESOURCE_STATE_COMMON, nullptr, IID_PPV_ARGS(&target_)),
                "target");
        // The 1×1 texture is created in COPY_DEST, so the copy below can write it without a
        // barrier first.
        const auto textureDesc = CD3DX12_RESOURCE_DESC::Tex2D(DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, 1, 1);
        Require(device_->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &textureDesc,
                                                 D3D12_RESOURCE_STATE_COPY_DEST, nullptr, IID_PPV_ARGS(&texture_)),
                "texture");
        // A one-entry CPU-only RTV heap and a one-entry shader-visible SRV heap, each holding the
        // only view of its kind; Run uses the start of each heap directly.
        const D3D12_DESCRIPTOR_HEAP_DESC rtvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
        Require(device_->CreateDescriptorHeap(&rtvDesc, IID_PPV_ARGS(&rtvHeap_)), "rtv heap");
        device_->CreateRenderTargetView(target_.Get(), nullptr, rtvHeap_->GetCPUDescriptorHandleForHeapStart());
        const D3D12_DESCRIPTOR_HEAP_DESC srvDesc{D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1,
                                                 D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
        Require(device_->CreateDescriptorHeap(&srvDesc, IID_PPV_ARGS(&srvHeap_)), "srv heap");
        device_->CreateShaderResourceView(texture_.Get(), nullptr, srvHeap_->GetCPUDescriptorHandleForHeapStart());

        // Four bytes of 0xFF make an RGBA8 texel of (1,1,1,1); row pitch and slice pitch are both
        // 4 bytes for the single texel.
        const uint32_t white = 0xFFFFFFFFu;
        const auto staging = Upload(&white, 4);
        D3D12_SUBRESOURCE_DATA data{&white, 4, 4};
        // Records the copy from staging into the texture, then the move to PIXEL_SHADER_RESOURCE,
        // which the SRV needs for sampling.
        UpdateSubresources(list_.Get(), texture_.Get(), staging.Get(), 0, 0, 1, &data);
        const auto barrier = CD3DX12_RESOURCE_BARRIER::Transition(texture_.Get(), D3D12_RESOURCE_STATE_COPY_DEST,
                                                                  D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
        list_->ResourceBarrier(1, &barrier);
        list_->Close();
        // Submit waits for completion, so the GPU is done with the staging buffer before its
        // ComPtr releases it at the end of the constructor.
        Submit();
    }

    // The event is the only raw handle; the COM objects are released through their ComPtrs.
    ~LayerFrame() { CloseHandle(event_); }

    // Runs one timed frame: resets the allocator and list, records the clear, the state and 500
    // draws, closes and submits, then blocks until the GPU finishes. The time therefore covers
    // recording, submission and execution.
    void Run()
    {
        // Resetting the allocator needs the GPU to be done with its commands, which the previous
        // Submit's wait ensures.
        Require(allocator_->Reset(), "allocator reset");
        // Passing pipeline_ as the initial state sets the PSO without a separate SetPipelineState
        // call.
        Require(list_->Reset(allocator_.Get(), pipeline_.Get()), "list reset");
        auto barrier = CD3DX12_RESOURCE_BARRIER::Transition(target_.Get(), D3D12_RESOURCE_STATE_COMMON,
                                                            D3D12_RESOURCE_STATE_RENDER_TARGET);
        list_->ResourceBarrier(1, &barrier);
        const D3D12_CPU_DESCRIPTOR_HANDLE rtv = rtvHeap_->GetCPUDescriptorHandleForHeapStart();
        list_->OMSetRenderTargets(1, &rtv, FALSE, nullptr);
        const float clear[4] = {0, 0, 0, 1};
        list_->ClearRenderTargetView(rtv, clear, 0, nullptr);
        const D3D12_VIEWPORT viewport{0, 0, kSize, kSize, 0, 1};
        const D3D12_RECT scissor{0, 0, kSize, kSize};
        list_->RSSetViewports(1, &viewport);
        list_->RSSetScissorRects(1, &scissor);
        // The root signature is set before the root arguments below, and the descriptor heap is
        // bound before the table handle that points into it.
        list_->SetGraphicsRootSignature(signature_.Get());
        ID3D12DescriptorHeap* heaps[] = {srvHeap_.Get()};
        list_->SetDescriptorHeaps(1, heaps);
        list_->SetGraphicsRootDescriptorTable(1, srvHeap_->GetGPUDescriptorHandleForHeapStart());
        // 64 bytes at a 16-byte stride give four vertices; the 24 bytes of 32-bit indices give
        // six.
        const D3D12_VERTEX_BUFFER_VIEW vbv{vertices_->GetGPUVirtualAddress(), 64, 16};
        const D3D12_INDEX_BUFFER_VIEW ibv{indices_->GetGPUVirtualAddress(), 24, DXGI_FORMAT_R32_UINT};
        list_->IASetVertexBuffers(0, 1, &vbv);
        list_->IASetIndexBuffer(&ibv);
        list_->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        const D3D12_GPU_VIRTUAL_ADDRESS base = constants_->GetGPUVirtualAddress();
        for (UINT i = 0; i < kQuads; ++i) {
            // Each draw points root parameter 0 at its own slot, so quad i reads base + i × 256
            // (quad 3 reads base + 768); this per-draw root CBV is what is compared with Vulkan's
            // dynamic offset.
            list_->SetGraphicsRootConstantBufferView(0, base + UINT64{i} * kSlot);
            // Six indices and one instance, starting at index 0 and vertex 0.
            list_->DrawIndexedInstanced(6, 1, 0, 0, 0);
        }
        // Returns the target to COMMON, so the next Run's first barrier finds the state it
        // expects.
        barrier = CD3DX12_RESOURCE_BARRIER::Transition(target_.Get(), D3D12_RESOURCE_STATE_RENDER_TARGET,
                                                       D3D12_RESOURCE_STATE_COMMON);
        list_->ResourceBarrier(1, &barrier);
        Require(list_->Close(), "close");
        Submit();
    }

private:
    // Executes the list and blocks: signals the fence with the next value (1 on the first call)
    // and waits for the event that the fence sets on reaching it. Since every Submit finishes
    // before returning, one allocator and one list are enough.
    void Submit()
    {
        ID3D12CommandList* lists[] = {list_.Get()};
        queue_->ExecuteCommandLists(1, lists);
        Require(queue_->Signal(fence_.Get(), ++fenceValue_), "signal");
        Require(fence_->SetEventOnCompletion(fenceValue_, event_), "event");
        WaitForSingleObjectEx(event_, INFINITE, FALSE);
    }

    // Creates a committed upload-heap buffer of exactly size bytes in GENERIC_READ, copies data in
    // through a map and unmaps it; the caller holds the returned reference.
    ComPtr<ID3D12Resource> Upload(const void* data, size_t size)
    {
        ComPtr<ID3D12Resource> buffer;
        const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_UPLOAD);
        const auto desc = CD3DX12_RESOURCE_DESC::Buffer(size);
        Require(device_->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ,
                                                 nullptr, IID_PPV_ARGS(&buffer)),
                "buffer");
        void* mapped = nullptr;
        Require(buffer->Map(0, nullptr, &mapped), "map");
        std::memcpy(mapped, data, size);
        buffer->Unmap(0, nullptr);
        return buffer;
    }

    ComPtr<ID3D12Device> device_;
    ComPtr<ID3D12CommandQueue> queue_;
    ComPtr<ID3D12CommandAllocator> allocator_;
    ComPtr<ID3D12GraphicsCommandList> list_;
    ComPtr<ID3D12Fence> fence_;
    HANDLE event_ = nullptr;
    // Last value signalled; it is incremented before each Signal, so each wait targets a value not
    // reached before.
    UINT64 fenceValue_ = 0;
    ComPtr<ID3D12RootSignature> signature_;
    ComPtr<ID3D12PipelineState> pipeline_;
    ComPtr<ID3D12Resource> vertices_, indices_, constants_, target_, texture_;
    ComPtr<ID3D12DescriptorHeap> rtvHeap_, srvHeap_;
};

// --- Straight through Vulkan -------------------------------------------------------------------

class VulkanFrame {
public:
    // Builds the same frame on the shared VulkanContext's device: host-visible buffers with the
    // same bytes, a white 1×1 texture, a descriptor set with one dynamic uniform buffer, and a
    // pipeline from the same compiled blobs. Throws if no context is available.
    VulkanFrame(const Geometry& geometry, ID3DBlob* vs, ID3DBlob* ps) : context_(VulkanContext::Get())
    {
        Require(context_ != nullptr, "Vulkan");
        VkDevice device = context_->device;
        // Each buffer is mapped and filled when created, with the same contents the layer uploads.
        vertices_ = Buffer(geometry.vertices, sizeof geometry.vertices, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
        indices_ = Buffer(geometry.indices, sizeof geometry.indices, VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
        constants_ = Buffer(geometry.constants.data(), geometry.constants.size() * sizeof(float),
                            VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
        target_ = Image(kSize, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT);
        texture_ = Image(1, VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
        // One-off setup submission: the texture is cleared to white in place of an upload, and
        // both images leave UNDEFINED. The target goes to GENERAL, the layout that Run expects at
        // its start and restores at its end.
        const uint64_t serial = context_->SubmitNow([&](VkCommandBuffer commands) {
            Barrier(commands, texture_.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            const VkClearColorValue white{{1, 1, 1, 1}};
            const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
            vkCmdClearColorImage(commands, texture_.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &white, 1, &range);
            Barrier(commands, texture_.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
            Barrier(commands, target_.image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL);
        });
        // Waits so the texture is in SHADER_READ_ONLY_OPTIMAL and the target in GENERAL before any
        // Run records.
        context_->WaitFor(serial);

        // Sets clamp addressing on all three axes and leaves the remaining fields as VkStruct sets
        // them.
        auto samplerInfo = VkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
        samplerInfo.addressModeU = samplerInfo.addressModeV = samplerInfo.addressModeW =
            VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        vkCreateSampler(device, &samplerInfo, nullptr, &sampler_);
        // The shader build's bindings: vertex b0 = 0, pixel t0 = 80, pixel s0 = 112.
        const VkDescriptorSetLayoutBinding bindings[] = {
            {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1, VK_SHADER_STAGE_VERTEX_BIT, nullptr},
            {80, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
            {112, VK_DESCRIPTOR_TYPE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, &sampler_},
        };
        auto setInfo = VkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
        // Three bindings; the sampler binding is immutable (its pImmutableSamplers points at
        // sampler_), so the set needs no write for it and only two writes follow.
        setInfo.bindingCount = 3;
        setInfo.pBindings = bindings;
        vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout_);
        auto layoutInfo = VkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
        layoutInfo.setLayoutCount = 1;
        layoutInfo.pSetLayouts = &setLayout_;
        vkCreatePipelineLayout(device, &layoutInfo, nullptr, &pipelineLayout_);
        const VkDescriptorPoolSize sizes[] = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 1},
                                              {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, 1},
                                              {VK_DESCRIPTOR_TYPE_SAMPLER, 1}};
        auto poolInfo = VkStruct<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
        // Sizes the pool for exactly one set with one descriptor of each type.
        poolInfo.maxSets = 1;
        poolInfo.poolSizeCount = 3;
        poolInfo.pPoolSizes = sizes;
        vkCreateDescriptorPool(device, &poolInfo, nullptr, &descriptorPool_);
        auto allocateInfo = VkStruct<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
        allocateInfo.descriptorPool = descriptorPool_;
        allocateInfo.descriptorSetCount = 1;
        allocateInfo.pSetLayouts = &setLayout_;
        vkAllocateDescriptorSets(device, &allocateInfo, &set_);
        // The 32-byte range covers the cbuffer's two float4 values, offset and colour; where in
        // the buffer they are read is given per draw by the dynamic offset.
        const VkDescriptorBufferInfo bufferInfo{constants_.buffer, 0, 32};
        // The sampler field is left null because binding 80 holds only the sampled image.
        const VkDescriptorImageInfo imageInfo{VK_NULL_HANDLE, texture_.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        VkWriteDescriptorSet writes[2] = {VkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET),
                                          VkStruct<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET)};
        writes[0].dstSet = writes[1].dstSet = set_;
        writes[0].dstBinding = 0;
        writes[0].descriptorCount = 1;
        writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
        writes[0].pBufferInfo = &bufferInfo;
        writes[1].dstBinding = 80;
        writes[1].descriptorCount = 1;
        writes[1].descriptorType = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        writes[1].pImageInfo = &imageInfo;
        vkUpdateDescriptorSets(device, 2, writes, 0, nullptr);

        // The pipeline needs pipelineLayout_, so it is created after the layout above.
        pipeline_ = Pipeline(vs, ps);
        // A command pool on the context's queue family with one primary buffer, which every Run
        // reuses after resetting the pool.
        auto commandPoolInfo = VkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        commandPoolInfo.queueFamilyIndex = context_->queueFamily;
        vkCreateCommandPool(device, &commandPoolInfo, nullptr, &commandPool_);
        auto commandInfo = VkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        commandInfo.commandPool = commandPool_;
        commandInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        commandInfo.commandBufferCount = 1;
        vkAllocateCommandBuffers(device, &commandInfo, &commands_);
    }

    // Waits for the device to go idle before destroying anything, then destroys the objects before
    // the memory bound to them, and each view before its image.
    ~VulkanFrame()
    {
        VkDevice device = context_->device;
        context_->WaitIdle();
        vkDestroyCommandPool(device, commandPool_, nullptr);
        vkDestroyPipeline(device, pipeline_, nullptr);
        vkDestroyDescriptorPool(device, descriptorPool_, nullptr);
        vkDestroyPipelineLayout(device, pipelineLayout_, nullptr);
        vkDestroyDescriptorSetLayout(device, setLayout_, nullptr);
        vkDestroySampler(device, sampler_, nullptr);
        // Each Resource holds either a buffer, or an image with its view; the null checks skip the
        // handles it does not own.
        for (const Resource& resource : {vertices_, indices_, constants_, target_, texture_}) {
            if (resource.view != VK_NULL_HANDLE) vkDestroyImageView(device, resource.view, nullptr);
            if (resource.image != VK_NULL_HANDLE) vkDestroyImage(device, resource.image, nullptr);
            if (resource.buffer != VK_NULL_HANDLE) vkDestroyBuffer(device, resource.buffer, nullptr);
            vkFreeMemory(device, resource.memory, nullptr);
        }
    }

    // Mirrors LayerFrame::Run: one-time-submit recording, dynamic rendering with a clear, 500
    // draws, then submit and wait.
    void Run()
    {
        // The previous Run waited for its submission, so the pool's buffer is no longer in use
        // when it is reset here.
        vkResetCommandPool(context_->device, commandPool_, 0);
        auto begin = VkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commands_, &begin);
        // Moves the target from GENERAL to COLOR_ATTACHMENT_OPTIMAL for rendering and back
        // afterwards, mirroring the layer's round trip through COMMON.
        Barrier(commands_, target_.image, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        auto attachment = VkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
        attachment.imageView = target_.view;
        attachment.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // The load op clears at the start of rendering, taking the place of ClearRenderTargetView.
        attachment.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
        attachment.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
        attachment.clearValue.color = {{0, 0, 0, 1}};
        auto rendering = VkStruct<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
        rendering.renderArea = {{0, 0}, {kSize, kSize}};
        rendering.layerCount = 1;
        rendering.colorAttachmentCount = 1;
        rendering.pColorAttachments = &attachment;
        vkCmdBeginRendering(commands_, &rendering);
        vkCmdBindPipeline(commands_, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline_);
        // The origin at y = 256 with a height of -256 flips y so clip space points up as in
        // Direct3D; together with the clockwise front face, this keeps the same triangles
        // front-facing as on the layer path.
        const VkViewport viewport{0, kSize, kSize, -static_cast<float>(kSize), 0, 1};
        const VkRect2D scissor{{0, 0}, {kSize, kSize}};
        vkCmdSetViewport(commands_, 0, 1, &viewport);
        vkCmdSetScissor(commands_, 0, 1, &scissor);
        const VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(commands_, 0, 1, &vertices_.buffer, &offset);
        vkCmdBindIndexBuffer(commands_, indices_.buffer, 0, VK_INDEX_TYPE_UINT32);
        for (UINT i = 0; i < kQuads; ++i) {
            // Rebinding the set with a new dynamic offset is the Vulkan counterpart of the
            // per-draw root CBV; quad i's offset is i × 256, at most 499 × 256 = 127744, which
            // fits in uint32_t.
            const uint32_t dynamicOffset = i * kSlot;
            vkCmdBindDescriptorSets(commands_, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout_, 0, 1, &set_, 1,
                                    &dynamicOffset);
            vkCmdDrawIndexed(commands_, 6, 1, 0, 0, 0);
        }
        vkCmdEndRendering(commands_);
        Barrier(commands_, target_.image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL);
        vkEndCommandBuffer(commands_);
        // Submit returns a serial and WaitFor blocks on it, so the timed work matches the layer's
        // record, submit and wait.
        context_->WaitFor(context_->Submit(std::span(&commands_, 1)));
    }

private:
    // One allocation with either a buffer, or an image and its view; unused handles stay
    // VK_NULL_HANDLE, which the destructor's checks rely on.
    struct Resource {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkImage image = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
    };

    // Allocates exactly requirements.size from the memory type the context picks for the allowed
    // type bits and the requested properties.
    VkDeviceMemory Memory(VkMemoryRequirements requirements, VkMemoryPropertyFlags flags)
    {
        auto info = VkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
        info.allocationSize = requirements.size;
        info.memoryTypeIndex = context_->FindMemoryType(requirements.memoryTypeBits, flags);
        VkDeviceMemory memory = VK_NULL_HANDLE;
        vkAllocateMemory(context_->device, &info, nullptr, &memory);
        return memory;
    }

    // Creates a buffer of size bytes, binds host-visible and host-coherent memory, and copies data
    // in through a mapping; because the memory is coherent, no flush is needed before the GPU
    // reads it.
    Resource Buffer(const void* data, size_t size, VkBufferUsageFlags usage)
    {
        Resource resource;
        auto info = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
        info.size = size;
        info.usage = usage;
        vkCreateBuffer(context_->device, &info, nullptr, &resource.buffer);
        VkMemoryRequirements requirements;
        vkGetBufferMemoryRequirements(context_->device, resource.buffer, &requirements);
        resource.memory =
            Memory(requirements, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
        vkBindBufferMemory(context_->device, resource.buffer, resource.memory, 0);
        void* mapped = nullptr;
        vkMapMemory(context_->device, resource.memory, 0, VK_WHOLE_SIZE, 0, &mapped);
        std::memcpy(mapped, data, size);
        return resource;
    }

    // Creates a square RGBA8 2D image with one mip level and one layer, binds memory requested
    // with no property flags, and makes a full 2D view; the image starts in layout UNDEFINED.
    Resource Image(uint32_t size, VkImageUsageFlags usage)
    {
        Resource resource;
        auto info = VkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
        info.imageType = VK_IMAGE_TYPE_2D;
        info.format = VK_FORMAT_R8G8B8A8_UNORM;
        info.extent = {size, size, 1};
        info.mipLevels = 1;
        info.arrayLayers = 1;
        info.samples = VK_SAMPLE_COUNT_1_BIT;
        info.usage = usage;
        vkCreateImage(context_->device, &info, nullptr, &resource.image);
        VkMemoryRequirements requirements;
        vkGetImageMemoryRequirements(context_->device, resource.image, &requirements);
        resource.memory = Memory(requirements, 0);
        vkBindImageMemory(context_->device, resource.image, resource.memory, 0);
        auto viewInfo = VkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
        viewInfo.image = resource.image;
        viewInfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
        viewInfo.format = VK_FORMAT_R8G8B8A8_UNORM;
        viewInfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCreateImageView(context_->device, &viewInfo, nullptr, &resource.view);
        return resource;
    }

    // Transitions the layout of the single colour subresource, with all stages and all memory
    // reads and writes on both sides, so the barrier is ordered against all work before and after
    // it.
    static void Barrier(VkCommandBuffer commands, VkImage image, VkImageLayout from, VkImageLayout to)
    {
        auto barrier = VkStruct<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
        barrier.srcStageMask = barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        barrier.srcAccessMask = barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        barrier.oldLayout = from;
        barrier.newLayout = to;
        barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = image;
        barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        auto dependency = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dependency.imageMemoryBarrierCount = 1;
        dependency.pImageMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(commands, &dependency);
    }

    // Creates a graphics pipeline for dynamic rendering into one RGBA8 attachment, with the two
    // compiled blobs' bytes as module code and with viewport and scissor dynamic; the modules are
    // destroyed once the pipeline exists.
    VkPipeline Pipeline(ID3DBlob* vs, ID3DBlob* ps)
    {
        VkShaderModule modules[2];
        ID3DBlob* blobs[2] = {vs, ps};
        VkPipelineShaderStageCreateInfo stages[2];
        for (int i = 0; i < 2; ++i) {
            auto moduleInfo = VkStruct<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
            moduleInfo.codeSize = blobs[i]->GetBufferSize();
            moduleInfo.pCode = static_cast<const uint32_t*>(blobs[i]->GetBufferPointer());
            vkCreateShaderModule(context_->device, &moduleInfo, nullptr, &modules[i]);
            stages[i] = VkStruct<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
            stages[i].stage = i == 0 ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
            stages[i].module = modules[i];
            stages[i].pName = "main";
        }
        // One 16-byte binding with locations 0 and 1 at offsets 0 and 8, the same layout as the
        // layer's input elements.
        const VkVertexInputBindingDescription binding{0, 16, VK_VERTEX_INPUT_RATE_VERTEX};
        const VkVertexInputAttributeDescription attributes[] = {{0, 0, VK_FORMAT_R32G32_SFLOAT, 0},
                                                                {1, 0, VK_FORMAT_R32G32_SFLOAT, 8}};
        auto vertexInput = VkStruct<VkPipelineVertexInputStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
        vertexInput.vertexBindingDescriptionCount = 1;
        vertexInput.pVertexBindingDescriptions = &binding;
        vertexInput.vertexAttributeDescriptionCount = 2;
        vertexInput.pVertexAttributeDescriptions = attributes;
        auto assembly = VkStruct<VkPipelineInputAssemblyStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
        assembly.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
        auto viewport = VkStruct<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
        // Only the counts are given here; the viewport and scissor themselves are set in Run
        // because both are dynamic.
        viewport.viewportCount = viewport.scissorCount = 1;
        auto rasterizer = VkStruct<VkPipelineRasterizationStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
        // Culls back faces with clockwise front faces, matching the Direct3D default rasterizer
        // state.
        rasterizer.cullMode = VK_CULL_MODE_BACK_BIT;
        rasterizer.frontFace = VK_FRONT_FACE_CLOCKWISE;
        rasterizer.lineWidth = 1;
        auto multisample = VkStruct<VkPipelineMultisampleStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
        multisample.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
        VkPipelineColorBlendAttachmentState blendAttachment{};
        // Writes all four colour channels (the R, G, B and A bits); blending stays disabled, as in
        // the layer's default blend state.
        blendAttachment.colorWriteMask = 0xF;
        auto blend = VkStruct<VkPipelineColorBlendStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
        blend.attachmentCount = 1;
        blend.pAttachments = &blendAttachment;
        const VkDynamicState dynamicStates[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
        auto dynamic = VkStruct<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
        dynamic.dynamicStateCount = 2;
        dynamic.pDynamicStates = dynamicStates;
        const VkFormat format = VK_FORMAT_R8G8B8A8_UNORM;
        // Chained through pNext so the pipeline targets dynamic rendering rather than a render
        // pass; its format must match target_.
        auto renderingInfo = VkStruct<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
        renderingInfo.colorAttachmentCount = 1;
        renderingInfo.pColorAttachmentFormats = &format;
        auto info = VkStruct<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
        info.pNext = &renderingInfo;
        info.stageCount = 2;
        info.pStages = stages;
        info.pVertexInputState = &vertexInput;
        info.pInputAssemblyState = &assembly;
        info.pViewportState = &viewport;
        info.pRasterizationState = &rasterizer;
        info.pMultisampleState = &multisample;
        info.pColorBlendState = &blend;
        info.pDynamicState = &dynamic;
        info.layout = pipelineLayout_;
        VkPipeline pipeline = VK_NULL_HANDLE;
        vkCreateGraphicsPipelines(context_->device, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline);
        for (VkShaderModule module : modules) vkDestroyShaderModule(context_->device, module, nullptr);
        return pipeline;
    }

    VulkanContext* context_;
    Resource vertices_, indices_, constants_, target_, texture_;
    VkSampler sampler_ = VK_NULL_HANDLE;
    VkDescriptorSetLayout setLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout_ = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool_ = VK_NULL_HANDLE;
    VkDescriptorSet set_ = VK_NULL_HANDLE;
    VkPipeline pipeline_ = VK_NULL_HANDLE;
    VkCommandPool commandPool_ = VK_NULL_HANDLE;
    VkCommandBuffer commands_ = VK_NULL_HANDLE;
};

// Both blobs are compiled in member initialisers, and SharedShaders keeps a single instance.
struct Shaders {
    ComPtr<ID3DBlob> vs = Compile(kVertexShader, "vs_5_0");
    ComPtr<ID3DBlob> ps = Compile(kPixelShader, "ps_5_0");
};

// Compiles on first use and afterwards returns the same function-local static, so compile time
// falls outside both benchmarks and both use identical bytecode.
Shaders& SharedShaders()
{
    static Shaders shaders;
    return shaders;
}

// Constructs the frame before the timing loop, so setup is not timed, and each iteration is one
// Run. Real time is used because each Run blocks on the GPU, and time spent waiting would not
// count as CPU time.
void BM_FrameThroughLayer(benchmark::State& state)
{
    LayerFrame frame(Geometry(), SharedShaders().vs.Get(), SharedShaders().ps.Get());
    for (auto _ : state) frame.Run();
}
// UseRealTime appends "/real_time" to the reported name, which is the name main looks up.
BENCHMARK(BM_FrameThroughLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameThroughVulkan(benchmark::State& state)
{
    VulkanFrame frame(Geometry(), SharedShaders().vs.Get(), SharedShaders().ps.Get());
    for (auto _ : state) frame.Run();
}
BENCHMARK(BM_FrameThroughVulkan)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each benchmark's time per iteration so that the ratio comes from this run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Records each run's real time per iteration under its name, in the benchmark's unit
    // (milliseconds here), then prints the runs as usual; a later run with the same name
    // overwrites an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns the recorded time, or 0 when no run had that name, for example when a filter skipped
    // the benchmark.
    double Time(const std::string& name) const
    {
        auto found = times_.find(name);
        return found != times_.end() ? found->second : 0.0;
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

// Runs the benchmarks through the reporter, then prints the layer's time over Vulkan's; for
// example, 3.9 ms over 3.0 ms prints 1.300. The ratio is printed only when both times are present.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layer = reporter.Time("BM_FrameThroughLayer/real_time");
    const double direct = reporter.Time("BM_FrameThroughVulkan/real_time");
    if (layer > 0 && direct > 0) {
        std::printf("Direct3D 12 stand-in / Vulkan frame time (500 textured indexed quads, a root CBV each): %.3f "
                    "(target: at most 1.3)\n",
                    layer / direct);
    }
    benchmark::Shutdown();
    return 0;
}
