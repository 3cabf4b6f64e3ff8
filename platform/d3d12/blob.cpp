/*
 * Builds ID3DBlob objects over a heap copy of the caller's bytes. CreateBlob allocates a
 * zero-filled buffer of at least one byte and copies the data in when there is any. It then hands
 * the buffer to a Blob, which keeps its pointer and size. CreateTextBlob reuses CreateBlob with
 * one extra byte, so the zero fill supplies the terminating NUL before the text is copied over it.
 */
#include "d3d12/blob.h"

#include "win32/unknown_object.h"

#include <cstring>
#include <memory>
#include <new>

namespace platform::d3d12 {
namespace {

class Blob final : public UnknownObject<ID3DBlob> {
public:
    Blob(std::unique_ptr<unsigned char[]> bytes, SIZE_T size) : bytes_(std::move(bytes)), size_(size) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        return Query(riid, object, {IID_IUnknown, IID_ID3D10Blob});
    }

    LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes_.get(); }
    SIZE_T STDMETHODCALLTYPE GetBufferSize() override { return size_; }

private:
    ~Blob() override = default;

    std::unique_ptr<unsigned char[]> bytes_;
    SIZE_T size_;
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
    // One byte beyond the text stays zero: "abc" gets a 4-byte buffer, the copy fills bytes 0 to 2
    // and byte 3 remains NUL.
    HRESULT result = CreateBlob(nullptr, text.size() + 1, blob);
    if (SUCCEEDED(result) && !text.empty()) std::memcpy((*blob)->GetBufferPointer(), text.data(), text.size());
    return result;
}

}  // namespace platform::d3d12
