#include "d3d12/root_signature.h"

#include "d3d12/device.h"
#include "d3d12/hlsl_compiler.h"
#include "d3d12/root_signature_blob.h"
#include "d3d12/samplers.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <algorithm>
#include <set>

namespace platform::d3d12 {
namespace {

constexpr const char* kCall = "ID3D12Device::CreateRootSignature";

// The stages a visibility reaches; hull, domain and geometry shaders do not exist here.
std::vector<ShaderStage> Stages(D3D12_SHADER_VISIBILITY visibility)
{
    switch (visibility) {
    case D3D12_SHADER_VISIBILITY_ALL: return {ShaderStage::Vertex, ShaderStage::Pixel};
    case D3D12_SHADER_VISIBILITY_VERTEX: return {ShaderStage::Vertex};
    case D3D12_SHADER_VISIBILITY_PIXEL: return {ShaderStage::Pixel};
    default: return {};
    }
}

VkShaderStageFlags StageFlag(ShaderStage stage)
{
    return stage == ShaderStage::Vertex ? VK_SHADER_STAGE_VERTEX_BIT : VK_SHADER_STAGE_FRAGMENT_BIT;
}

}  // namespace

RootSignature* AsRootSignature(ID3D12RootSignature* signature) { return static_cast<RootSignature*>(signature); }

RootSignature::~RootSignature()
{
    VulkanContext* context = VulkanContext::Get();
    VkDevice device = context->device;
    context->Retire([device, setLayout = setLayout_, pipelineLayout = pipelineLayout_] {
        if (pipelineLayout != VK_NULL_HANDLE) vkDestroyPipelineLayout(device, pipelineLayout, nullptr);
        if (setLayout != VK_NULL_HANDLE) vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    });
}

HRESULT RootSignature::Create(Device* device, const void* blob, SIZE_T size, RootSignature** made)
{
    if (blob == nullptr || size == 0) return InvalidArgument(kCall, "no blob");
    RootSignatureLayout layout;
    const HRESULT parsed = ParseRootSignatureBlob(blob, size, layout);
    if (FAILED(parsed)) return parsed;

    auto* signature = new RootSignature(device);
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    std::vector<VkSampler> immutableSamplers;
    immutableSamplers.reserve(layout.staticSamplers.size() * 2);
    std::set<uint32_t> used;
    bool clash = false;
    auto add = [&](uint32_t binding, VkDescriptorType type, VkShaderStageFlags stage, const VkSampler* immutable) {
        if (!used.insert(binding).second) clash = true;
        bindings.push_back({binding, type, 1, stage, immutable});
    };

    for (uint32_t index = 0; index < layout.parameters.size(); ++index) {
        const RootParameterLayout& parameter = layout.parameters[index];
        Parameter described;
        if (parameter.registerSpace != 0) {
            signature->Release();
            return InvalidArgument(kCall, "only register space 0 is supported");
        }
        switch (parameter.type) {
        case D3D12_ROOT_PARAMETER_TYPE_CBV:
        case D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS:
            described.kind = parameter.type == D3D12_ROOT_PARAMETER_TYPE_CBV ? ParameterKind::ConstantBuffer
                                                                             : ParameterKind::Constants;
            described.num32BitValues = parameter.num32BitValues;
            if (described.kind == ParameterKind::Constants && parameter.num32BitValues > 64) {
                signature->Release();
                return InvalidArgument(kCall, "at most 64 root constants per parameter");
            }
            for (ShaderStage stage : Stages(parameter.visibility)) {
                const uint32_t binding = RegisterBinding(stage, D3D12_DESCRIPTOR_RANGE_TYPE_CBV, parameter.shaderRegister);
                // Dynamic: a draw that only moves a root CBV within its buffer changes an offset, not the set.
                signature->slots_.push_back({binding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, index, 0});
                add(binding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, StageFlag(stage), nullptr);
            }
            break;
        case D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE: {
            described.kind = ParameterKind::Table;
            uint32_t offset = 0;
            for (const D3D12_DESCRIPTOR_RANGE1& range : parameter.ranges) {
                if (range.RegisterSpace != 0 || range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_UAV ||
                    range.NumDescriptors == UINT_MAX || range.NumDescriptors > 64) {
                    signature->Release();
                    return InvalidArgument(kCall, "table ranges of SRVs, CBVs or samplers in space 0, bounded, "
                                                  "at most 64 descriptors");
                }
                if (range.OffsetInDescriptorsFromTableStart != D3D12_DESCRIPTOR_RANGE_OFFSET_APPEND) {
                    offset = range.OffsetInDescriptorsFromTableStart;
                }
                const VkDescriptorType type = range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_SRV ? VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE
                                              : range.RangeType == D3D12_DESCRIPTOR_RANGE_TYPE_CBV
                                                  ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER
                                                  : VK_DESCRIPTOR_TYPE_SAMPLER;
                for (uint32_t i = 0; i < range.NumDescriptors; ++i) {
                    for (ShaderStage stage : Stages(parameter.visibility)) {
                        const uint32_t binding = RegisterBinding(stage, range.RangeType, range.BaseShaderRegister + i);
                        signature->slots_.push_back({binding, type, index, offset + i});
                        add(binding, type, StageFlag(stage), nullptr);
                    }
                }
                offset += range.NumDescriptors;
            }
            break;
        }
        default:
            signature->Release();
            return NotImplemented("ID3D12Device::CreateRootSignature with root SRVs or UAVs");
        }
        signature->parameters_.push_back(described);
    }
    for (const D3D12_STATIC_SAMPLER_DESC& sampler : layout.staticSamplers) {
        if (sampler.RegisterSpace != 0) {
            signature->Release();
            return InvalidArgument(kCall, "only register space 0 is supported");
        }
        immutableSamplers.push_back(MakeSampler(sampler));
        for (ShaderStage stage : Stages(sampler.ShaderVisibility)) {
            add(RegisterBinding(stage, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER, sampler.ShaderRegister),
                VK_DESCRIPTOR_TYPE_SAMPLER, StageFlag(stage), &immutableSamplers.back());
        }
    }
    if (clash) {
        signature->Release();
        return InvalidArgument(kCall, "two parameters use the same register in the same stage");
    }

    // Dynamic offsets go to vkCmdBindDescriptorSets in binding order.
    std::sort(signature->slots_.begin(), signature->slots_.end(),
              [](const Slot& a, const Slot& b) { return a.binding < b.binding; });
    for (const Slot& slot : signature->slots_) {
        if (slot.type == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC) ++signature->dynamicCount_;
    }

    VulkanContext* context = VulkanContext::Get();
    auto setInfo = VkStruct<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    setInfo.bindingCount = static_cast<uint32_t>(bindings.size());
    setInfo.pBindings = bindings.data();
    Check(vkCreateDescriptorSetLayout(context->device, &setInfo, nullptr, &signature->setLayout_),
          "vkCreateDescriptorSetLayout");
    auto pipelineInfo = VkStruct<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    pipelineInfo.setLayoutCount = 1;
    pipelineInfo.pSetLayouts = &signature->setLayout_;
    Check(vkCreatePipelineLayout(context->device, &pipelineInfo, nullptr, &signature->pipelineLayout_),
          "vkCreatePipelineLayout");
    *made = signature;
    return S_OK;
}

}  // namespace platform::d3d12
