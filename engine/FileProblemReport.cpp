#include "engine/FileProblemReport.h"

#include <unordered_map>

#include "engine/HrException.h"

namespace {

struct FailureWords {
    HRESULT result;
    const char* words;
};

// What the file readers fail with (Win32 errors, the image decoder's "no decoder knows it", the
// shader compiler's D3DERR_INVALIDCALL for bytes that are no shader) and what a user makes of each.
constexpr FailureWords kFailureWords[] = {
    {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), "no such file"},
    {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "no such file"},
    {HRESULT_FROM_WIN32(ERROR_HANDLE_EOF), "cut short"},
    {HRESULT_FROM_WIN32(ERROR_INVALID_DATA), "invalid data"},
    {HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED), "unsupported format"},
    {HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES), "too many open files"},
    {HRESULT_FROM_WIN32(ERROR_READ_FAULT), "read error"},
    {static_cast<HRESULT>(0x88982F50u), "unknown image format"},
    {static_cast<HRESULT>(0x8876086Cu), "not a shader object"},
    {E_OUTOFMEMORY, "out of memory"},
    {E_FAIL, "damaged"},
};

bool IsDirectory(const wchar_t* path)
{
    const DWORD attributes = path != nullptr ? GetFileAttributesW(path) : INVALID_FILE_ATTRIBUTES;
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// By file and what was done with it ("<what>\n<path>"), the reason said last.
std::unordered_map<std::wstring, std::string>& ReasonsSaid()
{
    static std::unordered_map<std::wstring, std::string> said;
    return said;
}

}  // namespace

std::string DescribeFileFailure(HRESULT result, const wchar_t* path)
{
    // Windows refuses to open a directory as a file the same way as a file it may not read.
    if (result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED))
        return IsDirectory(path) ? "is a directory" : "permission denied";
    for (const FailureWords& entry : kFailureWords) {
        if (entry.result == result) return entry.words;
    }
    return HrException(result).what();
}

std::string PathText(const wchar_t* path)
{
    if (path == nullptr) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, path, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminator
    return text;
}

void ReportFileProblem(const char* what, const wchar_t* path, const std::string& reason)
{
    const std::string whatText(what != nullptr ? what : "");
    std::wstring key(whatText.begin(), whatText.end());
    key += L'\n';
    if (path != nullptr) key += path;
    const auto [said, isNew] = ReasonsSaid().try_emplace(std::move(key), reason);
    if (!isNew) {
        if (said->second == reason) return;
        said->second = reason;
    }
    OutputDebugStringA((whatText + " " + PathText(path) + ": " + reason + "\n").c_str());
}

void ForgetReportedFileProblems() { ReasonsSaid().clear(); }
