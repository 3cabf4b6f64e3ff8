// The one way the audio layer reports a call it does not provide: a line on stderr naming it.
#pragma once

#include <windows.h>

namespace platform::audio {

// Writes "<call> is not implemented here" to stderr and returns E_NOTIMPL.
HRESULT NotImplemented(const char* call);

}  // namespace platform::audio
