// Direct3D 12 resource states as Vulkan image layouts, and the barriers between them.
#pragma once

#include <d3d12.h>
#include <vulkan/vulkan.h>

namespace platform::d3d12 {

VkImageLayout LayoutForState(D3D12_RESOURCE_STATES state, bool depthImage);

// A layout change of part of an image (every access before it finishes first: the state names
// no stage, and lavapipe runs the commands in order anyway).
void TransitionImage(VkCommandBuffer commandBuffer, VkImage image, VkImageAspectFlags aspects,
                     VkImageLayout from, VkImageLayout to, uint32_t baseMip = 0,
                     uint32_t mipCount = VK_REMAINING_MIP_LEVELS, uint32_t baseLayer = 0,
                     uint32_t layerCount = VK_REMAINING_ARRAY_LAYERS);

// Everything before finishes before anything after starts, with all memory made visible.
void FullBarrier(VkCommandBuffer commandBuffer);

}  // namespace platform::d3d12
