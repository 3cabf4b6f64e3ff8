// A source voice: plays the buffers submitted to it, in order, into the mastering voice.
#pragma once

#include "audio/voice.h"

namespace platform::audio {

// Adds playback control and buffer queueing to the shared voice calls; the remaining source-voice
// calls only report themselves as not implemented.
class SourceVoice final : public Voice<IXAudio2SourceVoice> {
public:
    // Keeps the translated format, against which every submitted buffer is checked.
    SourceVoice(Engine& engine, FAudioSourceVoice* voice, const FAudioWaveFormatEx& format)
        : Voice(engine, voice), format_(format)
    {
    }

    HRESULT Start(UINT32 flags, UINT32 operationSet) override;
    HRESULT Stop(UINT32 flags, UINT32 operationSet) override;
    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWMA) override;
    HRESULT FlushSourceBuffers() override;
    void GetState(XAUDIO2_VOICE_STATE* voiceState, UINT32 flags) override;

    // These only hand the call to NotImplemented and change nothing.
    HRESULT Discontinuity() override { return NotImplemented("xaudio2", "IXAudio2SourceVoice::Discontinuity"); }
    HRESULT ExitLoop(UINT32) override { return NotImplemented("xaudio2", "IXAudio2SourceVoice::ExitLoop"); }
    HRESULT SetFrequencyRatio(float, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2SourceVoice::SetFrequencyRatio");
    }
    void GetFrequencyRatio(float*) override { NotImplemented("xaudio2", "IXAudio2SourceVoice::GetFrequencyRatio"); }
    HRESULT SetSourceSampleRate(UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2SourceVoice::SetSourceSampleRate");
    }

private:
    // Fixed for the voice's life, as the FAudio voice was made with this format.
    const FAudioWaveFormatEx format_;
};

}  // namespace platform::audio
