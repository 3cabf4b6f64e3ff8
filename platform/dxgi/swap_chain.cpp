/*
 * Implements the flip-model swap chain. Create checks the description, takes any zero size from
 * the window's client area and makes BufferCount render-target textures. When the window is an SDL
 * window on X11 and the device can present, it then makes a Vulkan surface with a command pool,
 * per-frame acquire semaphores and a Vulkan swapchain. Present walks the back buffers as a ring;
 * when a surface exists, ShowOnWindow blits the current buffer onto an acquired swapchain image
 * through the shared queue and presents it under the queue mutex. Out-of-date or suboptimal
 * results set stale_, and the swapchain is rebuilt after a full GPU wait at the next present.
 */
#include "dxgi/swap_chain.h"

#include "d3d12/command_queue.h"
#include "d3d12/device.h"
#include "d3d12/layouts.h"
#include "d3d12/resource.h"
#include "d3d12/vulkan_context.h"
#include "unimplemented.h"
#include "win32/window_registry.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#define VK_USE_PLATFORM_XLIB_KHR
#include <X11/Xlib.h>
#include <vulkan/vulkan_xlib.h>

#include <algorithm>

namespace platform::dxgi {
namespace {

// Frames cycle through this many acquire semaphores and command buffers. ShowOnWindow waits for
// the serial of the frame it reuses, so the fourth present waits until the first blit has
// finished.
constexpr size_t kFramesInFlight = 3;

}  // namespace

HRESULT SwapChain::Create(d3d12::CommandQueue* queue, HWND window, const DXGI_SWAP_CHAIN_DESC1& desc, SwapChain** made)
{
    constexpr const char* kCall = "IDXGIFactory2::CreateSwapChainForHwnd";
    // Only the two flip effects are accepted; the bitblt effects are refused.
    if (desc.SwapEffect != DXGI_SWAP_EFFECT_FLIP_DISCARD && desc.SwapEffect != DXGI_SWAP_EFFECT_FLIP_SEQUENTIAL) {
        return InvalidArgument("dxgi", kCall, "Direct3D 12 swap chains use a flip swap effect");
    }
    if (desc.BufferCount < 2 || desc.BufferCount > DXGI_MAX_SWAP_CHAIN_BUFFERS) {
        return InvalidArgument("dxgi", kCall, "BufferCount must be 2 to 16");
    }
    if (desc.SampleDesc.Count != 1 || desc.Stereo) {
        return InvalidArgument("dxgi", kCall, "flip swap chains have one sample and no stereo");
    }
    // The Vulkan swapchain may use a different format from these four, and the blit in
    // ShowOnWindow converts between them.
    if (desc.Format != DXGI_FORMAT_R8G8B8A8_UNORM && desc.Format != DXGI_FORMAT_B8G8R8A8_UNORM &&
        desc.Format != DXGI_FORMAT_R16G16B16A16_FLOAT && desc.Format != DXGI_FORMAT_R10G10B10A2_UNORM) {
        return InvalidArgument("dxgi", kCall, "format not usable for a flip swap chain");
    }
    auto* chain = new SwapChain();
    // The reference is taken before anything can fail, because each Release below runs the
    // destructor, which releases queue_.
    queue->AddRef();
    chain->queue_ = queue;
    chain->window_ = window;
    chain->desc_ = desc;
    // A zero dimension comes from the window's client area and is at least 1: Width 0 with an 800
    // by 600 client area gives 800, and an empty client area gives 1.
    if (chain->desc_.Width == 0 || chain->desc_.Height == 0) {
        RECT client{};
        if (GetClientRect(window, &client) == FALSE) {
            chain->Release();
            return InvalidArgument("dxgi", kCall, "no such window");
        }
        if (chain->desc_.Width == 0) chain->desc_.Width = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
        if (chain->desc_.Height == 0) chain->desc_.Height = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
    }
    // On failure the destructor releases the buffers already made.
    const HRESULT result = chain->MakeBuffers();
    if (FAILED(result)) {
        chain->Release();
        return result;
    }
    // If the surface exists but its swapchain could not be made, ShowOnWindow tries again at each
    // present.
    chain->MakeSurface();  // with no display, or no window system Vulkan can reach, the images stay ours
    *made = chain;
    return S_OK;
}

HRESULT SwapChain::MakeBuffers()
{
    // Each back buffer is a single-sample, single-mip 2D texture in a default heap, allowed as a
    // render target and created in the PRESENT state.
    D3D12_HEAP_PROPERTIES heap{};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    D3D12_RESOURCE_DESC texture{};
    texture.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    texture.Width = desc_.Width;
    texture.Height = desc_.Height;
    texture.DepthOrArraySize = 1;
    texture.MipLevels = 1;
    texture.Format = desc_.Format;
    texture.SampleDesc = {1, 0};
    texture.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    for (UINT i = 0; i < desc_.BufferCount; ++i) {
        d3d12::Resource* buffer = nullptr;
        const HRESULT result = d3d12::Resource::Create(queue_->OwningDevice(), heap, texture,
                                                       D3D12_RESOURCE_STATE_PRESENT, &buffer);
        if (FAILED(result)) return result;
        buffers_.push_back(buffer);
    }
    return S_OK;
}

SwapChain::~SwapChain()
{
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    if (surface_ != VK_NULL_HANDLE) {
        // Blits and presents may still be using the semaphores, command buffers and images, so the
        // GPU must go idle first. The swapchain is destroyed before its surface, as Vulkan
        // requires.
        context->WaitIdle();
        DestroyVulkanSwapchain();
        for (Frame& frame : frames_) vkDestroySemaphore(context->device, frame.acquired, nullptr);
        // Destroying the pool also frees each frame's command buffer.
        if (pool_ != VK_NULL_HANDLE) vkDestroyCommandPool(context->device, pool_, nullptr);
        vkDestroySurfaceKHR(context->instance, surface_, nullptr);
    }
    for (d3d12::Resource* buffer : buffers_) buffer->Release();
    if (queue_ != nullptr) queue_->Release();
}

// Each check that fails returns false with surface_ null, so Present only advances the ring. Once
// the surface passes the support check, the pool, frames and semaphores are made, and the result
// is whether the Vulkan swapchain could be made.
bool SwapChain::MakeSurface()
{
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    if (!context->swapchains) return false;
    // Only windows known as SDL windows, reached through X11, can be shown; other window systems
    // keep the images off-screen.
    SDL_Window* sdlWindow = FindSdlWindow(window_);
    if (sdlWindow == nullptr) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(sdlWindow, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    auto surfaceInfo = d3d12::VkStruct<VkXlibSurfaceCreateInfoKHR>(VK_STRUCTURE_TYPE_XLIB_SURFACE_CREATE_INFO_KHR);
    surfaceInfo.dpy = info.info.x11.display;
    surfaceInfo.window = info.info.x11.window;
    // The Xlib entry point is looked up on the instance; it is null when the instance lacks the
    // Xlib surface extension.
    auto create = reinterpret_cast<PFN_vkCreateXlibSurfaceKHR>(
        vkGetInstanceProcAddr(context->instance, "vkCreateXlibSurfaceKHR"));
    if (create == nullptr || create(context->instance, &surfaceInfo, nullptr, &surface_) != VK_SUCCESS) {
        surface_ = VK_NULL_HANDLE;
        return false;
    }
    VkBool32 supported = VK_FALSE;
    // Presentation goes through the context's single queue, so that queue's family must support
    // this surface.
    vkGetPhysicalDeviceSurfaceSupportKHR(context->physicalDevice, context->queueFamily, surface_, &supported);
    if (supported != VK_TRUE) {
        vkDestroySurfaceKHR(context->instance, surface_, nullptr);
        surface_ = VK_NULL_HANDLE;
        return false;
    }
    auto poolInfo = d3d12::VkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // ShowOnWindow resets and re-records each frame's command buffer, and that needs this flag.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = context->queueFamily;
    d3d12::Check(vkCreateCommandPool(context->device, &poolInfo, nullptr, &pool_), "vkCreateCommandPool");
    frames_.resize(kFramesInFlight);
    for (Frame& frame : frames_) {
        auto semaphoreInfo = d3d12::VkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        d3d12::Check(vkCreateSemaphore(context->device, &semaphoreInfo, nullptr, &frame.acquired), "vkCreateSemaphore");
        auto allocateInfo = d3d12::VkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        allocateInfo.commandPool = pool_;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        d3d12::Check(vkAllocateCommandBuffers(context->device, &allocateInfo, &frame.commands), "vkAllocateCommandBuffers");
    }
    return MakeVulkanSwapchain();
}

bool SwapChain::MakeVulkanSwapchain()
{
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    VkSurfaceCapabilitiesKHR capabilities;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(context->physicalDevice, surface_, &capabilities);
    VkExtent2D extent = capabilities.currentExtent;
    // A current width of UINT32_MAX means the swapchain sets the size, so the back-buffer size is
    // used.
    if (extent.width == UINT32_MAX) extent = {desc_.Width, desc_.Height};
    // A zero extent leaves swapchain_ null, and ShowOnWindow tries again at the next present.
    if (extent.width == 0 || extent.height == 0) return false;  // minimised: nothing to show
    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(context->physicalDevice, surface_, &formatCount, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(context->physicalDevice, surface_, &formatCount, formats.data());
    if (formats.empty()) return false;
    // The last 8-bit UNORM BGRA or RGBA entry wins; without one, the first format in the list is
    // used.
    VkSurfaceFormatKHR chosen = formats[0];
    for (const VkSurfaceFormatKHR& format : formats) {
        if (format.format == VK_FORMAT_B8G8R8A8_UNORM || format.format == VK_FORMAT_R8G8B8A8_UNORM) chosen = format;
    }
    uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(context->physicalDevice, surface_, &modeCount, nullptr);
    // FIFO waits for the vertical blank, as Present(1, 0) does; every surface offers it.
    auto info = d3d12::VkStruct<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = surface_;
    // At least two images, lowered to the maximum when there is one (zero means no limit): a
    // minimum of 3 with no maximum gives 3, and a minimum of 1 with a maximum of 8 gives 2.
    info.minImageCount = std::max(capabilities.minImageCount, 2u);
    if (capabilities.maxImageCount != 0) info.minImageCount = std::min(info.minImageCount, capabilities.maxImageCount);
    info.imageFormat = chosen.format;
    info.imageColorSpace = chosen.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    // The images are only ever written by the blit, so transfer destination is their only usage.
    info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = capabilities.currentTransform;
    // Opaque composition when the surface offers it, otherwise the window system's own setting.
    info.compositeAlpha = (capabilities.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) != 0
                              ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                              : VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
    info.presentMode = VK_PRESENT_MODE_FIFO_KHR;
    info.clipped = VK_TRUE;
    // Failure leaves swapchain_ null, so ShowOnWindow retries at the next present.
    if (vkCreateSwapchainKHR(context->device, &info, nullptr, &swapchain_) != VK_SUCCESS) {
        swapchain_ = VK_NULL_HANDLE;
        return false;
    }
    swapchainFormat_ = chosen.format;
    swapchainExtent_ = extent;
    uint32_t imageCount = 0;
    vkGetSwapchainImagesKHR(context->device, swapchain_, &imageCount, nullptr);
    swapchainImages_.resize(imageCount);
    vkGetSwapchainImagesKHR(context->device, swapchain_, &imageCount, swapchainImages_.data());
    // There is one rendered semaphore per image, chosen by the acquired index, so a semaphore a
    // present waits on is reused only once that same image is acquired again.
    rendered_.resize(imageCount);
    for (VkSemaphore& semaphore : rendered_) {
        auto semaphoreInfo = d3d12::VkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        d3d12::Check(vkCreateSemaphore(context->device, &semaphoreInfo, nullptr, &semaphore), "vkCreateSemaphore");
    }
    stale_ = false;
    return true;
}

// Callers make the GPU idle first. The per-frame acquire semaphores and the command pool stay, so
// a rebuild remakes only the swapchain, its images and the rendered semaphores.
void SwapChain::DestroyVulkanSwapchain()
{
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    for (VkSemaphore semaphore : rendered_) vkDestroySemaphore(context->device, semaphore, nullptr);
    rendered_.clear();
    swapchainImages_.clear();
    if (swapchain_ != VK_NULL_HANDLE) vkDestroySwapchainKHR(context->device, swapchain_, nullptr);
    swapchain_ = VK_NULL_HANDLE;
}

void SwapChain::ShowOnWindow(d3d12::Resource* image)
{
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    // A stale or missing swapchain is rebuilt after a full GPU wait, so no submission or present
    // still uses the old images. If the rebuild fails, this frame is not shown.
    if (stale_ || swapchain_ == VK_NULL_HANDLE) {
        context->WaitIdle();
        DestroyVulkanSwapchain();
        if (!MakeVulkanSwapchain()) return;
    }
    // Frames are used in turn over frames_: 0, 1, 2, 0 with three.
    Frame& frame = frames_[nextFrame_];
    nextFrame_ = (nextFrame_ + 1) % frames_.size();
    context->WaitFor(frame.serial);  // its semaphore and commands are free again

    uint32_t index = 0;
    // No timeout: the call blocks until an image is free.
    VkResult acquired = vkAcquireNextImageKHR(context->device, swapchain_, UINT64_MAX, frame.acquired, VK_NULL_HANDLE, &index);
    // An out-of-date swapchain skips this frame and is rebuilt at the next present.
    if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
        stale_ = true;
        return;
    }
    // Other failures drop the frame without marking the swapchain stale.
    if (acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR) return;

    auto begin = d3d12::VkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    d3d12::Check(vkResetCommandBuffer(frame.commands, 0), "vkResetCommandBuffer");
    d3d12::Check(vkBeginCommandBuffer(frame.commands, &begin), "vkBeginCommandBuffer");
    // This is the layout the back buffer is recorded to be in. It is restored after the copy so
    // the Direct3D 12 side's layout tracking stays correct.
    const VkImageLayout backLayout = image->RecordedLayout();
    d3d12::TransitionImage(frame.commands, image->Image(), VK_IMAGE_ASPECT_COLOR_BIT, backLayout,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    // Starting from UNDEFINED discards the old contents, which the blit overwrites entirely.
    d3d12::TransitionImage(frame.commands, swapchainImages_[index], VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkImageBlit blit{};
    blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    // The source is the whole back buffer and the destination the whole swapchain image, so a size
    // mismatch is stretched with linear filtering: 1280x720 shown in a 1920x1080 window is scaled
    // by 1.5.
    blit.srcOffsets[1] = {static_cast<int32_t>(desc_.Width), static_cast<int32_t>(desc_.Height), 1};
    blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.dstOffsets[1] = {static_cast<int32_t>(swapchainExtent_.width), static_cast<int32_t>(swapchainExtent_.height), 1};
    vkCmdBlitImage(frame.commands, image->Image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, swapchainImages_[index],
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
    d3d12::TransitionImage(frame.commands, swapchainImages_[index], VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    d3d12::TransitionImage(frame.commands, image->Image(), VK_IMAGE_ASPECT_COLOR_BIT,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, backLayout);
    d3d12::Check(vkEndCommandBuffer(frame.commands), "vkEndCommandBuffer");
    // The submission waits on the acquire semaphore before any of its commands run and signals the
    // image's rendered semaphore for the present. Its serial lets the next use of this frame wait
    // for it.
    frame.serial = context->Submit(std::span(&frame.commands, 1), frame.acquired, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT,
                                   rendered_[index]);

    auto present = d3d12::VkStruct<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &rendered_[index];
    present.swapchainCount = 1;
    present.pSwapchains = &swapchain_;
    present.pImageIndices = &index;
    VkResult presented;
    {
        std::lock_guard lock(context->QueueMutex());
        presented = vkQueuePresentKHR(context->queue, &present);
    }
    // A suboptimal result still presents the image, but like an out-of-date one it marks the
    // swapchain for rebuilding at the next present.
    if (presented == VK_ERROR_OUT_OF_DATE_KHR || presented == VK_SUBOPTIMAL_KHR || acquired == VK_SUBOPTIMAL_KHR) {
        stale_ = true;
    }
}

HRESULT SwapChain::Present(UINT, UINT flags)
{
    // DXGI_PRESENT_TEST returns without showing anything or advancing the ring.
    if ((flags & DXGI_PRESENT_TEST) != 0) return S_OK;
    // The sync interval is ignored; presentation is always FIFO.
    d3d12::Resource* image = buffers_[current_];
    if (surface_ != VK_NULL_HANDLE) ShowOnWindow(image);
    // Recorded even without a surface, so LastPresented works with or without a window.
    lastPresented_ = static_cast<int>(current_);
    // Back buffers are used in order: with three buffers the index goes 0, 1, 2, 0.
    current_ = (current_ + 1) % buffers_.size();
    ++presentCount_;
    return S_OK;
}

HRESULT SwapChain::Present1(UINT syncInterval, UINT flags, const DXGI_PRESENT_PARAMETERS*)
{
    // The present parameters are ignored.
    return Present(syncInterval, flags);
}

d3d12::Resource* SwapChain::LastPresented() const
{
    // Negative until the first Present, which gives nullptr.
    return lastPresented_ < 0 ? nullptr : buffers_[static_cast<size_t>(lastPresented_)];
}

HRESULT SwapChain::GetBuffer(UINT buffer, REFIID riid, void** surface)
{
    if (surface == nullptr) return DXGI_ERROR_INVALID_CALL;
    *surface = nullptr;
    // The index must be below BufferCount; the caller gets its reference through QueryInterface.
    if (buffer >= buffers_.size()) return DXGI_ERROR_INVALID_CALL;
    return buffers_[buffer]->QueryInterface(riid, surface);
}

// A new factory on each call, as Adapter::GetParent does.
HRESULT SwapChain::GetParent(REFIID riid, void** parent) { return CreateDXGIFactory2(0, riid, parent); }

// The device of a Direct3D 12 swap chain is the command queue it was created on.
HRESULT SwapChain::GetDevice(REFIID riid, void** device) { return queue_->QueryInterface(riid, device); }

HRESULT SwapChain::SetFullscreenState(BOOL fullscreen, IDXGIOutput*)
{
    // Leaving full screen succeeds and changes nothing, since the chain is always windowed.
    if (!fullscreen) return S_OK;
    return NotImplemented("dxgi", "IDXGISwapChain::SetFullscreenState");
}

HRESULT SwapChain::GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target)
{
    if (fullscreen != nullptr) *fullscreen = FALSE;
    if (target != nullptr) *target = nullptr;
    return S_OK;
}

HRESULT SwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc)
{
    if (desc == nullptr) return E_INVALIDARG;
    *desc = {};
    desc->BufferDesc.Width = desc_.Width;
    desc->BufferDesc.Height = desc_.Height;
    desc->BufferDesc.Format = desc_.Format;
    desc->SampleDesc = desc_.SampleDesc;
    desc->BufferUsage = desc_.BufferUsage;
    desc->BufferCount = desc_.BufferCount;
    desc->OutputWindow = window_;
    desc->Windowed = TRUE;
    desc->SwapEffect = desc_.SwapEffect;
    desc->Flags = desc_.Flags;
    return S_OK;
}

HRESULT SwapChain::GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc)
{
    if (desc == nullptr) return E_INVALIDARG;
    *desc = desc_;
    return S_OK;
}

HRESULT SwapChain::GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc)
{
    if (desc == nullptr) return E_INVALIDARG;
    *desc = {};
    desc->Windowed = TRUE;
    return S_OK;
}

HRESULT SwapChain::GetHwnd(HWND* window)
{
    if (window == nullptr) return E_INVALIDARG;
    *window = window_;
    return S_OK;
}

HRESULT SwapChain::GetLastPresentCount(UINT* count)
{
    if (count == nullptr) return E_INVALIDARG;
    *count = presentCount_;
    return S_OK;
}

HRESULT SwapChain::ResizeBuffers(UINT, UINT, UINT, DXGI_FORMAT, UINT)
{
    return NotImplemented("dxgi", "IDXGISwapChain::ResizeBuffers");
}

HRESULT SwapChain::ResizeBuffers1(UINT, UINT, UINT, DXGI_FORMAT, UINT, const UINT*, IUnknown* const*)
{
    return NotImplemented("dxgi", "IDXGISwapChain3::ResizeBuffers1");
}

HRESULT SwapChain::ResizeTarget(const DXGI_MODE_DESC*)
{
    return NotImplemented("dxgi", "IDXGISwapChain::ResizeTarget");
}

HRESULT SwapChain::GetContainingOutput(IDXGIOutput** output)
{
    if (output != nullptr) *output = nullptr;
    return DXGI_ERROR_UNSUPPORTED;
}

HRESULT SwapChain::GetFrameStatistics(DXGI_FRAME_STATISTICS*)
{
    return NotImplemented("dxgi", "IDXGISwapChain::GetFrameStatistics");
}

HRESULT SwapChain::GetCoreWindow(REFIID, void** window)
{
    if (window != nullptr) *window = nullptr;
    return DXGI_ERROR_INVALID_CALL;
}

HRESULT SwapChain::GetRestrictToOutput(IDXGIOutput** output)
{
    if (output != nullptr) *output = nullptr;
    return S_OK;
}

HRESULT SwapChain::GetBackgroundColor(DXGI_RGBA* color)
{
    if (color != nullptr) *color = {0, 0, 0, 1};
    return S_OK;
}

HRESULT SwapChain::SetRotation(DXGI_MODE_ROTATION rotation)
{
    // Identity rotation is accepted and changes nothing; any other rotation is reported as not
    // implemented.
    if (rotation == DXGI_MODE_ROTATION_IDENTITY) return S_OK;
    return NotImplemented("dxgi", "IDXGISwapChain1::SetRotation");
}

HRESULT SwapChain::GetRotation(DXGI_MODE_ROTATION* rotation)
{
    if (rotation != nullptr) *rotation = DXGI_MODE_ROTATION_IDENTITY;
    return S_OK;
}

HRESULT SwapChain::SetSourceSize(UINT, UINT) { return NotImplemented("dxgi", "IDXGISwapChain2::SetSourceSize"); }

HRESULT SwapChain::GetSourceSize(UINT* width, UINT* height)
{
    // SetSourceSize is not implemented, so the source size is always the full buffer size.
    if (width != nullptr) *width = desc_.Width;
    if (height != nullptr) *height = desc_.Height;
    return S_OK;
}

HRESULT SwapChain::GetMaximumFrameLatency(UINT* latency)
{
    if (latency != nullptr) *latency = 1;
    return S_OK;
}

HRESULT SwapChain::SetMatrixTransform(const DXGI_MATRIX_3X2_F*)
{
    return NotImplemented("dxgi", "IDXGISwapChain2::SetMatrixTransform");
}

HRESULT SwapChain::GetMatrixTransform(DXGI_MATRIX_3X2_F*)
{
    return NotImplemented("dxgi", "IDXGISwapChain2::GetMatrixTransform");
}

HRESULT SwapChain::CheckColorSpaceSupport(DXGI_COLOR_SPACE_TYPE colorSpace, UINT* support)
{
    if (support == nullptr) return E_INVALIDARG;
    *support = colorSpace == DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709 ? 1u : 0u;
    return S_OK;
}

HRESULT SwapChain::SetColorSpace1(DXGI_COLOR_SPACE_TYPE colorSpace)
{
    // The one color space CheckColorSpaceSupport reports is accepted and changes nothing; any
    // other is reported as not implemented.
    if (colorSpace == DXGI_COLOR_SPACE_RGB_FULL_G22_NONE_P709) return S_OK;
    return NotImplemented("dxgi", "IDXGISwapChain3::SetColorSpace1");
}

}  // namespace platform::dxgi
