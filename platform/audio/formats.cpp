/*
 * Checks and converts the XAudio2 structures a source voice receives into their FAudio forms.
 * TranslateSourceFormat reduces plain and extensible PCM or float formats to one plain format,
 * which the voice keeps; ValidateBuffer checks each submitted buffer against that kept format, and
 * only after it passes does TranslateBuffer copy the buffer field by field.
 */
#include "audio/formats.h"

#include "unimplemented.h"

#include <cstdio>

namespace platform::audio {
namespace {

// The tail shared by the GUIDs that name a format tag as an extensible sub-format.
bool IsTagSubFormat(const GUID& subFormat)
{
    static constexpr BYTE kTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    // Data1 is left unchecked: it carries the format tag, which the caller reads from it.
    if (subFormat.Data2 != 0x0000 || subFormat.Data3 != 0x0010) return false;
    for (int i = 0; i < 8; ++i) {
        if (subFormat.Data4[i] != kTail[i]) return false;
    }
    return true;
}

bool IsLinearFormatValid(WORD tag, WORD channels, DWORD sampleRate, WORD blockAlign, WORD bitsPerSample)
{
    // Example: 16-bit PCM stereo needs blockAlign 2 * (16 / 8) = 4; float accepts only 32 bits.
    if (channels < 1 || channels > XAUDIO2_MAX_AUDIO_CHANNELS) return false;
    if (sampleRate < XAUDIO2_MIN_SAMPLE_RATE || sampleRate > XAUDIO2_MAX_SAMPLE_RATE) return false;
    const bool bitsSupported = tag == WAVE_FORMAT_PCM
        ? bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32
        : bitsPerSample == 32;
    return bitsSupported && blockAlign == channels * (bitsPerSample / 8);
}

HRESULT Unsupported(WORD tag)
{
    char reason[64];
    // 64 bytes hold the message for any 16-bit tag.
    std::snprintf(reason, sizeof reason, "format tag 0x%04X is not implemented", tag);
    return NotImplemented("xaudio2", "IXAudio2::CreateSourceVoice", reason);
}

}  // namespace

HRESULT TranslateSourceFormat(const WAVEFORMATEX* format, FAudioWaveFormatEx& translated)
{
    if (format == nullptr) return XAUDIO2_E_INVALID_CALL;

    WORD tag = format->wFormatTag;
    WORD bitsPerSample = format->wBitsPerSample;
    switch (tag) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_IEEE_FLOAT:
        break;
    case WAVE_FORMAT_EXTENSIBLE: {
        // cbSize counts the bytes after the plain header; fewer than the extensible part needs
        // would put the fields read below past the given block.
        if (format->cbSize < sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX)) return XAUDIO2_E_INVALID_CALL;
        const auto* extensible = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(format);
        if (!IsTagSubFormat(extensible->SubFormat)) return XAUDIO2_E_INVALID_CALL;
        // More valid bits than the container holds cannot be described.
        if (extensible->Samples.wValidBitsPerSample > bitsPerSample) return XAUDIO2_E_INVALID_CALL;
        const DWORD subTag = extensible->SubFormat.Data1;
        if (subTag != WAVE_FORMAT_PCM && subTag != WAVE_FORMAT_IEEE_FLOAT) {
            // A sub-tag above 0xFFFF cannot be a format tag at all, so it counts as malformed
            // rather than unsupported.
            return subTag <= 0xFFFF ? Unsupported(static_cast<WORD>(subTag)) : XAUDIO2_E_INVALID_CALL;
        }
        // From here an extensible format is checked and translated as the plain format it names.
        tag = static_cast<WORD>(subTag);
        break;
    }
    case WAVE_FORMAT_ADPCM:
    case WAVE_FORMAT_WMAUDIO2:
    case WAVE_FORMAT_WMAUDIO3:
    case WAVE_FORMAT_XMA2:
        return Unsupported(tag);
    default:
        return XAUDIO2_E_INVALID_CALL;
    }

    // bitsPerSample is the container size, for extensible formats as well.
    if (!IsLinearFormatValid(tag, format->nChannels, format->nSamplesPerSec, format->nBlockAlign, bitsPerSample)) {
        return XAUDIO2_E_INVALID_CALL;
    }
    translated = {};
    translated.wFormatTag = tag == WAVE_FORMAT_PCM ? FAUDIO_FORMAT_PCM : FAUDIO_FORMAT_IEEE_FLOAT;
    translated.nChannels = format->nChannels;
    translated.nSamplesPerSec = format->nSamplesPerSec;
    translated.nBlockAlign = format->nBlockAlign;
    // Derived rather than copied: 48000 samples per second at a block of 4 bytes gives 192000.
    translated.nAvgBytesPerSec = format->nSamplesPerSec * format->nBlockAlign;
    translated.wBitsPerSample = bitsPerSample;
    // The result is always a plain format with no extra bytes after it.
    translated.cbSize = 0;
    return S_OK;
}

