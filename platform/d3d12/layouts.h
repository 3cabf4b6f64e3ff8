// Direct3D 12 resource states as Vulkan image layouts, and the barriers between them.
#pragma once

#include <d3d12.h>
#include <vulkan/vulkan.h>

#include <vector>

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

// Transitions and memory barriers gathered while nothing else is recorded, then issued as one
// pipeline barrier: a software driver drains its whole pipeline at every barrier command, so a
// list's run of Direct3D barriers costs one drain instead of one each.
class BarrierBatch {
public:
    // As TransitionImage. A second change of the same part of an image joins the first; a change
    // of an overlapping part issues what is gathered first, keeping the two in order.
    void Transition(VkCommandBuffer commandBuffer, VkImage image, VkImageAspectFlags aspects, VkImageLayout from,
                    VkImageLayout to, uint32_t baseMip = 0, uint32_t mipCount = VK_REMAINING_MIP_LEVELS,
                    uint32_t baseLayer = 0, uint32_t layerCount = VK_REMAINING_ARRAY_LAYERS);
    // As FullBarrier.
    void Memory() { memory_ = true; }
    // Records what is gathered, if anything; called before any other command.
    void Flush(VkCommandBuffer commandBuffer);

private:
    std::vector<VkImageMemoryBarrier2> images_;
    bool memory_ = false;
};

}  // namespace platform::d3d12
