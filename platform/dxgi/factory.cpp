/*
 * Implements the DXGI factory and the CreateDXGIFactory entry points. Every adapter request goes
 * through AdapterAt, which hands out a new Adapter for index 0, and only when the shared Vulkan
 * context exists. Swap chains are made only for windows, from a Direct3D 12 command queue, by
 * SwapChain::Create. The remaining creation and registration calls report NotImplemented, and the
 * factory keeps only the window given to MakeWindowAssociation.
 */
#include "dxgi/factory.h"

#include "d3d12/command_queue.h"
#include "d3d12/device.h"
#include "d3d12/vulkan_context.h"
#include "dxgi/adapter.h"
#include "dxgi/swap_chain.h"
#include "unimplemented.h"

namespace platform::dxgi {
namespace {

// Index 0 is the only adapter. Any other index, or no Vulkan device, gives DXGI_ERROR_NOT_FOUND
// with the out pointer cleared, which ends the usual enumeration loop after one adapter.
HRESULT AdapterAt(UINT index, REFIID riid, void** adapter)
{
    if (adapter == nullptr) return E_INVALIDARG;
    *adapter = nullptr;
    if (index != 0 || d3d12::VulkanContext::Get() == nullptr) return DXGI_ERROR_NOT_FOUND;
    auto* made = new Adapter();
    // The caller's pointer carries the reference that QueryInterface adds; the Release gives up
    // the one this function holds.
    const HRESULT result = made->QueryInterface(riid, adapter);
    made->Release();
    return result;
}

}  // namespace

HRESULT Factory::GetParent(REFIID, void** parent)
{
    if (parent != nullptr) *parent = nullptr;
    return E_NOINTERFACE;
}

HRESULT Factory::EnumAdapters(UINT index, IDXGIAdapter** adapter)
{
    return AdapterAt(index, __uuidof(IDXGIAdapter), reinterpret_cast<void**>(adapter));
}

HRESULT Factory::EnumAdapters1(UINT index, IDXGIAdapter1** adapter)
{
    return AdapterAt(index, __uuidof(IDXGIAdapter1), reinterpret_cast<void**>(adapter));
}

HRESULT Factory::EnumAdapterByGpuPreference(UINT index, DXGI_GPU_PREFERENCE, REFIID riid, void** adapter)
{
    // The GPU preference is ignored because there is only one adapter to order.
    return AdapterAt(index, riid, adapter);
}

HRESULT Factory::EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter)
{
    // Only the LUID this program gives its adapter matches, and both halves must be equal.
    const LUID ours = d3d12::AdapterLuid();
    if (luid.LowPart != ours.LowPart || luid.HighPart != ours.HighPart) {
        if (adapter != nullptr) *adapter = nullptr;
        return DXGI_ERROR_NOT_FOUND;
    }
    return AdapterAt(0, riid, adapter);
}

HRESULT Factory::EnumWarpAdapter(REFIID, void** adapter)
{
    if (adapter != nullptr) *adapter = nullptr;
    return NotImplemented("dxgi", "IDXGIFactory4::EnumWarpAdapter");
}

// Alt+Enter toggles nothing here: the swap chain is always windowed.
HRESULT Factory::MakeWindowAssociation(HWND window, UINT flags)
{
    // Flags outside DXGI_MWA_VALID are refused. Valid ones are accepted but change nothing; only
    // the window is remembered.
    if ((flags & ~DXGI_MWA_VALID) != 0) return DXGI_ERROR_INVALID_CALL;
    associated_ = window;
    return S_OK;
}

HRESULT Factory::GetWindowAssociation(HWND* window)
{
    if (window == nullptr) return DXGI_ERROR_INVALID_CALL;
    *window = associated_;
    return S_OK;
}

