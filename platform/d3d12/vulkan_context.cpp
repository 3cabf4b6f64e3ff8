/*
 * Creates one process-wide Vulkan instance, device choice, logical device, single queue, timeline
 * semaphore and command pool, and sends every submission through that queue. Each Submit takes the
 * next serial under queueMutex_ and signals the timeline semaphore with it, so Completed, WaitFor
 * and WaitIdle compare serials with the semaphore's counter. WhenDone queues callbacks by serial
 * under pendingMutex_. A watcher thread, started by Initialize, waits on the semaphore and runs
 * those callbacks in serial order until Stop. SubmitNow reuses its own command buffers once their
 * serial has completed, and Sampler caches samplers by the bytes of their create info.
 */
#include "d3d12/vulkan_context.h"

#include "win32/window_registry.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::d3d12 {
namespace {

// Atomic because the validation callback reads it on whatever thread the layer calls from. Null
// means messages are printed to stderr.
std::atomic<void (*)(const char*)> g_validationHandler{nullptr};

VKAPI_ATTR VkBool32 VKAPI_CALL OnValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT,
                                                   VkDebugUtilsMessageTypeFlagsEXT,
                                                   const VkDebugUtilsMessengerCallbackDataEXT* data, void*)
{
    const char* text = data != nullptr && data->pMessage != nullptr ? data->pMessage : "(no text)";
    if (auto handler = g_validationHandler.load()) {
        handler(text);
    } else {
        std::fprintf(stderr, "vulkan validation: %s\n", text);
    }
    // Returns VK_FALSE, as Vulkan asks of messenger callbacks, so the call that raised the message
    // is not aborted.
    return VK_FALSE;
}

bool HasLayer(const char* name)
{
    uint32_t count = 0;
    // The usual two-call query: the count first, then the properties. A layer missing from the
    // loader's list gives false.
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const VkLayerProperties& layer : layers) {
        if (std::strcmp(layer.layerName, name) == 0) return true;
    }
    return false;
}

bool HasInstanceExtension(const char* name)
{
    uint32_t count = 0;
    // A null layer name asks for the extensions of the instance itself, not those of a layer.
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    for (const VkExtensionProperties& extension : extensions) {
        if (std::strcmp(extension.extensionName, name) == 0) return true;
    }
    return false;
}

bool HasDeviceExtension(VkPhysicalDevice device, const char* name)
{
    uint32_t count = 0;
    // Queried per physical device; CreateDevice enables only what this reports.
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(device, nullptr, &count, extensions.data());
    for (const VkExtensionProperties& extension : extensions) {
        if (std::strcmp(extension.extensionName, name) == 0) return true;
    }
    return false;
}

}  // namespace

// Applies to messages that arrive after the store. A null handler goes back to printing on stderr.
void SetValidationMessageHandler(void (*handler)(const char*)) { g_validationHandler = handler; }

// Any result other than VK_SUCCESS, including positive status codes, prints the call and the code
// and aborts the process, so callers never see a failure returned.
void Check(VkResult result, const char* call)
{
    if (result == VK_SUCCESS) return;
    std::fprintf(stderr, "d3d12: Vulkan call %s failed (%d)\n", call, static_cast<int>(result));
    std::abort();
}

VulkanContext* VulkanContext::Get()
{
    // Made once and kept for the life of the process: COM objects the program still holds at exit
    // may refer to it.
    static VulkanContext* context = [] {
        // If initialization fails, the static stays null for good: it is set only once, so later
        // Get calls return null without trying again.
        auto* made = new VulkanContext();
        if (!made->Initialize()) {
            delete made;
            return static_cast<VulkanContext*>(nullptr);
        }
        // Registered only on success, so the Get() inside it returns the context that was made.
        // Stop ends the watcher and waits for the device to go idle.
        std::atexit([] { Get()->Stop(); });
        return made;
    }();
    return context;
}

