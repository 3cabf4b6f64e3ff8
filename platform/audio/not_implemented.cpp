/*
 * Reports a call the audio layer lacks with one stderr line and E_NOTIMPL.
 */
#include "audio/not_implemented.h"

#include <cstdio>

namespace platform::audio {

HRESULT NotImplemented(const char* call)
{
    std::fprintf(stderr, "xaudio2: %s is not implemented here\n", call);
    return E_NOTIMPL;
}

}  // namespace platform::audio
