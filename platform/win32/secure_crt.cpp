/*
 * Provides sprintf_s and swprintf_s with bounds checks, built on the C library's vsnprintf and
 * vswprintf. The variadic forms collect their arguments and forward them to the va_list forms. A
 * failure is reported on stderr and returned as -1, leaving an empty string in any buffer that can
 * hold one.
 */
#include <windows.h>

#include <cstdio>

namespace {

int Overflow(const char* function, char* buffer, size_t size)
{
    std::fprintf(stderr, "%s: the formatted text does not fit in %zu characters\n", function, size);
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return -1;
}

}  // namespace

int vsprintf_s(char* buffer, size_t size, const char* format, va_list arguments)
{
    if (buffer == nullptr || size == 0 || format == nullptr) return Overflow("sprintf_s", buffer, size);
    const int length = std::vsnprintf(buffer, size, format, arguments);
    // vsnprintf returns the length the full text would need, so a length equal to size means the
    // terminator did not fit: "hello" with size 5 gives 5, and the call fails.
    if (length < 0 || static_cast<size_t>(length) >= size) return Overflow("sprintf_s", buffer, size);
    return length;
}

int vswprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, va_list arguments)
{
    if (buffer == nullptr || size == 0 || format == nullptr) {
        std::fprintf(stderr, "swprintf_s: no buffer or no format\n");
        return -1;
    }
    // vswprintf already fails (-1) when the text does not fit.
    const int length = std::vswprintf(buffer, size, format, arguments);
    if (length < 0) {
        std::fprintf(stderr, "swprintf_s: the formatted text does not fit in %zu characters\n", size);
        // The buffer was checked to be non-null with size > 0 above, so clearing its first
        // character is within bounds.
        buffer[0] = L'\0';
        return -1;
    }
    return length;
}

int sprintf_s(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = vsprintf_s(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

int swprintf_s(wchar_t* buffer, size_t size, const wchar_t* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int length = vswprintf_s(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}