bool VulkanContext::Initialize()
{
    // The order matters: the device needs the chosen physical device, which needs the instance. A
    // failure at any of these three steps stops there and Get returns null. Submission objects and
    // the watcher come last because they need the device.
    if (!CreateInstance() || !ChoosePhysicalDevice() || !CreateDevice()) return false;
    CreateSubmissionObjects();
    // The watcher runs Watch until Stop sets stopping_.
    watcher_ = std::thread([this] { Watch(); });
    return true;
}

// The instance, with the validation layer and its messenger when the tests ask for them, and the
// window-surface extensions when there is a display.
bool VulkanContext::CreateInstance()
{
    const char* validation = std::getenv("LARKDASH_VALIDATION");
    // Validation is on only when the variable is exactly "1" and the loader lists the Khronos
    // validation layer. Otherwise no layer or debug extension is requested.
    const bool validate = validation != nullptr && std::strcmp(validation, "1") == 0 &&
                          HasLayer("VK_LAYER_KHRONOS_validation");
    std::vector<const char*> layers;
    std::vector<const char*> extensions;
    if (validate) {
        layers.push_back("VK_LAYER_KHRONOS_validation");
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        extensions.push_back(VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME);
    }
    // Surface extensions are requested only with a display and Xlib surface support. surfaces then
    // tells CreateDevice to look for swapchain support.
    if (!IsHeadless() && HasInstanceExtension("VK_KHR_xlib_surface")) {
        extensions.push_back(VK_KHR_SURFACE_EXTENSION_NAME);
        extensions.push_back("VK_KHR_xlib_surface");
        surfaces = true;
    }

    auto application = VkStruct<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    application.pApplicationName = "Larkdash";
    application.pEngineName = "Larkdash D3D12 stand-in";
    application.apiVersion = VK_API_VERSION_1_3;
    auto messengerInfo = VkStruct<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
    messengerInfo.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    messengerInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
    messengerInfo.pfnUserCallback = &OnValidationMessage;
    // The layer would give every object a handle of its own; without that, a handle freed and made
    // again comes back as the driver returns it, so tests meet the reuse the program meets.
    const VkValidationFeatureDisableEXT keepDriverHandles = VK_VALIDATION_FEATURE_DISABLE_UNIQUE_HANDLES_EXT;
    auto features = VkStruct<VkValidationFeaturesEXT>(VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT);
    // Chaining the messenger info into instance creation lets it also report on the creation and
    // destruction of the instance itself.
    features.pNext = &messengerInfo;
    features.disabledValidationFeatureCount = 1;
    features.pDisabledValidationFeatures = &keepDriverHandles;
    auto instanceInfo = VkStruct<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    // The chain is attached only when validating; otherwise the messenger info is built but not
    // used.
    instanceInfo.pNext = validate ? &features : nullptr;
    instanceInfo.pApplicationInfo = &application;
    instanceInfo.enabledLayerCount = static_cast<uint32_t>(layers.size());
    instanceInfo.ppEnabledLayerNames = layers.data();
    instanceInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    instanceInfo.ppEnabledExtensionNames = extensions.data();
    // Any failure here, such as an extension the loader cannot provide, makes Initialize return
    // false.
    if (vkCreateInstance(&instanceInfo, nullptr, &instance) != VK_SUCCESS) {
        std::fprintf(stderr, "d3d12: no Vulkan 1.3 instance could be made\n");
        return false;
    }
    if (validate) {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance, "vkCreateDebugUtilsMessengerEXT"));
        // The messenger's create function is an extension function fetched through the instance.
        // If it is missing, creation goes on without a messenger.
        if (create != nullptr) create(instance, &messengerInfo, nullptr, &messenger_);
    }
    return true;
}

