// IDXGIFactory6: enumerates the one adapter and makes swap chains for windows.
#pragma once

#include "dxgi/dxgi_object.h"

namespace platform::dxgi {

// IDXGIFactory6 derives from each earlier factory interface, so this one object serves all of
// them. Its only state is the associated window.
class Factory final : public DxgiObject<IDXGIFactory6> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        // Every interface up to IDXGIFactory6 is listed because the class implements them all
        // through inheritance.
        return Query(riid, object,
                     {__uuidof(IUnknown), __uuidof(IDXGIObject), __uuidof(IDXGIFactory), __uuidof(IDXGIFactory1),
                      __uuidof(IDXGIFactory2), __uuidof(IDXGIFactory3), __uuidof(IDXGIFactory4),
                      __uuidof(IDXGIFactory5), __uuidof(IDXGIFactory6)});
    }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID, void** parent) override;

    HRESULT STDMETHODCALLTYPE EnumAdapters(UINT index, IDXGIAdapter** adapter) override;
    HRESULT STDMETHODCALLTYPE MakeWindowAssociation(HWND window, UINT flags) override;
    HRESULT STDMETHODCALLTYPE GetWindowAssociation(HWND* window) override;
    HRESULT STDMETHODCALLTYPE CreateSwapChain(IUnknown*, DXGI_SWAP_CHAIN_DESC*, IDXGISwapChain**) override;
    HRESULT STDMETHODCALLTYPE CreateSoftwareAdapter(HMODULE, IDXGIAdapter**) override;
    HRESULT STDMETHODCALLTYPE EnumAdapters1(UINT index, IDXGIAdapter1** adapter) override;
    // The adapter set never changes while the program runs, so a factory is never out of date.
    BOOL STDMETHODCALLTYPE IsCurrent() override { return TRUE; }
    // Stereo is off, which matches the swap chain's refusal of Stereo descriptions.
    BOOL STDMETHODCALLTYPE IsWindowedStereoEnabled() override { return FALSE; }
    // This is the only swap chain creation path that works, and it requires the device argument to
    // be an ID3D12CommandQueue.
    HRESULT STDMETHODCALLTYPE CreateSwapChainForHwnd(IUnknown* device, HWND window, const DXGI_SWAP_CHAIN_DESC1* desc,
                                                     const DXGI_SWAP_CHAIN_FULLSCREEN_DESC* fullscreenDesc,
                                                     IDXGIOutput* restrictToOutput, IDXGISwapChain1** swapChain) override;
    HRESULT STDMETHODCALLTYPE CreateSwapChainForCoreWindow(IUnknown*, IUnknown*, const DXGI_SWAP_CHAIN_DESC1*,
                                                           IDXGIOutput*, IDXGISwapChain1**) override;
    HRESULT STDMETHODCALLTYPE GetSharedResourceAdapterLuid(HANDLE, LUID*) override;
    HRESULT STDMETHODCALLTYPE RegisterStereoStatusWindow(HWND, UINT, DWORD*) override;
    HRESULT STDMETHODCALLTYPE RegisterStereoStatusEvent(HANDLE, DWORD*) override;
    // The Register calls never hand out cookies, so both Unregister calls have nothing to undo.
    void STDMETHODCALLTYPE UnregisterStereoStatus(DWORD) override {}
    HRESULT STDMETHODCALLTYPE RegisterOcclusionStatusWindow(HWND, UINT, DWORD*) override;
    HRESULT STDMETHODCALLTYPE RegisterOcclusionStatusEvent(HANDLE, DWORD*) override;
    void STDMETHODCALLTYPE UnregisterOcclusionStatus(DWORD) override {}
    HRESULT STDMETHODCALLTYPE CreateSwapChainForComposition(IUnknown*, const DXGI_SWAP_CHAIN_DESC1*, IDXGIOutput*,
                                                            IDXGISwapChain1**) override;
    // CreateDXGIFactory2 ignores its flags, so no creation flags are ever recorded.
    UINT STDMETHODCALLTYPE GetCreationFlags() override { return 0; }
    HRESULT STDMETHODCALLTYPE EnumAdapterByLuid(LUID luid, REFIID riid, void** adapter) override;
    // Always fails, because there is no WARP adapter.
    HRESULT STDMETHODCALLTYPE EnumWarpAdapter(REFIID, void** adapter) override;
    HRESULT STDMETHODCALLTYPE CheckFeatureSupport(DXGI_FEATURE feature, void* data, UINT size) override;
    HRESULT STDMETHODCALLTYPE EnumAdapterByGpuPreference(UINT index, DXGI_GPU_PREFERENCE preference, REFIID riid,
                                                         void** adapter) override;

private:
    // Set by MakeWindowAssociation and returned by GetWindowAssociation; zero until it is set, and
    // separate for each factory.
    HWND associated_ = 0;
};

}  // namespace platform::dxgi
