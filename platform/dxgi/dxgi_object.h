// Reference counting, interface queries and the IDXGIObject basics shared by the DXGI objects.
#pragma once

#include <dxgi1_6.h>

#include <atomic>
#include <initializer_list>

namespace platform::dxgi {

template <class Interface>
class DxgiObject : public Interface {
public:
    DxgiObject() = default;
    DxgiObject(const DxgiObject&) = delete;
    DxgiObject& operator=(const DxgiObject&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT* size, void*) override
    {
        if (size != nullptr) *size = 0;
        return DXGI_ERROR_NOT_FOUND;
    }

protected:
    virtual ~DxgiObject() = default;

    // Answers for the interfaces listed (the object's interface and its bases).
    HRESULT Query(REFIID riid, void** object, std::initializer_list<GUID> interfaces)
    {
        if (object == nullptr) return E_POINTER;
        for (const GUID& id : interfaces) {
            if (riid == id) {
                AddRef();
                *object = static_cast<Interface*>(this);
                return S_OK;
            }
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace platform::dxgi
