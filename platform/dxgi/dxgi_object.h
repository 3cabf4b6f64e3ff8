// The IDXGIObject basics shared by the DXGI objects.
#pragma once

#include "win32/unknown_object.h"

#include <dxgi1_6.h>

namespace platform::dxgi {

// Private data is accepted and dropped: both setters report success without storing anything, and
// GetPrivateData always answers that no data is stored.
template <class Interface>
class DxgiObject : public UnknownObject<Interface> {
public:
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT* size, void*) override
    {
        // The size is reported as zero for any key.
        if (size != nullptr) *size = 0;
        return DXGI_ERROR_NOT_FOUND;
    }
};

}  // namespace platform::dxgi