// The first Vulkan 1.3 device with a graphics queue family.
bool VulkanContext::ChoosePhysicalDevice()
{
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());
    for (VkPhysicalDevice candidate : devices) {
        VkPhysicalDeviceProperties candidateProperties;
        vkGetPhysicalDeviceProperties(candidate, &candidateProperties);
        // Devices below Vulkan 1.3 are skipped, because CreateDevice enables 1.3 features and
        // Submit uses vkQueueSubmit2.
        if (candidateProperties.apiVersion < VK_API_VERSION_1_3) continue;
        uint32_t familyCount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, nullptr);
        std::vector<VkQueueFamilyProperties> families(familyCount);
        vkGetPhysicalDeviceQueueFamilyProperties(candidate, &familyCount, families.data());
        for (uint32_t family = 0; family < familyCount; ++family) {
            // The first family with graphics support is taken. The inner break leaves the family
            // loop and the check below leaves the device loop, so the enumeration order decides
            // the choice.
            if ((families[family].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0) {
                physicalDevice = candidate;
                queueFamily = family;
                properties = candidateProperties;
                break;
            }
        }
        if (physicalDevice != VK_NULL_HANDLE) break;
    }
    if (physicalDevice == VK_NULL_HANDLE) {
        std::fprintf(stderr, "d3d12: no Vulkan 1.3 device with a graphics queue\n");
        return false;
    }
    // Cached for FindMemoryType.
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &memoryProperties);
    return true;
}

// The logical device with the extensions and features the stand-in relies on, and its one queue.
bool VulkanContext::CreateDevice()
{
    std::vector<const char*> deviceExtensions;
    // robustness2, and its nullDescriptor feature, are enabled only when the device offers them;
    // otherwise their feature struct stays out of the chain.
    const bool nullDescriptors = HasDeviceExtension(physicalDevice, VK_EXT_ROBUSTNESS_2_EXTENSION_NAME);
    if (nullDescriptors) deviceExtensions.push_back(VK_EXT_ROBUSTNESS_2_EXTENSION_NAME);
    // Shaders from the HLSL compiler name their inputs by semantic through these.
    for (const char* name : {"VK_GOOGLE_decorate_string", "VK_GOOGLE_hlsl_functionality1"}) {
        // Enabled only if offered; a device without them is still created.
        if (HasDeviceExtension(physicalDevice, name)) deviceExtensions.push_back(name);
    }
    // Swapchains need both instance surface support and the device extension, and swapchains
    // records whether both were present.
    if (surfaces && HasDeviceExtension(physicalDevice, VK_KHR_SWAPCHAIN_EXTENSION_NAME)) {
        deviceExtensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
        swapchains = true;
    }

    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(physicalDevice, &supported);
    auto robustness = VkStruct<VkPhysicalDeviceRobustness2FeaturesEXT>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT);
    robustness.nullDescriptor = VK_TRUE;
    auto features13 = VkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    features13.pNext = nullDescriptors ? &robustness : nullptr;
    // Requested outright: Vulkan 1.3 makes dynamicRendering, synchronization2 and
    // timelineSemaphore mandatory, and the timeline semaphore and vkQueueSubmit2 depend on them.
    features13.dynamicRendering = VK_TRUE;
    features13.synchronization2 = VK_TRUE;
    auto features12 = VkStruct<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES);
    features12.pNext = &features13;
    features12.timelineSemaphore = VK_TRUE;
    auto features = VkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    features.pNext = &features12;
    // Core features are copied from what the device reports, so each one is on exactly when it is
    // supported, and device creation does not fail over an unsupported one.
    features.features.robustBufferAccess = supported.robustBufferAccess;
    features.features.depthClamp = supported.depthClamp;
    features.features.samplerAnisotropy = supported.samplerAnisotropy;
    features.features.independentBlend = supported.independentBlend;
    features.features.fillModeNonSolid = supported.fillModeNonSolid;

    const float priority = 1.0f;
    auto queueInfo = VkStruct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queueInfo.queueFamilyIndex = queueFamily;
    // One queue from the chosen family. Every submission goes through it, which is why Submit
    // holds queueMutex_.
    queueInfo.queueCount = 1;
    queueInfo.pQueuePriorities = &priority;
    auto deviceInfo = VkStruct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    deviceInfo.pNext = &features;
    deviceInfo.queueCreateInfoCount = 1;
    deviceInfo.pQueueCreateInfos = &queueInfo;
    deviceInfo.enabledExtensionCount = static_cast<uint32_t>(deviceExtensions.size());
    deviceInfo.ppEnabledExtensionNames = deviceExtensions.data();
    if (vkCreateDevice(physicalDevice, &deviceInfo, nullptr, &device) != VK_SUCCESS) {
        std::fprintf(stderr, "d3d12: the Vulkan device could not be made\n");
        return false;
    }
    vkGetDeviceQueue(device, queueFamily, 0, &queue);
    return true;
}

