#include "testing/graphics_seams.h"

#include "d3d12/command_queue.h"
#include "d3d12/device.h"
#include "d3d12/layouts.h"
#include "d3d12/recorded_work.h"
#include "d3d12/resource.h"
#include "d3d12/vulkan_context.h"
#include "dxgi/swap_chain.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::testing {

uint32_t Pixels::At(UINT x, UINT y) const
{
    // Rows are packed at 4 bytes a pixel: in a 10-pixel-wide image, (3, 2) starts at byte (2 * 10
    // + 3) * 4 = 92.
    const size_t offset = (size_t{y} * width + x) * 4;
    // Bytes R 0x11, G 0x22, B 0x33, A 0x44 give 0x11223344.
    return uint32_t{rgba[offset]} << 24 | uint32_t{rgba[offset + 1]} << 16 | uint32_t{rgba[offset + 2]} << 8 |
           rgba[offset + 3];
}

void SetValidationMessageHandler(void (*handler)(const char*)) { d3d12::SetValidationMessageHandler(handler); }

RecordedWorkSnapshot ReadRecordedWork()
{
    const d3d12::RecordedWorkTallies& tallies = d3d12::Tallies();
    // The four counters are loaded one after another, not in one atomic step.
    return {tallies.descriptorSetWrites.load(), tallies.descriptorSetBinds.load(), tallies.pipelineBinds.load(),
            tallies.renderingBegins.load()};
}

namespace {

// Creations still to fail. It is shared by every thread that creates heaps.
std::atomic<unsigned> heapFailuresLeft{0};
std::atomic<HRESULT> heapFailure{E_OUTOFMEMORY};

// Takes one failure, if any is left, for the heap about to be made.
HRESULT NextDescriptorHeapCreation()
{
    unsigned left = heapFailuresLeft.load();
    // A failed exchange reloads `left`: try again until one is taken or none is left.
    while (left > 0 && !heapFailuresLeft.compare_exchange_weak(left, left - 1)) {}
    // A positive left means this call took one failure: with 2 armed, two creations fail and the
    // third gets S_OK.
    return left > 0 ? heapFailure.load() : S_OK;
}

}  // namespace

void FailNextDescriptorHeapCreations(unsigned count, HRESULT result)
{
    // The result is stored before the count, so a creation that takes one of the new failures
    // already sees the new result.
    heapFailure.store(result);
    heapFailuresLeft.store(count);
    // With a count of 0, the hook is removed and creations no longer consult it.
    d3d12::SetDescriptorHeapCreationHook(count > 0 ? &NextDescriptorHeapCreation : nullptr);
}

void ObserveQueueSubmissions(std::function<void(const QueueSubmission&)> observer)
{
    if (!observer) return d3d12::ObserveSubmissions(nullptr);
    // The observer is moved into the lambda, which copies each SubmissionTimes into a
    // QueueSubmission field by field.
    d3d12::ObserveSubmissions([observer = std::move(observer)](const d3d12::SubmissionTimes& times) {
        observer({times.number, times.lists, times.submitting, times.submitted, times.finished});
    });
}

