#include "d3d12/blob.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

namespace platform::d3d12 {
namespace {

class Blob final : public ID3DBlob {
public:
    Blob(std::unique_ptr<unsigned char[]> bytes, SIZE_T size) : bytes_(std::move(bytes)), size_(size) {}
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (InlineIsEqualGUID(riid, IID_IUnknown) || InlineIsEqualGUID(riid, IID_ID3D10Blob)) {
            *object = static_cast<ID3DBlob*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes_.get(); }
    SIZE_T STDMETHODCALLTYPE GetBufferSize() override { return size_; }

private:
    ~Blob() = default;

    std::unique_ptr<unsigned char[]> bytes_;
    SIZE_T size_;
    std::atomic<ULONG> references_{1};
};

}  // namespace

HRESULT CreateBlob(const void* data, SIZE_T size, ID3DBlob** blob)
{
    if (blob == nullptr) return E_POINTER;
    *blob = nullptr;
    // An empty blob still has a valid pointer, so callers that never look at the size do not
    // read through null.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size == 0 ? 1 : size]());
    if (!bytes) return E_OUTOFMEMORY;
    if (data != nullptr && size != 0) std::memcpy(bytes.get(), data, size);
    Blob* made = new (std::nothrow) Blob(std::move(bytes), size);
    if (made == nullptr) return E_OUTOFMEMORY;
    *blob = made;
    return S_OK;
}

HRESULT CreateTextBlob(std::string_view text, ID3DBlob** blob)
{
    HRESULT result = CreateBlob(nullptr, text.size() + 1, blob);
    if (SUCCEEDED(result) && !text.empty()) std::memcpy((*blob)->GetBufferPointer(), text.data(), text.size());
    return result;
}

}  // namespace platform::d3d12
