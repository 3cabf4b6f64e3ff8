/*
 * Maps Direct3D 12 resource states to Vulkan image layouts and records synchronization2 barriers
 * for layout changes. Every barrier built here waits on all commands and on all memory reads and
 * writes, so ordering rests on the layouts alone, not on stage masks. TransitionImage and
 * FullBarrier each record one barrier at once. BarrierBatch gathers image transitions and a memory
 * flag: it merges a repeat change of the same range and flushes first when a new change overlaps a
 * pending one. Flush then records everything as one vkCmdPipelineBarrier2.
 */
#include "d3d12/layouts.h"

#include "d3d12/vulkan_context.h"

#include <cstring>

namespace platform::d3d12 {

// Checks run in order, so any state with the depth-write bit maps to the depth attachment layout
// whatever else is set. For example, PIXEL_SHADER_RESOURCE on a colour image gives
// SHADER_READ_ONLY_OPTIMAL, while COPY_DEST | PIXEL_SHADER_RESOURCE falls through to GENERAL.
VkImageLayout LayoutForState(D3D12_RESOURCE_STATES state, bool depthImage)
{
    constexpr D3D12_RESOURCE_STATES kShaderRead =
        D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
    // COMMON is zero, so it must be caught here; otherwise it would pass the read-only mask test
    // below.
    if (state == D3D12_RESOURCE_STATE_COMMON) return VK_IMAGE_LAYOUT_GENERAL;
    if (state == D3D12_RESOURCE_STATE_RENDER_TARGET) return VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    if ((state & D3D12_RESOURCE_STATE_DEPTH_WRITE) != 0) return VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
    // True when every set bit is a shader-read or depth-read bit. A colour image with DEPTH_READ
    // set fails the inner test and falls through to the copy checks and GENERAL.
    if ((state & ~(kShaderRead | D3D12_RESOURCE_STATE_DEPTH_READ)) == 0) {
        if (depthImage) return VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;
        if ((state & D3D12_RESOURCE_STATE_DEPTH_READ) == 0) return VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    }
    if (state == D3D12_RESOURCE_STATE_COPY_DEST) return VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    if (state == D3D12_RESOURCE_STATE_COPY_SOURCE) return VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
    return VK_IMAGE_LAYOUT_GENERAL;  // mixed read states, unordered access
}

namespace {

VkImageMemoryBarrier2 ImageBarrier(VkImage image, VkImageAspectFlags aspects, VkImageLayout from, VkImageLayout to,
                                   uint32_t baseMip, uint32_t mipCount, uint32_t baseLayer, uint32_t layerCount)
{
    auto barrier = VkStruct<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {aspects, baseMip, mipCount, baseLayer, layerCount};
    return barrier;
}

VkMemoryBarrier2 MemoryBarrier()
{
    auto barrier = VkStruct<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.srcAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    return barrier;
}

void RecordBarriers(VkCommandBuffer commandBuffer, const VkImageMemoryBarrier2* images, uint32_t imageCount,
                    const VkMemoryBarrier2* memory)
{
    auto dependency = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dependency.memoryBarrierCount = memory != nullptr ? 1 : 0;
    dependency.pMemoryBarriers = memory;
    dependency.imageMemoryBarrierCount = imageCount;
    dependency.pImageMemoryBarriers = images;
    vkCmdPipelineBarrier2(commandBuffer, &dependency);
}

bool Overlap(uint32_t firstA, uint32_t countA, uint32_t firstB, uint32_t countB)
{
    // VK_REMAINING_MIP_LEVELS and VK_REMAINING_ARRAY_LAYERS share the all-ones value, so either
    // means "to the end" and becomes an unbounded end. Sums are taken in 64 bits so they cannot
    // wrap. Example: mips (2, count 2) and (3, remaining) overlap because 2 < UINT64_MAX and 3 <
    // 4.
    const uint64_t endA = countA == VK_REMAINING_MIP_LEVELS ? UINT64_MAX : uint64_t{firstA} + countA;
    const uint64_t endB = countB == VK_REMAINING_MIP_LEVELS ? UINT64_MAX : uint64_t{firstB} + countB;
    return firstA < endB && firstB < endA;
}

}  // namespace

void TransitionImage(VkCommandBuffer commandBuffer, VkImage image, VkImageAspectFlags aspects,
                     VkImageLayout from, VkImageLayout to, uint32_t baseMip, uint32_t mipCount,
                     uint32_t baseLayer, uint32_t layerCount)
{
    const VkImageMemoryBarrier2 barrier =
        ImageBarrier(image, aspects, from, to, baseMip, mipCount, baseLayer, layerCount);
    RecordBarriers(commandBuffer, &barrier, 1, nullptr);
}

void FullBarrier(VkCommandBuffer commandBuffer)
{
    const VkMemoryBarrier2 barrier = MemoryBarrier();
    RecordBarriers(commandBuffer, nullptr, 0, &barrier);
}

void BarrierBatch::Transition(VkCommandBuffer commandBuffer, VkImage image, VkImageAspectFlags aspects,
                              VkImageLayout from, VkImageLayout to, uint32_t baseMip, uint32_t mipCount,
                              uint32_t baseLayer, uint32_t layerCount)
{
    const VkImageMemoryBarrier2 barrier =
        ImageBarrier(image, aspects, from, to, baseMip, mipCount, baseLayer, layerCount);
    // Only pending barriers for the same image are compared. For example, a whole-image change to
    // COPY_DST followed by COPY_DST to SHADER_READ becomes one barrier.
    for (VkImageMemoryBarrier2& pending : images_) {
        if (pending.image != image) continue;
        const VkImageSubresourceRange& range = pending.subresourceRange;
        // memcmp compares all five range fields, aspects included. A range that spells out its mip
        // count therefore differs from one using VK_REMAINING_MIP_LEVELS, even over the same mips.
        if (std::memcmp(&range, &barrier.subresourceRange, sizeof(range)) == 0 && pending.newLayout == from) {
            pending.newLayout = to;
            return;
        }
        if ((range.aspectMask & aspects) != 0 && Overlap(range.baseMipLevel, range.levelCount, baseMip, mipCount) &&
            Overlap(range.baseArrayLayer, range.layerCount, baseLayer, layerCount)) {
            // Flush clears images_ while it is being iterated, so the loop must stop at once. The
            // new barrier then starts the next batch, recorded after the ones it overlaps.
            Flush(commandBuffer);
            break;
        }
    }
    images_.push_back(barrier);
}

void BarrierBatch::Flush(VkCommandBuffer commandBuffer)
{
    // With nothing gathered, no barrier command is recorded at all.
    if (images_.empty() && !memory_) return;
    const VkMemoryBarrier2 memory = MemoryBarrier();
    // The memory barrier is included only if Memory() was called since the last flush. It shares
    // the one command with the image barriers.
    RecordBarriers(commandBuffer, images_.data(), static_cast<uint32_t>(images_.size()), memory_ ? &memory : nullptr);
    images_.clear();
    memory_ = false;
}

}  // namespace platform::d3d12
