// IDXGIAdapter1: the Vulkan device, reported as a hardware adapter (lavapipe renders on the CPU,
// but it is the only device here and the program skips software adapters).
#pragma once

#include "dxgi/dxgi_object.h"

namespace platform::dxgi {

class Adapter final : public DxgiObject<IDXGIAdapter1> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return Query(riid, object,
                     {__uuidof(IUnknown), __uuidof(IDXGIObject), __uuidof(IDXGIAdapter), __uuidof(IDXGIAdapter1)});
    }
    HRESULT STDMETHODCALLTYPE GetParent(REFIID riid, void** parent) override;
    HRESULT STDMETHODCALLTYPE EnumOutputs(UINT output, IDXGIOutput** outputs) override;
    HRESULT STDMETHODCALLTYPE GetDesc(DXGI_ADAPTER_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE CheckInterfaceSupport(REFGUID, LARGE_INTEGER*) override { return DXGI_ERROR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetDesc1(DXGI_ADAPTER_DESC1* desc) override;
};

}  // namespace platform::dxgi
