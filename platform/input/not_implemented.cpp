/*
 * Reports an input-layer call, or one of its arguments, as unsupported by printing a line to
 * stderr and returning E_NOTIMPL.
 */
#include "input/not_implemented.h"

#include <cstdio>

namespace platform::input {

HRESULT NotImplemented(const char* call, const char* what)
{
    if (what != nullptr) {
        std::fprintf(stderr, "%s: %s is not implemented here\n", call, what);
    } else {
        std::fprintf(stderr, "%s is not implemented here\n", call);
    }
    return E_NOTIMPL;
}

}  // namespace platform::input
