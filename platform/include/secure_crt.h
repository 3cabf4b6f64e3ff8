// The bounded formatting functions of the Microsoft C runtime. A text that does not fit leaves an
// empty string, returns -1 and says so on stderr (that runtime stops the program instead).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cwchar>

int vsprintf_s(char* buffer, size_t size, const char* format, va_list arguments);
int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list arguments);

__attribute__((format(printf, 3, 4))) int sprintf_s(char* buffer, size_t size, const char* format, ...);
int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...);

template <size_t N, typename... Arguments>
int sprintf_s(char (&buffer)[N], const char* format, Arguments... arguments)
{
    return sprintf_s(buffer, N, format, arguments...);
}

template <size_t N, typename... Arguments>
int swprintf_s(wchar_t (&buffer)[N], const wchar_t* format, Arguments... arguments)
{
    return swprintf_s(buffer, N, format, arguments...);
}