HRESULT Factory::CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                        const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreenDesc, IDXGIOutput*,
                                        IDXGISwapChain1** swapChain)
{
    constexpr const char* kCall = "IDXGIFactory2::CreateSwapChainForHwnd";
    // The output is cleared only after it is known to be writable, so every later failure leaves
    // the caller a null swap chain.
    if (swapChain == nullptr || desc == nullptr || device == nullptr) return DXGI_ERROR_INVALID_CALL;
    *swapChain = nullptr;
    // A missing fullscreen description counts as windowed; only an explicit non-windowed one is
    // refused.
    if (fullscreenDesc != nullptr && !fullscreenDesc->Windowed) {
        return NotImplemented("dxgi", "IDXGIFactory2::CreateSwapChainForHwnd in full screen");
    }
    // Direct3D 12 swap chains are made on the command queue that presents.
    ID3D12CommandQueue* queue = nullptr;
    if (FAILED(device->QueryInterface(__uuidof(ID3D12CommandQueue), reinterpret_cast<void**>(&queue)))) {
        return InvalidArgument("dxgi", kCall, "the first argument must be a Direct3D 12 command queue");
    }
    SwapChain* made = nullptr;
    // SwapChain::Create takes its own reference on the queue, so the reference from QueryInterface
    // is released here whether or not creation succeeded.
    const HRESULT result = SwapChain::Create(static_cast<d3d12::CommandQueue*>(queue), window, *desc, &made);
    queue->Release();
    if (FAILED(result)) return result;
    *swapChain = made;
    return S_OK;
}

HRESULT Factory::CreateSwapChain(IUnknown*, DXGI_SWAP_CHAIN_DESC*, IDXGISwapChain**)
{
    return NotImplemented("dxgi", "IDXGIFactory::CreateSwapChain");
}

HRESULT Factory::CreateSoftwareAdapter(HMODULE, IDXGIAdapter**)
{
    return NotImplemented("dxgi", "IDXGIFactory::CreateSoftwareAdapter");
}

HRESULT Factory::CreateSwapChainForCoreWindow(IUnknown*, IUnknown*, const DXGI_SWAP_CHAIN_DESC1*, IDXGIOutput*,
                                              IDXGISwapChain1**)
{
    return NotImplemented("dxgi", "IDXGIFactory2::CreateSwapChainForCoreWindow");
}

HRESULT Factory::CreateSwapChainForComposition(IUnknown*, const DXGI_SWAP_CHAIN_DESC1*, IDXGIOutput*, IDXGISwapChain1**)
{
    return NotImplemented("dxgi", "IDXGIFactory2::CreateSwapChainForComposition");
}

HRESULT Factory::GetSharedResourceAdapterLuid(HANDLE, LUID*)
{
    return NotImplemented("dxgi", "IDXGIFactory2::GetSharedResourceAdapterLuid");
}

HRESULT Factory::RegisterStereoStatusWindow(HWND, UINT, DWORD*)
{
    return NotImplemented("dxgi", "IDXGIFactory2::RegisterStereoStatusWindow");
}

HRESULT Factory::RegisterStereoStatusEvent(HANDLE, DWORD*)
{
    return NotImplemented("dxgi", "IDXGIFactory2::RegisterStereoStatusEvent");
}

HRESULT Factory::RegisterOcclusionStatusWindow(HWND, UINT, DWORD*)
{
    return NotImplemented("dxgi", "IDXGIFactory2::RegisterOcclusionStatusWindow");
}

HRESULT Factory::RegisterOcclusionStatusEvent(HANDLE, DWORD*)
{
    return NotImplemented("dxgi", "IDXGIFactory2::RegisterOcclusionStatusEvent");
}

HRESULT Factory::CheckFeatureSupport(DXGI_FEATURE feature, void* data, UINT size)
{
    // Tearing is reported as unsupported, which matches the FIFO-only presentation of the swap
    // chain. Any other feature, null data or a size other than sizeof(BOOL) is an invalid call.
    if (feature == DXGI_FEATURE_PRESENT_ALLOW_TEARING && data != nullptr && size == sizeof(BOOL)) {
        *static_cast<BOOL*>(data) = FALSE;
        return S_OK;
    }
    return DXGI_ERROR_INVALID_CALL;
}

}  // namespace platform::dxgi

HRESULT WINAPI CreateDXGIFactory2(UINT, REFIID riid, void** factory)
{
    // The flags are ignored. Each call makes a new, independent factory, so window associations
    // are not shared between factories.
    if (factory == nullptr) return E_INVALIDARG;
    auto* made = new platform::dxgi::Factory();
    const HRESULT result = made->QueryInterface(riid, factory);
    made->Release();
    return result;
}

HRESULT WINAPI CreateDXGIFactory1(REFIID riid, void** factory) { return CreateDXGIFactory2(0, riid, factory); }

HRESULT WINAPI CreateDXGIFactory(REFIID riid, void** factory) { return CreateDXGIFactory2(0, riid, factory); }