// The timeline semaphore that orders submissions and the context's own command pool.
void VulkanContext::CreateSubmissionObjects()
{
    auto timelineType = VkStruct<VkSemaphoreTypeCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO);
    // Its counter is what each Submit signals with its serial and what Completed reads.
    timelineType.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
    auto semaphoreInfo = VkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
    semaphoreInfo.pNext = &timelineType;
    Check(vkCreateSemaphore(device, &semaphoreInfo, nullptr, &timeline_), "vkCreateSemaphore");

    auto poolInfo = VkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // RESET_COMMAND_BUFFER lets SubmitNow begin a reused buffer again, which resets it, without
    // resetting the whole pool.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT | VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    poolInfo.queueFamilyIndex = queueFamily;
    Check(vkCreateCommandPool(device, &poolInfo, nullptr, &ownPool_), "vkCreateCommandPool");
}

void VulkanContext::Stop()
{
    {
        // stopping_ is set under pendingMutex_ so the watcher's wait predicate cannot miss it
        // between checking and sleeping.
        std::lock_guard lock(pendingMutex_);
        stopping_ = true;
    }
    pendingChanged_.notify_all();
    // The watcher may be inside its 50 ms semaphore wait; it sees stopping_ only when that wait
    // returns and it loops back.
    if (watcher_.joinable()) watcher_.join();
    // Waits for all queued GPU work. Callbacks still in pending_ are not run.
    vkDeviceWaitIdle(device);
}

uint32_t VulkanContext::FindMemoryType(uint32_t typeBits, VkMemoryPropertyFlags required,
                                       VkMemoryPropertyFlags preferred) const
{
    // Returns the first allowed type that has all required and all preferred flags, or else the
    // first with just the required ones, or else UINT32_MAX. With typeBits 0b110, type 1
    // host-visible only and type 2 host-visible and device-local, required HOST_VISIBLE and
    // preferred DEVICE_LOCAL give 2.
    uint32_t fallback = UINT32_MAX;
    for (uint32_t i = 0; i < memoryProperties.memoryTypeCount; ++i) {
        // Bit i of typeBits allows memory type i, as in VkMemoryRequirements.
        if ((typeBits & (1u << i)) == 0) continue;
        const VkMemoryPropertyFlags flags = memoryProperties.memoryTypes[i].propertyFlags;
        if ((flags & required) != required) continue;
        if ((flags & preferred) == preferred) return i;
        if (fallback == UINT32_MAX) fallback = i;
    }
    return fallback;
}

