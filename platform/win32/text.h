// Text conversions between the program's wide strings (UTF-32 wchar_t here) and the UTF-8 that
// Linux, SDL and the terminal use.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Invalid code points (surrogates, values above U+10FFFF) become U+FFFD.
std::string WideToUtf8(std::wstring_view text);
// Invalid bytes become U+FFFD; null gives the empty string.
std::wstring Utf8ToWide(const char* text);

}  // namespace platform
