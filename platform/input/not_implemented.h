// The one way the input layer reports a call or an argument it does not provide: a line on stderr
// naming it, and E_NOTIMPL.
#pragma once

#include <windows.h>

namespace platform::input {

HRESULT NotImplemented(const char* call, const char* what = nullptr);

}  // namespace platform::input