uint64_t VulkanContext::Submit(std::span<const VkCommandBuffer> commandBuffers, VkSemaphore wait,
                               VkPipelineStageFlags2 waitStage, VkSemaphore signal)
{
    // Built before the lock is taken, so the lock covers only the serial and the submit.
    std::vector<VkCommandBufferSubmitInfo> buffers(commandBuffers.size());
    for (size_t i = 0; i < commandBuffers.size(); ++i) {
        buffers[i] = VkStruct<VkCommandBufferSubmitInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO);
        buffers[i].commandBuffer = commandBuffers[i];
    }
    std::lock_guard lock(queueMutex_);
    // Taking the serial and submitting under one lock keeps serials in queue order. A timeline
    // semaphore's signaled values must only rise.
    const uint64_t serial = ++submitted_;
    VkSemaphoreSubmitInfo signals[2] = {VkStruct<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO),
                                        VkStruct<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO)};
    signals[0].semaphore = timeline_;
    signals[0].value = serial;
    signals[0].stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    // The caller's semaphore, if any, goes in the second slot; signalSemaphoreInfoCount below
    // drops it when it is null.
    signals[1].semaphore = signal;
    signals[1].stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    auto waitInfo = VkStruct<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
    waitInfo.semaphore = wait;
    waitInfo.stageMask = waitStage;
    auto submit = VkStruct<VkSubmitInfo2>(VK_STRUCTURE_TYPE_SUBMIT_INFO_2);
    // With no wait semaphore the count is 0 and waitInfo is ignored.
    submit.waitSemaphoreInfoCount = wait != VK_NULL_HANDLE ? 1 : 0;
    submit.pWaitSemaphoreInfos = &waitInfo;
    submit.commandBufferInfoCount = static_cast<uint32_t>(buffers.size());
    submit.pCommandBufferInfos = buffers.data();
    submit.signalSemaphoreInfoCount = signal != VK_NULL_HANDLE ? 2 : 1;
    submit.pSignalSemaphoreInfos = signals;
    Check(vkQueueSubmit2(queue, 1, &submit, VK_NULL_HANDLE), "vkQueueSubmit2");
    return serial;
}

// The latest serial handed out, which may not have completed yet.
uint64_t VulkanContext::LastSubmitted()
{
    std::lock_guard lock(queueMutex_);
    return submitted_;
}

uint64_t VulkanContext::Completed()
{
    uint64_t value = 0;
    // The counter is the highest serial whose work has finished.
    Check(vkGetSemaphoreCounterValue(device, timeline_, &value), "vkGetSemaphoreCounterValue");
    return value;
}

void VulkanContext::WaitFor(uint64_t serial)
{
    auto waitInfo = VkStruct<VkSemaphoreWaitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO);
    waitInfo.semaphoreCount = 1;
    waitInfo.pSemaphores = &timeline_;
    waitInfo.pValues = &serial;
    // Blocks with no timeout until the GPU has finished the given serial.
    Check(vkWaitSemaphores(device, &waitInfo, UINT64_MAX), "vkWaitSemaphores");
}

// Waits for the latest serial, and so for all work submitted before this call.
void VulkanContext::WaitIdle() { WaitFor(LastSubmitted()); }

uint64_t VulkanContext::SubmitNow(const std::function<void(VkCommandBuffer)>& record)
{
    std::lock_guard lock(pendingMutex_);  // guards the own pool and its buffers
    VkCommandBuffer buffer = VK_NULL_HANDLE;
    const uint64_t completed = Completed();
    for (auto& [serial, candidate] : ownBuffers_) {
        // A buffer whose last serial has completed is free to reuse. Marking it UINT64_MAX right
        // away keeps it from being picked again before its new serial is stored.
        if (serial <= completed) {
            buffer = candidate;
            serial = UINT64_MAX;
            break;
        }
    }
    // With no free buffer, a new one is allocated and tracked; the list only grows.
    if (buffer == VK_NULL_HANDLE) {
        auto allocateInfo = VkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        allocateInfo.commandPool = ownPool_;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        Check(vkAllocateCommandBuffers(device, &allocateInfo, &buffer), "vkAllocateCommandBuffers");
        ownBuffers_.emplace_back(UINT64_MAX, buffer);
    }
    auto begin = VkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    Check(vkBeginCommandBuffer(buffer, &begin), "vkBeginCommandBuffer");
    // The callback records while pendingMutex_ is held, so it must not call WhenDone or SubmitNow.
    record(buffer);
    Check(vkEndCommandBuffer(buffer), "vkEndCommandBuffer");
    const uint64_t serial = Submit(std::span(&buffer, 1));
    // The new serial replaces UINT64_MAX on the buffer's entry, so a later call can reuse the
    // buffer once that serial completes.
    for (auto& entry : ownBuffers_) {
        if (entry.second == buffer) entry.first = serial;
    }
    return serial;
}

