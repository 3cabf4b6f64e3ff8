#include "engine/ReadWholeFile.h"

#include "engine/UnknownException.h"

#include <cstdlib>
#include <memory>

namespace {

struct HandleCloser {
    void operator()(void* handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

struct BufferFree {
    void operator()(uint8_t* buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<uint8_t, BufferFree>;

}  // namespace

HRESULT ReadWholeFile(const wchar_t* fileName, uint8_t** data, UINT* size)
{
    CREATEFILE2_EXTENDED_PARAMETERS parameters{};
    parameters.dwSize = sizeof(parameters);
    parameters.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
    parameters.dwFileFlags = FILE_FLAG_SEQUENTIAL_SCAN;
    parameters.dwSecurityQosFlags = 0;
    parameters.lpSecurityAttributes = nullptr;
    parameters.hTemplateFile = nullptr;
    HANDLE opened = CreateFile2(fileName, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, &parameters);
    if (opened == INVALID_HANDLE_VALUE) throw UnknownException();
    const FileHandle file(opened);

    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof(info))) throw UnknownException();
    if (info.EndOfFile.u.HighPart != 0) throw UnknownException();
    const UINT length = info.EndOfFile.u.LowPart;

    // A failed allocation makes the read fail: ReadFile refuses a null buffer.
    Buffer buffer(static_cast<uint8_t*>(std::malloc(length)));
    DWORD bytesRead = 0;
    if (!ReadFile(file.get(), buffer.get(), length, &bytesRead, nullptr)) throw UnknownException();
    // A file cut short while it was read would hand on uninitialised bytes.
    if (bytesRead != length) throw UnknownException();

    *data = buffer.release();
    *size = length;
    return S_OK;
}
