// Text conversions between the program's wide strings (UTF-32 wchar_t here) and the UTF-8 that
// Linux, SDL and the terminal use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Text for people. Invalid code points (surrogates, values above U+10FFFF) become U+FFFD, as
// Windows writes them in UTF-8.
std::string WideToUtf8(std::wstring_view text);
// Invalid bytes become U+FFFD; null gives the empty string.
std::wstring Utf8ToWide(const char* text);

// Names in the file system, which on Linux are any bytes. A byte that is not part of valid UTF-8
// becomes the lone surrogate U+DC80..U+DCFF and turns back into the same byte, so that every name
// goes through the wide Win32 calls and back unchanged.
std::wstring FileNameToWide(std::string_view name);
// Nothing when the name holds a code point that stands for no byte: another surrogate or a value
// above U+10FFFF.
std::optional<std::string> WideToFileName(std::wstring_view name);

}  // namespace platform
