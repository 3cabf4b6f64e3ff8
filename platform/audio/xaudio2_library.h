// The entry points of our "xaudio2_9.dll": the module table hands them to GetProcAddress.
#pragma once

#include <xaudio2.h>

namespace platform::audio {

// "XAudio2Create": a new engine with one reference, playing through SDL's audio output.
HRESULT CreateEngine(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor);

// "XAudio2CreateWithVersionInfo": the same; the caller's Windows version changes nothing here.
HRESULT CreateEngineWithVersionInfo(IXAudio2** engine, UINT32 flags, XAUDIO2_PROCESSOR processor, DWORD ntddiVersion);

}  // namespace platform::audio
