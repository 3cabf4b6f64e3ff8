// Calls and arguments the stand-in does not carry out fail loudly: one line on standard error
// naming the call, and E_NOTIMPL or E_INVALIDARG for the caller.
#pragma once

#include <windows.h>

namespace platform::d3d12 {

HRESULT NotImplemented(const char* call);
HRESULT InvalidArgument(const char* call, const char* why);
void ReportUnsupported(const char* call, const char* why);  // for calls that return nothing

}  // namespace platform::d3d12
