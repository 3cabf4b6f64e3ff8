/*
 * Writes the one stderr line for an unsupported call; %.*s with each size prints views that need
 * no terminating null.
 */
#include "win32/unsupported.h"

#include <cstdio>

namespace platform {

void ReportUnsupported(std::string_view call, std::string_view what)
{
    std::fprintf(stderr, "%.*s: %.*s is not supported by the Win32 stand-in\n", static_cast<int>(call.size()),
                 call.data(), static_cast<int>(what.size()), what.data());
}

}  // namespace platform
