#include "unimplemented.h"

#include <cstdio>

namespace platform {

void ReportUnimplemented(std::string_view layer, std::string_view call, std::string_view reason)
{
    // %.*s takes each view's length as the precision, because a string_view need not end in a NUL.
    std::fprintf(stderr, "%.*s: %.*s: %.*s\n", static_cast<int>(layer.size()), layer.data(),
                 static_cast<int>(call.size()), call.data(), static_cast<int>(reason.size()), reason.data());
}

HRESULT NotImplemented(std::string_view layer, std::string_view call, std::string_view reason)
{
    ReportUnimplemented(layer, call, reason);
    return E_NOTIMPL;
}

HRESULT InvalidArgument(std::string_view layer, std::string_view call, std::string_view reason)
{
    ReportUnimplemented(layer, call, reason);
    return E_INVALIDARG;
}

}  // namespace platform
