#include "win32/text.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "unimplemented.h"

namespace platform {

std::string WideToUtf8(std::wstring_view text)
{
    std::string result;
    result.reserve(text.size());
    for (wchar_t character : text) {
        auto code = static_cast<char32_t>(character);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        if (code < 0x80) {
            result += static_cast<char>(code);
        } else if (code < 0x800) {
            result += static_cast<char>(0xC0 | (code >> 6));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            result += static_cast<char>(0xE0 | (code >> 12));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            result += static_cast<char>(0xF0 | (code >> 18));
            result += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            result += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            result += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return result;
}

std::wstring Utf8ToWide(const char* text)
{
    std::wstring wide;
    if (text == nullptr) return wide;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0) {
        const unsigned char lead = *bytes;
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t code = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int i = 1; i < length; ++i) {
            if ((bytes[i] & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = (code << 6) | (bytes[i] & 0x3F);
        }
        if (length == 0) {
            wide.push_back(L'\xFFFD');
            ++bytes;
            continue;
        }
        wide.push_back(static_cast<wchar_t>(code));
        bytes += length;
    }
    return wide;
}

}  // namespace platform

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (codePage != CP_UTF8) {
        platform::ReportUnimplemented("win32", "WideCharToMultiByte", "only CP_UTF8 is implemented");
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    // UTF-8 has no default character: Windows refuses one.
    if (wide == nullptr || wideCount == 0 || wideCount < -1 || size < 0 || flags != 0 || defaultChar != nullptr ||
        usedDefaultChar != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t count = wideCount == -1 ? std::wcslen(wide) + 1 : static_cast<size_t>(wideCount);
    const std::string text = platform::WideToUtf8(std::wstring_view(wide, count));
    if (size == 0) return static_cast<int>(text.size());
    if (multiByte == nullptr || text.size() > static_cast<size_t>(size)) {
        SetLastError(multiByte == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), multiByte);
    return static_cast<int>(text.size());
}
