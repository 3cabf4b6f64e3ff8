/*
 * Opens a file for sequential reading, checks that its size fits in 32 bits, and reads it in one
 * call into a malloc'd buffer for the caller. Every failure throws through GiveUp, with a message
 * built from the path. The handle and the buffer sit in unique_ptrs with custom deleters, so a
 * throw releases both. On success only the buffer is handed on.
 */
#include "engine/ReadWholeFile.h"

#include "engine/FileProblemReport.h"
#include "engine/UnknownException.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct HandleCloser {
    void operator()(void* handle) const { CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

struct BufferFree {
    void operator()(uint8_t* buffer) const { std::free(buffer); }
};
using Buffer = std::unique_ptr<uint8_t, BufferFree>;

// Gives up on the file: "<doing> <path> (<reason>)" follows the exception's standard text.
[[noreturn]] void GiveUp(const char* doing, const wchar_t* fileName, const std::string& reason)
{
    throw UnknownException(std::string(doing) + " " + PathText(fileName) + " (" + reason + ")");
}

[[noreturn]] void GiveUpOnLastError(const char* doing, const wchar_t* fileName)
{
    // GetLastError is read straight after the failing call, before another call can replace the
    // error.
    GiveUp(doing, fileName, DescribeFileFailure(HRESULT_FROM_WIN32(GetLastError()), fileName));
}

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
    if (opened == INVALID_HANDLE_VALUE) GiveUpOnLastError("cannot open", fileName);
    // Wrapped only after the check: INVALID_HANDLE_VALUE is not null, so a FileHandle holding it
    // would pass it to CloseHandle.
    const FileHandle file(opened);

    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof(info)))
        GiveUpOnLastError("cannot read", fileName);
    // EndOfFile is 64-bit. A non-zero high half means 4 GiB or more, which neither UINT nor a
    // single ReadFile length can carry. For example, a 5 GiB file has HighPart 1.
    if (info.EndOfFile.u.HighPart != 0) GiveUp("cannot read", fileName, "4 GiB or more");
    const UINT length = info.EndOfFile.u.LowPart;

    // A failed allocation makes the read fail: ReadFile refuses a null buffer.
    Buffer buffer(static_cast<uint8_t*>(std::malloc(length)));
    DWORD bytesRead = 0;
    if (!ReadFile(file.get(), buffer.get(), length, &bytesRead, nullptr)) GiveUpOnLastError("cannot read", fileName);
    // A file cut short while it was read would hand on uninitialised bytes.
    if (bytesRead != length) GiveUp("cannot read", fileName, "cut short");

    *data = buffer.release();
    *size = length;
    return S_OK;
}
