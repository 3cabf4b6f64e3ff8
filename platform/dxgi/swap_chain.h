// IDXGISwapChain3: flip-model back buffers that are our own textures. Present copies the current
// one to the window (stretched to the window's size, through a Vulkan surface) when there is a
// display, and flips the index; headless, the swap chain keeps its images and the last presented
// one can be read back by tests.
#pragma once

#include "dxgi/dxgi_object.h"

#include <vulkan/vulkan.h>

#include <vector>

namespace platform::d3d12 {
class CommandQueue;
class Resource;
}  // namespace platform::d3d12

namespace platform::dxgi {

// Built only through Create, since the constructor and destructor are private. The Vulkan fields
// start as null handles and serve only the window side; the back buffers themselves are the d3d12
// resources in buffers_.
class SwapChain final : public DxgiObject<IDXGISwapChain3> {
public:
    // The result comes back through made, and the HRESULT reports any failure.
    static HRESULT Create(d3d12::CommandQueue* queue, HWND window, const DXGI_SWAP_CHAIN_DESC1& desc, SwapChain** made);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        // Each listed ID is one that IDXGISwapChain3 inherits from, so a caller holding any older
        // swap-chain interface can reach this object.
        return Query(riid, object,
                     {__uuidof(IUnknown), __uuidof(IDXGIObject), __uuidof(IDXGIDeviceSubObject), __uuidof(IDXGISwapChain),
                      __uuidof(IDXGISwapChain1), __uuidof(IDXGISwapChain2), __uuidof(IDXGISwapChain3)});
    }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** parent) override;
    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** device) override;

    HRESULT STDMETHODCALLTYPE Present(UINT syncInterval, UINT flags) override;
    HRESULT STDMETHODCALLTYPE GetBuffer(UINT buffer, REFIID riid, void** surface) override;
    HRESULT STDMETHODCALLTYPE SetFullscreenState(BOOL fullscreen, IDXGIOutput*) override;
    HRESULT STDMETHODCALLTYPE GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_SWAP_CHAIN_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format,
                                            UINT flags) override;
    HRESULT STDMETHODCALLTYPE ResizeTarget(const DXGI_MODE_DESC*) override;
    HRESULT STDMETHODCALLTYPE GetContainingOutput(IDXGIOutput** output) override;
    HRESULT STDMETHODCALLTYPE GetFrameStatistics(DXGI_FRAME_STATISTICS*) override;
    HRESULT STDMETHODCALLTYPE GetLastPresentCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetDesc1(DXGI_SWAP_CHAIN_DESC1* desc) override;
    HRESULT STDMETHODCALLTYPE GetFullscreenDesc(DXGI_SWAP_CHAIN_FULLSCREEN_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE GetHwnd(HWND* window) override;
    HRESULT STDMETHODCALLTYPE GetCoreWindow(REFIID, void**) override;
    HRESULT STDMETHODCALLTYPE Present1(UINT syncInterval, UINT flags, const DXGI_PRESENT_PARAMETERS*) override;
    BOOL STDMETHODCALLTYPE IsTemporaryMonoSupported() override { return FALSE; }
    HRESULT STDMETHODCALLTYPE GetRestrictToOutput(IDXGIOutput** output) override;
    // Accepts any colour, keeps nothing and reports success.
    HRESULT STDMETHODCALLTYPE SetBackgroundColor(const DXGI_RGBA*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetBackgroundColor(DXGI_RGBA* color) override;
    HRESULT STDMETHODCALLTYPE SetRotation(DXGI_MODE_ROTATION rotation) override;
    HRESULT STDMETHODCALLTYPE GetRotation(DXGI_MODE_ROTATION* rotation) override;
    HRESULT STDMETHODCALLTYPE SetSourceSize(UINT, UINT) override;
    HRESULT STDMETHODCALLTYPE GetSourceSize(UINT* width, UINT* height) override;
    // The requested latency is ignored.
    HRESULT STDMETHODCALLTYPE SetMaximumFrameLatency(UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMaximumFrameLatency(UINT* latency) override;
    // Gives callers no handle to wait on.
    HANDLE STDMETHODCALLTYPE GetFrameLatencyWaitableObject() override { return nullptr; }
    HRESULT STDMETHODCALLTYPE SetMatrixTransform(const DXGI_MATRIX_3X2_F*) override;
    HRESULT STDMETHODCALLTYPE GetMatrixTransform(DXGI_MATRIX_3X2_F*) override;
    // Reads current_ without checking it against the number of buffers.
    UINT STDMETHODCALLTYPE GetCurrentBackBufferIndex() override { return current_; }
    HRESULT STDMETHODCALLTYPE CheckColorSpaceSupport(DXGI_COLOR_SPACE_TYPE colorSpace, UINT* support) override;
    HRESULT STDMETHODCALLTYPE SetColorSpace1(DXGI_COLOR_SPACE_TYPE colorSpace) override;
    HRESULT STDMETHODCALLTYPE ResizeBuffers1(UINT, UINT, UINT, DXGI_FORMAT, UINT, const UINT*, IUnknown* const*) override;

    // The back buffer Present showed last; nullptr before the first Present.
    d3d12::Resource* LastPresented() const;

private:
    // Callers cannot make or delete one directly.
    SwapChain() = default;
    ~SwapChain() override;
    HRESULT MakeBuffers();
    bool MakeSurface();
    bool MakeVulkanSwapchain();
    void DestroyVulkanSwapchain();
    // Puts the given back buffer on the window through the Vulkan swapchain, stretched to the
    // window's size.
    void ShowOnWindow(d3d12::Resource* image);

    d3d12::CommandQueue* queue_ = nullptr;  // held
    HWND window_ = 0;
    DXGI_SWAP_CHAIN_DESC1 desc_{};
    std::vector<d3d12::Resource*> buffers_;  // held
    // Index into buffers_ of the back buffer that GetCurrentBackBufferIndex reports.
    UINT current_ = 0;
    // Stays -1 until the first Present, which is when LastPresented stops returning nullptr.
    int lastPresented_ = -1;
    UINT presentCount_ = 0;

    // The window side, when there is a display.
    VkSurfaceKHR surface_ = VK_NULL_HANDLE;
    VkSwapchainKHR swapchain_ = VK_NULL_HANDLE;
    VkFormat swapchainFormat_ = VK_FORMAT_UNDEFINED;
    VkExtent2D swapchainExtent_{};
    // The images the Vulkan swapchain owns, as opposed to the back buffers in buffers_.
    std::vector<VkImage> swapchainImages_;
    std::vector<VkSemaphore> rendered_;  // one per swap-chain image: reused when the image comes back
    // The per-frame set: a semaphore, a command buffer and a serial, kept apart from the per-image
    // semaphores in rendered_.
    struct Frame {
        VkSemaphore acquired = VK_NULL_HANDLE;
        VkCommandBuffer commands = VK_NULL_HANDLE;
        uint64_t serial = 0;
    };
    std::vector<Frame> frames_;
    size_t nextFrame_ = 0;
    // The command buffers in frames_ are of the VkCommandBuffer type allocated from a
    // VkCommandPool such as this one.
    VkCommandPool pool_ = VK_NULL_HANDLE;
    bool stale_ = false;
};

}  // namespace platform::dxgi
