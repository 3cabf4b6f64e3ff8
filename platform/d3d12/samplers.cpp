#include "d3d12/samplers.h"

#include "d3d12/vulkan_context.h"

#include <algorithm>

namespace platform::d3d12 {
namespace {

VkSamplerAddressMode AddressMode(D3D12_TEXTURE_ADDRESS_MODE mode)
{
    switch (mode) {
    case D3D12_TEXTURE_ADDRESS_MODE_MIRROR: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case D3D12_TEXTURE_ADDRESS_MODE_CLAMP: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    case D3D12_TEXTURE_ADDRESS_MODE_BORDER: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    case D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    default: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    }
}

VkBorderColor BorderColor(const FLOAT color[4])
{
    if (color[3] == 0.0f) return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    if (color[0] == 0.0f) return VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
    return VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
}

}  // namespace

VkCompareOp CompareOp(D3D12_COMPARISON_FUNC function)
{
    switch (function) {
    case D3D12_COMPARISON_FUNC_NEVER: return VK_COMPARE_OP_NEVER;
    case D3D12_COMPARISON_FUNC_LESS: return VK_COMPARE_OP_LESS;
    case D3D12_COMPARISON_FUNC_EQUAL: return VK_COMPARE_OP_EQUAL;
    case D3D12_COMPARISON_FUNC_LESS_EQUAL: return VK_COMPARE_OP_LESS_OR_EQUAL;
    case D3D12_COMPARISON_FUNC_GREATER: return VK_COMPARE_OP_GREATER;
    case D3D12_COMPARISON_FUNC_NOT_EQUAL: return VK_COMPARE_OP_NOT_EQUAL;
    case D3D12_COMPARISON_FUNC_GREATER_EQUAL: return VK_COMPARE_OP_GREATER_OR_EQUAL;
    default: return VK_COMPARE_OP_ALWAYS;
    }
}

VkSamplerCreateInfo SamplerCreateInfo(D3D12_FILTER filter, D3D12_TEXTURE_ADDRESS_MODE u, D3D12_TEXTURE_ADDRESS_MODE v,
                                      D3D12_TEXTURE_ADDRESS_MODE w, FLOAT mipLodBias, UINT maxAnisotropy,
                                      D3D12_COMPARISON_FUNC comparison, const FLOAT borderColor[4], FLOAT minLod,
                                      FLOAT maxLod, const VkPhysicalDeviceProperties& device)
{
    // The filter's bits: mip (bit 0), mag (bit 2), min (bit 4), anisotropic (bit 6), reduction
    // (bits 7-8: 1 = comparison).
    const bool comparisonFilter = ((filter >> 7) & 3) == 1;
    const bool anisotropic = (filter & 0x40) != 0;
    auto info = VkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    // Comparison samplers read depth, which lavapipe cannot filter linearly: they take the
    // nearest texel.
    const bool linearAllowed = !comparisonFilter;
    info.magFilter = linearAllowed && (anisotropic || (filter & 0x4) != 0) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = linearAllowed && (anisotropic || (filter & 0x10) != 0) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode = linearAllowed && (anisotropic || (filter & 0x1) != 0) ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                                            : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = AddressMode(u);
    info.addressModeV = AddressMode(v);
    info.addressModeW = AddressMode(w);
    info.mipLodBias = mipLodBias;
    // Direct3D's anisotropic filter takes at most MaxAnisotropy probes. A CPU device's (lavapipe's)
    // averages every texel of the pixel's footprint at the chosen mip level instead: on a texture
    // without a mip chain, a pixel near the horizon of ground seen at a grazing angle covers up to
    // millions of texels, and one such frame took half a minute on one thread. There the filter is
    // trilinear, which is what the anisotropic one reduces to wherever the footprint is round.
    const bool boundedAnisotropy = device.deviceType != VK_PHYSICAL_DEVICE_TYPE_CPU;
    info.anisotropyEnable = anisotropic && maxAnisotropy > 1 && boundedAnisotropy ? VK_TRUE : VK_FALSE;
    info.maxAnisotropy = info.anisotropyEnable ? std::clamp<float>(static_cast<float>(maxAnisotropy), 1.0f,
                                                                   device.limits.maxSamplerAnisotropy)
                                               : 1.0f;
    info.compareEnable = comparisonFilter ? VK_TRUE : VK_FALSE;
    info.compareOp = comparisonFilter ? CompareOp(comparison) : VK_COMPARE_OP_NEVER;
    info.minLod = minLod;
    info.maxLod = std::max(minLod, std::min(maxLod, 1000.0f));
    info.borderColor = BorderColor(borderColor);
    return info;
}

VkSampler MakeSampler(D3D12_FILTER filter, D3D12_TEXTURE_ADDRESS_MODE u, D3D12_TEXTURE_ADDRESS_MODE v,
                      D3D12_TEXTURE_ADDRESS_MODE w, FLOAT mipLodBias, UINT maxAnisotropy,
                      D3D12_COMPARISON_FUNC comparison, const FLOAT borderColor[4], FLOAT minLod, FLOAT maxLod)
{
    VulkanContext* context = VulkanContext::Get();
    return context->Sampler(SamplerCreateInfo(filter, u, v, w, mipLodBias, maxAnisotropy, comparison, borderColor,
                                              minLod, maxLod, context->properties));
}

VkSampler MakeSampler(const D3D12_SAMPLER_DESC& desc)
{
    return MakeSampler(desc.Filter, desc.AddressU, desc.AddressV, desc.AddressW, desc.MipLODBias, desc.MaxAnisotropy,
                       desc.ComparisonFunc, desc.BorderColor, desc.MinLOD, desc.MaxLOD);
}

VkSampler MakeSampler(const D3D12_STATIC_SAMPLER_DESC& desc)
{
    FLOAT border[4] = {0, 0, 0, 0};
    if (desc.BorderColor == D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK) border[3] = 1;
    if (desc.BorderColor == D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE) border[0] = border[1] = border[2] = border[3] = 1;
    return MakeSampler(desc.Filter, desc.AddressU, desc.AddressV, desc.AddressW, desc.MipLODBias, desc.MaxAnisotropy,
                       desc.ComparisonFunc, border, desc.MinLOD, desc.MaxLOD);
}

VkSampler DefaultSampler()
{
    const FLOAT border[4] = {0, 0, 0, 0};
    return MakeSampler(D3D12_FILTER_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_CLAMP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP,
                       D3D12_TEXTURE_ADDRESS_MODE_CLAMP, 0, 1, D3D12_COMPARISON_FUNC_NEVER, border, 0, 1000);
}

}  // namespace platform::d3d12
