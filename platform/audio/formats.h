// Translation between the XAudio2 descriptions of audio data and FAudio's own: the two look alike
// but are separate types, so every field is carried over by name and checked on the way.
#pragma once

#include <xaudio2.h>

#include <FAudio.h>

namespace platform::audio {

// The data formats a source voice accepts here: PCM of 8, 16, 24 or 32 bits and 32-bit float, in
// plain or extensible form, 1 to 64 channels, 1000 to 200000 samples per second. The result is
// the plain PCM or float format FAudio is given. A malformed format gives XAUDIO2_E_INVALID_CALL;
// a well-formed one that this layer cannot decode (ADPCM, WMA, XMA2) gives E_NOTIMPL with a line
// on stderr. The size field of a plain PCM or float format is never read: such a block may be
// only 16 bytes long.
HRESULT TranslateSourceFormat(const WAVEFORMATEX* format, FAudioWaveFormatEx& translated);

// Checks a buffer against the voice's format and the engine's rules, so that the mixer never
// reads outside the given bytes: whole sample frames, a play region inside the data, a loop
// region inside the play region, loop fields only with a loop count, known flags.
HRESULT ValidateBuffer(const XAUDIO2_BUFFER& buffer, const FAudioWaveFormatEx& format);

FAudioBuffer TranslateBuffer(const XAUDIO2_BUFFER& buffer);

}  // namespace platform::audio