Pixels ReadTexture(ID3D12Resource* texture)
{
    Pixels pixels;
    auto* resource = d3d12::AsResource(texture);
    if (resource == nullptr || resource->IsBuffer()) return pixels;
    const VkFormat format = resource->Format();
    // Only float RGBA uses 16-byte texels. The 8-bit formats use 4.
    const uint32_t texel = format == VK_FORMAT_R32G32B32A32_SFLOAT ? 16 : 4;
    // Any format other than the three read here gives empty pixels.
    if (format != VK_FORMAT_R8G8B8A8_UNORM && format != VK_FORMAT_B8G8R8A8_UNORM && texel != 16) return pixels;
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    const VkExtent2D extent = resource->MipExtent(0);
    // A 640 by 480 RGBA8 texture needs 1,228,800 bytes. In float RGBA it needs 4,915,200.
    const VkDeviceSize bytes = VkDeviceSize{extent.width} * extent.height * texel;

    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    auto bufferInfo = d3d12::VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    bufferInfo.size = bytes;
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    d3d12::Check(vkCreateBuffer(context->device, &bufferInfo, nullptr, &buffer), "vkCreateBuffer");
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(context->device, buffer, &requirements);
    auto allocateInfo = d3d12::VkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocateInfo.allocationSize = requirements.size;
    // Host-coherent memory lets the mapped copy be read without invalidating ranges first.
    allocateInfo.memoryTypeIndex = context->FindMemoryType(
        requirements.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    d3d12::Check(vkAllocateMemory(context->device, &allocateInfo, nullptr, &memory), "vkAllocateMemory");
    d3d12::Check(vkBindBufferMemory(context->device, buffer, memory, 0), "vkBindBufferMemory");

    // The image goes from the layout the recorded commands left it in to a transfer source and
    // back again, so later work finds it as before.
    const VkImageLayout layout = resource->RecordedLayout();
    const uint64_t serial = context->SubmitNow([&](VkCommandBuffer commands) {
        d3d12::TransitionImage(commands, resource->Image(), VK_IMAGE_ASPECT_COLOR_BIT, layout,
                               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, 0, 1, 0, 1);
        VkBufferImageCopy region{};
        // Mip 0, layer 0, one layer. Leaving the row length at 0 packs the buffer tightly, which
        // the loop below relies on.
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {extent.width, extent.height, 1};
        vkCmdCopyImageToBuffer(commands, resource->Image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &region);
        d3d12::TransitionImage(commands, resource->Image(), VK_IMAGE_ASPECT_COLOR_BIT,
                               VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, layout, 0, 1, 0, 1);
        d3d12::FullBarrier(commands);
    });
    // Blocks until this submission has run, so the mapped memory holds the copy.
    context->WaitFor(serial);

    void* mapped = nullptr;
    d3d12::Check(vkMapMemory(context->device, memory, 0, VK_WHOLE_SIZE, 0, &mapped), "vkMapMemory");
    pixels.width = extent.width;
    pixels.height = extent.height;
    // The output is always 4 bytes a pixel, whatever the texel size.
    pixels.rgba.resize(size_t{extent.width} * extent.height * 4);
    const auto* source = static_cast<const uint8_t*>(mapped);
    for (size_t i = 0; i < size_t{extent.width} * extent.height; ++i) {
        if (texel == 16) {
            float values[4];
            std::memcpy(values, source + i * 16, 16);
            for (int c = 0; c < 4; ++c) {
                // Float channels are clamped and rounded: 0.5 gives 128, 1.0 gives 255 and -0.2
                // gives 0.
                pixels.rgba[i * 4 + c] = static_cast<uint8_t>(std::clamp(values[c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        } else if (format == VK_FORMAT_B8G8R8A8_UNORM) {
            // BGRA bytes are reordered: the source's byte 2 becomes red and its byte 0 becomes
            // blue.
            pixels.rgba[i * 4 + 0] = source[i * 4 + 2];
            pixels.rgba[i * 4 + 1] = source[i * 4 + 1];
            pixels.rgba[i * 4 + 2] = source[i * 4 + 0];
            pixels.rgba[i * 4 + 3] = source[i * 4 + 3];
        } else {
            std::memcpy(&pixels.rgba[i * 4], source + i * 4, 4);
        }
    }
    vkUnmapMemory(context->device, memory);
    vkDestroyBuffer(context->device, buffer, nullptr);
    vkFreeMemory(context->device, memory, nullptr);
    return pixels;
}

Pixels ReadLastPresentedImage(IDXGISwapChain* swapChain)
{
    IDXGISwapChain3* chain = nullptr;
    if (swapChain == nullptr ||
        FAILED(swapChain->QueryInterface(__uuidof(IDXGISwapChain3), reinterpret_cast<void**>(&chain)))) {
        return {};
    }
    d3d12::Resource* image = static_cast<dxgi::SwapChain*>(chain)->LastPresented();
    chain->Release();
    // Before the first Present there is no image, so the result is empty.
    return image != nullptr ? ReadTexture(image) : Pixels{};
}

}  // namespace platform::testing
