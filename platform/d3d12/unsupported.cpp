/*
 * Each helper prints one stderr line naming the call, plus the reason where one is given. Two of
 * them also return the HRESULT for the caller to hand back: E_NOTIMPL or E_INVALIDARG.
 */
#include "d3d12/unsupported.h"

#include <cstdio>

namespace platform::d3d12 {

HRESULT NotImplemented(const char* call)
{
    std::fprintf(stderr, "d3d12: %s is not implemented\n", call);
    return E_NOTIMPL;
}

HRESULT InvalidArgument(const char* call, const char* why)
{
    std::fprintf(stderr, "d3d12: %s: %s\n", call, why);
    return E_INVALIDARG;
}

void ReportUnsupported(const char* call, const char* why)
{
    std::fprintf(stderr, "d3d12: %s: %s\n", call, why);
}

}  // namespace platform::d3d12