HRESULT ValidateBuffer(const XAUDIO2_BUFFER& buffer, const FAudioWaveFormatEx& format)
{
    // Only XAUDIO2_END_OF_STREAM may be set.
    if ((buffer.Flags & ~static_cast<UINT32>(XAUDIO2_END_OF_STREAM)) != 0) return XAUDIO2_E_INVALID_CALL;
    if (buffer.pAudioData == nullptr || buffer.AudioBytes == 0) return XAUDIO2_E_INVALID_CALL;
    if (buffer.AudioBytes > XAUDIO2_MAX_BUFFER_BYTES) return XAUDIO2_E_INVALID_CALL;
    // Example: 1002 bytes at a block of 4 fails, as the last frame would be half there.
    if (buffer.AudioBytes % format.nBlockAlign != 0) return XAUDIO2_E_INVALID_CALL;

    // 64-bit sums: begin + length of untrusted regions must not wrap around.
    const uint64_t frames = buffer.AudioBytes / format.nBlockAlign;
    uint64_t playEnd = frames;
    // A zero PlayLength plays to the end of the data, which is allowed only from frame 0.
    if (buffer.PlayLength == 0) {
        if (buffer.PlayBegin != 0) return XAUDIO2_E_INVALID_CALL;
    } else {
        // Example: 1000 frames, PlayBegin 900 and PlayLength 200 give 1100, which fails.
        playEnd = uint64_t{buffer.PlayBegin} + buffer.PlayLength;
        if (playEnd > frames) return XAUDIO2_E_INVALID_CALL;
    }

    // Without a loop count no loop region may be given.
    if (buffer.LoopCount == 0) {
        return buffer.LoopBegin == 0 && buffer.LoopLength == 0 ? S_OK : XAUDIO2_E_INVALID_CALL;
    }
    if (buffer.LoopCount > XAUDIO2_MAX_LOOP_COUNT && buffer.LoopCount != XAUDIO2_LOOP_INFINITE) {
        return XAUDIO2_E_INVALID_CALL;
    }
    if (buffer.LoopBegin >= playEnd) return XAUDIO2_E_INVALID_CALL;
    const uint64_t loopEnd = buffer.LoopLength == 0 ? playEnd : uint64_t{buffer.LoopBegin} + buffer.LoopLength;
    // Example: playing 100 to 500 with LoopBegin 200 and LoopLength 0 loops 200 to 500; LoopLength
    // 400 would end at 600 and fail.
    if (loopEnd <= buffer.PlayBegin || loopEnd > playEnd) return XAUDIO2_E_INVALID_CALL;
    return S_OK;
}

FAudioBuffer TranslateBuffer(const XAUDIO2_BUFFER& buffer)
{
    FAudioBuffer translated{};
    translated.Flags = (buffer.Flags & XAUDIO2_END_OF_STREAM) != 0 ? FAUDIO_END_OF_STREAM : 0;
    translated.AudioBytes = buffer.AudioBytes;
    translated.pAudioData = buffer.pAudioData;
    translated.PlayBegin = buffer.PlayBegin;
    translated.PlayLength = buffer.PlayLength;
    translated.LoopBegin = buffer.LoopBegin;
    translated.LoopLength = buffer.LoopLength;
    // Only the infinite marker is mapped; other counts are copied unchanged.
    translated.LoopCount = buffer.LoopCount == XAUDIO2_LOOP_INFINITE ? FAUDIO_LOOP_INFINITE : buffer.LoopCount;
    translated.pContext = buffer.pContext;
    return translated;
}

}  // namespace platform::audio
