// The one Vulkan instance, device and queue behind every Direct3D 12 device and DXGI factory of
// the process. All Direct3D 12 queues share the Vulkan queue, so their work runs in the order it
// was submitted; a timeline semaphore counts the submissions, and work that must wait for the GPU
// (fence values, object destruction) is queued behind the submissions made before it.
#pragma once

#include <vulkan/vulkan.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform::d3d12 {

class VulkanContext {
public:
    // The context, made on first use; nullptr (with a line on stderr) when Vulkan has no device.
    static VulkanContext* Get();

    VkInstance instance = VK_NULL_HANDLE;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkQueue queue = VK_NULL_HANDLE;
    uint32_t queueFamily = 0;
    VkPhysicalDeviceProperties properties{};
    VkPhysicalDeviceMemoryProperties memoryProperties{};
    bool surfaces = false;    // the instance can make window surfaces (a display is there)
    bool swapchains = false;  // the device can present to them

    // A memory type with all of the required flags, preferring one that also has the preferred
    // flags; UINT32_MAX when none fits.
    uint32_t FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags required,
                            VkMemoryPropertyFlags preferred = 0) const;

    // Submits command buffers in order behind everything submitted before; returns the serial
    // number the submission completes. Extra semaphores serve presentation.
    uint64_t Submit(std::span<const VkCommandBuffer> commandBuffers,
                    VkSemaphore wait = VK_NULL_HANDLE, VkPipelineStageFlags2 waitStage = 0,
                    VkSemaphore signal = VK_NULL_HANDLE);
    uint64_t LastSubmitted();
    uint64_t Completed();
    void WaitFor(uint64_t serial);
    void WaitIdle();

    // Records commands into a command buffer of the context's own and submits them at once
    // (initial layouts of new images, readbacks); nothing waits for them.
    uint64_t SubmitNow(const std::function<void(VkCommandBuffer)>& record);

    // Runs the action (on a watcher thread) once every submission made so far has finished.
    void WhenDone(std::function<void()> action);
    // Vulkan objects released by the program go here: destroyed once the GPU is done with them.
    void Retire(std::function<void()> destroy) { WhenDone(std::move(destroy)); }

    // The queue is shared with presentation: hold this while calling vkQueuePresentKHR.
    std::mutex& QueueMutex() { return queueMutex_; }

    // Samplers are immutable and shared: one per distinct description.
    VkSampler Sampler(const VkSamplerCreateInfo& info);

private:
    VulkanContext() = default;
    bool Initialize();
    bool CreateInstance();
    bool ChoosePhysicalDevice();
    bool CreateDevice();
    void CreateSubmissionObjects();
    void Watch();
    void Stop();

    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    VkSemaphore timeline_ = VK_NULL_HANDLE;
    std::mutex queueMutex_;
    uint64_t submitted_ = 0;

    std::mutex pendingMutex_;
    std::condition_variable pendingChanged_;
    std::multimap<uint64_t, std::function<void()>> pending_;
    size_t watcherRunning_ = 0;  // actions the watcher has taken from pending_ and not yet run
    bool stopping_ = false;
    std::thread watcher_;

    VkCommandPool ownPool_ = VK_NULL_HANDLE;
    std::vector<std::pair<uint64_t, VkCommandBuffer>> ownBuffers_;  // serial that frees each

    std::mutex samplerMutex_;
    std::map<std::string, VkSampler> samplers_;
};

// A Vulkan structure with its type set and every other member zero.
template <class T>
T VkStruct(VkStructureType type)
{
    T value{};
    value.sType = type;
    return value;
}

// Where validation messages go; nullptr prints them on stderr.
void SetValidationMessageHandler(void (*handler)(const char*));

// Aborts with a message naming the call when a Vulkan call the stand-in cannot recover from fails.
void Check(VkResult result, const char* call);

}  // namespace platform::d3d12
