// Direct3D 12 sampler descriptions (heap samplers and static samplers) as shared Vulkan samplers.
#pragma once

#include <d3d12.h>
#include <vulkan/vulkan.h>

namespace platform::d3d12 {

// The Vulkan description of a sampler on the given device (no Vulkan call).
VkSamplerCreateInfo SamplerCreateInfo(D3D12_FILTER filter, D3D12_TEXTURE_ADDRESS_MODE u, D3D12_TEXTURE_ADDRESS_MODE v,
                                      D3D12_TEXTURE_ADDRESS_MODE w, FLOAT mipLodBias, UINT maxAnisotropy,
                                      D3D12_COMPARISON_FUNC comparison, const FLOAT borderColor[4], FLOAT minLod,
                                      FLOAT maxLod, const VkPhysicalDeviceProperties& device);
VkSampler MakeSampler(D3D12_FILTER filter, D3D12_TEXTURE_ADDRESS_MODE u, D3D12_TEXTURE_ADDRESS_MODE v,
                      D3D12_TEXTURE_ADDRESS_MODE w, FLOAT mipLodBias, UINT maxAnisotropy,
                      D3D12_COMPARISON_FUNC comparison, const FLOAT borderColor[4], FLOAT minLod, FLOAT maxLod);
VkSampler MakeSampler(const D3D12_SAMPLER_DESC& desc);
VkSampler MakeSampler(const D3D12_STATIC_SAMPLER_DESC& desc);

// What a sampler binding gets when its table was never set (samplers cannot be null).
VkSampler DefaultSampler();

VkCompareOp CompareOp(D3D12_COMPARISON_FUNC function);

}  // namespace platform::d3d12