void VulkanContext::WhenDone(std::function<void()> action)
{
    // Read before the lock, so the action waits for all work submitted up to this call.
    const uint64_t serial = LastSubmitted();
    {
        std::lock_guard lock(pendingMutex_);
        // Actions run in the order of their submissions: this one may run here at once only when
        // the watcher has none of an earlier submission still to run.
        const bool earlierToRun = !pending_.empty() || watcherRunning_ != 0;
        // The action is queued when anything earlier is pending or still being run by the watcher,
        // or when its work is not done. Otherwise it runs at once on the caller's thread, after
        // the lock is released.
        if (earlierToRun || Completed() < serial) {
            pending_.emplace(serial, std::move(action));
            pendingChanged_.notify_all();
            return;
        }
    }
    // Runs outside the lock, so the action may itself call WhenDone or SubmitNow.
    action();
}

void VulkanContext::Watch()
{
    std::unique_lock lock(pendingMutex_);
    while (true) {
        // Sleeps until an action is queued or Stop is called.
        pendingChanged_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (stopping_) return;
        const uint64_t next = pending_.begin()->first;
        // The lock is dropped while waiting, so WhenDone and SubmitNow can go on.
        lock.unlock();
        auto waitInfo = VkStruct<VkSemaphoreWaitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO);
        waitInfo.semaphoreCount = 1;
        waitInfo.pSemaphores = &timeline_;
        waitInfo.pValues = &next;
        // The wait gives up after 50 ms so Stop and newly queued actions are noticed. A timeout or
        // an error just starts the loop again.
        const VkResult waited = vkWaitSemaphores(device, &waitInfo, 50'000'000);  // 50 ms, then look again
        lock.lock();
        if (waited != VK_SUCCESS) continue;
        const uint64_t completed = Completed();
        std::vector<std::function<void()>> ready;
        // Every action whose serial is done is taken out in one batch; later ones stay queued.
        while (!pending_.empty() && pending_.begin()->first <= completed) {
            ready.push_back(std::move(pending_.begin()->second));
            pending_.erase(pending_.begin());
        }
        // watcherRunning_ stays nonzero while the batch runs unlocked, so WhenDone queues new
        // actions behind it instead of running them ahead of the batch.
        watcherRunning_ = ready.size();
        lock.unlock();
        // The actions run on the watcher thread with the lock released.
        for (auto& action : ready) action();
        lock.lock();
        watcherRunning_ = 0;
    }
}

VkSampler VulkanContext::Sampler(const VkSamplerCreateInfo& info)
{
    // The key is the raw bytes of the create info. pNext is cleared in the copy so the key holds
    // the struct's own fields rather than a pointer value.
    VkSamplerCreateInfo key = info;
    key.pNext = nullptr;
    const std::string bytes(reinterpret_cast<const char*>(&key), sizeof key);
    // Each distinct key makes one sampler, which is kept and shared by every caller that asks with
    // the same settings.
    std::lock_guard lock(samplerMutex_);
    auto found = samplers_.find(bytes);
    if (found != samplers_.end()) return found->second;
    VkSampler sampler = VK_NULL_HANDLE;
    // Created from the caller's info, pNext included.
    Check(vkCreateSampler(device, &info, nullptr, &sampler), "vkCreateSampler");
    samplers_.emplace(bytes, sampler);
    return sampler;
}

}  // namespace platform::d3d12
