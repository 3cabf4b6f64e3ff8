/*
 * Turns a serialized root signature into one Vulkan descriptor-set layout and one pipeline layout.
 * Create parses the blob with ParseRootSignatureBlob, then Build walks the parameters in order.
 * Root CBVs and root constants become one dynamic uniform-buffer binding per visible stage, and
 * descriptor tables become one binding per descriptor per stage; each binding is recorded as a
 * Slot naming its parameter and table offset. Static samplers become immutable-sampler bindings.
 * Bindings gathers the Vulkan bindings across these steps and flags any binding number used twice,
 * and CreateLayouts sorts the slots and makes the layouts last.
 */
#include "d3d12/root_signature.h"

#include "d3d12/device.h"
#include "d3d12/hlsl_compiler.h"
#include "d3d12/ranges.h"
#include "d3d12/root_signature_blob.h"
#include "d3d12/samplers.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <algorithm>
#include <climits>
#include <set>

namespace platform::d3d12 {
namespace {

constexpr const char* kCall = "ID3D12Device::CreateRootSignature";

// The stages a visibility reaches; hull, domain and geometry shaders do not exist here.
std::vector<ShaderStage> Stages(D3D12_SHADER_VISIBILITY visibility)
{
    // Visibilities other than all, vertex and pixel map to no stage, so a parameter or sampler
    // with one of them adds no binding.
    switch (visibility) {
    case D3D12_SHADER_VISIBILITY_ALL: return {ShaderStage::Vertex, ShaderStage::Pixel};
    case D3D12_SHADER_VISIBILITY_VERTEX: return {ShaderStage::Vertex};
    case D3D12_SHADER_VISIBILITY_PIXEL: return {ShaderStage::Pixel};
    default: return {};
    }
}

VkShaderStageFlags StageFlag(ShaderStage stage)
{
    // Any stage other than vertex is treated as fragment; Stages only ever yields these two.
    return stage == ShaderStage::Vertex ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
}

}  // namespace

RootSignature* AsRootSignature(ID3D12RootSignature* signature) { return static_cast<RootSignature*>(signature); }

RootSignature::~RootSignature()
{
    VulkanContext* context = VulkanContext::Get();
    VkDevice device = context->device;
    // The handles are copied into the closure, and the pipeline layout is destroyed before the set
    // layout it was made from.
    context->Retire([device, setLayout = setLayout_, pipelineLayout = pipelineLayout_] {
        if (pipelineLayout != VK_NULL_HANDLE) vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
        if (setLayout != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    });
}

// The Vulkan bindings the parameters and static samplers declare, and whether two of them met on
// one binding.
struct RootSignature::Bindings {
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    std::vector<VkSampler> immutableSamplers;   // reserved up front: bindings point into it
    std::set<uint32_t> used;
    bool clash = false;

    void Add(uint32_t binding, VkDescriptorType type, VkShaderStageFlags stage, const VkSampler* immutable)
    {
        // Every binding has a count of 1. A second Add on the same binding number still appends
        // the binding but sets clash, which Build turns into an error before any layout is made.
        if (!used.insert(binding).second) clash = true;
        bindings.push_back({binding, type, 1, stage, immutable});
    }
};

HRESULT RootSignature::Create(Device* device, const void* blob, SIZE_T size, RootSignature** made)
{
    // A null or empty blob is refused before parsing. On failure *made is left untouched and the
    // half-built signature is released.
    if (blob == nullptr || size == 0) return InvalidArgument(kCall, "no blob");
    RootSignatureLayout layout;
    const HRESULT parsed = ParseRootSignatureBlob(blob, size, layout);
    if (FAILED(parsed)) return parsed;

    auto* signature = new RootSignature(device);
    const HRESULT built = signature->Build(layout);
    if (FAILED(built)) {
        signature->Release();
        return built;
    }
    *made = signature;
    return S_OK;
}

HRESULT RootSignature::Build(const RootSignatureLayout& layout)
{
    Bindings bindings;
    // Reserved to exactly the number of static samplers, and each sampler pushes exactly one
    // entry, so the pointers taken with back() stay valid.
    bindings.immutableSamplers.reserve(layout.staticSamplers.size());
    // index is the root parameter index stored in each Slot. Each accepted parameter appends
    // exactly one Parameter, so parameters_[index] describes that parameter.
    for (uint32_t index = 0; index < layout.parameters.size(); ++index) {
        const RootParameterLayout& parameter = layout.parameters[index];
        if (parameter.registerSpace != 0) return InvalidArgument(kCall, "only register space 0 is supported");
        HRESULT added = E_FAIL;
        switch (parameter.type) {
        case D3D12_ROOT_PARAMETER_TYPE_CBV:
        // Root CBVs and root constants share one path; the kind recorded in Parameter tells them
        // apart afterwards.
        case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS: added = AddRootValues(index, parameter, bindings); break;
        case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE: added = AddTable(index, parameter, bindings); break;
        default: return NotImplemented("ID3D12Device::CreateRootSignature with root SRVs or UAVs");
        }
        if (FAILED(added)) return added;
    }
    for (const D3D12_STATIC_SAMPLER_DESC& sampler : layout.staticSamplers) {
        if (sampler.RegisterSpace != 0) return InvalidArgument(kCall, "only register space 0 is supported");
        bindings.immutableSamplers.push_back(MakeSampler(sampler));
        for (ShaderStage stage : Stages(sampler.ShaderVisibility)) {
            // A static sampler visible to all stages gets one binding in each stage, and both
            // bindings point at the same VkSampler.
            bindings.Add(RegisterBinding(stage, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, sampler.ShaderRegister),
                         VK_DESCRIPTOR_TYPE_SAMPLER, StageFlag(stage), &bindings.immutableSamplers.back());
        }
    }
    // Checked only after every parameter and sampler is in, so any fault returned earlier takes
    // precedence over a clash.
    if (bindings.clash) return InvalidArgument(kCall, "two parameters use the same register in the same stage");
    CreateLayouts(bindings);
    return S_OK;
}

// A root CBV or root constants: one dynamic uniform buffer per stage that sees it.
HRESULT RootSignature::AddRootValues(uint32_t index, const RootParameterLayout& parameter, Bindings& bindings)
{
    Parameter described;
    described.kind = parameter.type == D3D12_ROOT_PARAMETER_TYPE_CBV ? ParameterKind::ConstantBuffer
                                                                     : ParameterKind::Constants;
    described.num32BitValues = parameter.num32BitValues;
    // The parser passes 0 values for root descriptors, so only root constants are held to this
    // limit.
    if (described.kind == ParameterKind::Constants && parameter.num32BitValues > kMaxRootConstants)
        return InvalidArgument(kCall, "at most 64 root constants per parameter");
    for (ShaderStage stage : Stages(parameter.visibility)) {
        const uint32_t binding = RegisterBinding(stage, D3D12_DESCRIPTOR_RANGE_TYPE_CBV, parameter.shaderRegister);
        // Dynamic: a draw that only moves a root CBV within its buffer changes an offset, not the set.
        slots_.push_back({binding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, index, 0});
        bindings.Add(binding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, StageFlag(stage), nullptr);
    }
    parameters_.push_back(described);
    return S_OK;
}

// A descriptor table: one binding per descriptor of each range and stage, fed from the table's
// place in the heap.
HRESULT RootSignature::AddTable(uint32_t index, const RootParameterLayout& parameter, Bindings& bindings)
{
    // offset runs through the table: an APPEND range starts where the previous range ended, and an
    // explicit offset restarts from that value. Example: ranges of 3 (APPEND), 2 (APPEND) and 4
    // (at offset 10) use offsets 0-2, 3-4 and 10-13.
    uint32_t offset = 0;
    for (const D3D12_DESCRIPTOR_RANGE1& range : parameter.ranges) {
        if (range.RegisterSpace != 0 || range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_UAV ||
            range.NumDescriptors == UINT_MAX || range.NumDescriptors > 64) {
            return InvalidArgument(kCall, "table ranges of SRVs, CBVs or samplers in space 0, bounded, "
                                          "at most 64 descriptors");
        }
        if (range.OffsetInDescriptorsFromTableStart != D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND) {
            offset = range.OffsetInDescriptorsFromTableStart;
        }
        // FitsWithin decides whether the range's offsets stay within UINT_MAX.
        if (!FitsWithin(offset, range.NumDescriptors, UINT_MAX)) {
            return InvalidArgument(kCall, "a table range's descriptors run past the last offset in a table");
        }
        // UAV ranges were refused above, so anything that is not SRV or CBV is a sampler range;
        // table samplers carry no immutable sampler.
        const VkDescriptorType type = range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SRV ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE
                                      : range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_CBV
                                          ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
                                          : VK_DESCRIPTOR_TYPE_SAMPLER;
        for (uint32_t i = 0; i < range.NumDescriptors; ++i) {
            for (ShaderStage stage : Stages(parameter.visibility)) {
                // Descriptor i of a range binds register BaseShaderRegister + i, and the slot
                // keeps its offset in the table so the descriptor in the heap can be found.
                const uint32_t binding = RegisterBinding(stage, range.RangeType, range.BaseShaderRegister + i);
                slots_.push_back({binding, type, index, offset + i});
                bindings.Add(binding, type, StageFlag(stage), nullptr);
            }
        }
        offset += range.NumDescriptors;
    }
    parameters_.push_back(Parameter{ParameterKind::Table, 0});
    return S_OK;
}

// The slots in binding order, and the descriptor-set and pipeline layouts of the bindings.
void RootSignature::CreateLayouts(const Bindings& bindings)
{
    // Dynamic offsets go to vkCmdBindDescriptorSets in binding order.
    std::sort(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.binding < b.binding; });
    // Bindings are unique at this point, since a clash stopped Build, so the unstable sort still
    // gives a single order. dynamicCount_ is the number of dynamic offsets each bind must pass.
    for (const Slot& slot : slots_) {
        if (slot.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) ++dynamicCount_;
    }

    VulkanContext* context = VulkanContext::Get();
    // One set holds every binding of the signature, and the pipeline layout has only that set and
    // no push-constant ranges.
    auto setInfo = VkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.bindingCount = static_cast<uint32_t>(bindings.bindings.size());
    setInfo.pBindings = bindings.bindings.data();
    Check(vkCreateDescriptorSetLayout(context->device, &setInfo, nullptr, &setLayout_), "vkCreateDescriptorSetLayout");
    auto pipelineInfo = VkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    pipelineInfo.setLayoutCount = 1;
    pipelineInfo.pSetLayouts = &setLayout_;
    Check(vkCreatePipelineLayout(context->device, &pipelineInfo, nullptr, &pipelineLayout_), "vkCreatePipelineLayout");
}

}  // namespace platform::d3d12
