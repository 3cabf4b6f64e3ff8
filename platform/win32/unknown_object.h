// IUnknown for every COM object the stand-ins hand out: a reference count that starts at one and
// deletes the object at zero, and interface queries that answer with the object itself.
#pragma once

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>

namespace platform {

template <class Interface>
class UnknownObject : public Interface {
public:
    UnknownObject() = default;
    UnknownObject(const UnknownObject&) = delete;
    UnknownObject& operator=(const UnknownObject&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~UnknownObject() = default;

    // Hands out this object (with a new reference) when it answers to the interface asked for.
    HRESULT Query(void** object, bool answers)
    {
        if (object == nullptr) return E_POINTER;
        if (!answers) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *object = static_cast<Interface*>(this);
        return S_OK;
    }
    // Answers for the interfaces listed (the object's interface and its bases).
    HRESULT Query(REFIID riid, void** object, std::initializer_list<GUID> interfaces)
    {
        return Query(object, std::find(interfaces.begin(), interfaces.end(), riid) != interfaces.end());
    }

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace platform
