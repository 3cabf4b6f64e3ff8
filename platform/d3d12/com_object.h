// Interface queries and the ID3D12Object/ID3D12DeviceChild basics shared by every Direct3D 12
// object of the stand-in.
#pragma once

#include "win32/unknown_object.h"

#include <d3d12.h>

#include <string>
#include <type_traits>

namespace platform::d3d12 {

class Device;

// Answers QueryInterface for IUnknown, ID3D12Object and Interface itself, plus whatever a derived
// class's Answers adds, and keeps nothing of the private-data calls but the debug name.
template <class Interface>
class ComObject : public UnknownObject<Interface> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return this->Query(object, riid == __uuidof(IUnknown) || riid == __uuidof(ID3D12Object) ||
                                       riid == __uuidof(Interface) || Answers(riid));
    }

    // No private data is stored: lookups report size 0 and DXGI_ERROR_NOT_FOUND, and the two
    // setters below accept and discard what they are given.
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT* size, void*) override
    {
        if (size != nullptr) *size = 0;
        return DXGI_ERROR_NOT_FOUND;
    }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetName(LPCWSTR name) override
    {
        // A null name is kept as the empty string, so Name() always has a string to return.
        name_ = name != nullptr ? name : L"";
        return S_OK;
    }

    const std::wstring& Name() const { return name_; }

protected:
    // Further interfaces the object answers to (base interfaces of Interface).
    virtual bool Answers(REFIID) const { return false; }

private:
    std::wstring name_;
};

// Objects made by a device keep it alive, as on Windows.
template <class Interface>
class DeviceChild : public ComObject<Interface> {
public:
    explicit DeviceChild(Device* device);

    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** device) override;

    Device* OwningDevice() const { return device_; }

protected:
    ~DeviceChild() override;
    // ID3D12Pageable and ID3D12CommandList are answered only when Interface derives from them,
    // decided at compile time, so an allocator answers Pageable and a list answers CommandList,
    // never the reverse.
    bool Answers(REFIID riid) const override
    {
        if (riid == __uuidof(ID3D12DeviceChild)) return true;
        if constexpr (std::is_base_of_v<ID3D12Pageable, Interface>) {
            if (riid == __uuidof(ID3D12Pageable)) return true;
        }
        if constexpr (std::is_base_of_v<ID3D12CommandList, Interface>) {
            if (riid == __uuidof(ID3D12CommandList)) return true;
        }
        return false;
    }

private:
    Device* device_;
};

}  // namespace platform::d3d12
