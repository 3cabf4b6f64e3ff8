/*
 * Implements playback control of a source voice by forwarding to its FAudio voice, applying each
 * change at once. Submitted buffers are checked against the format kept at creation, then against
 * the queue count, before FAudio receives a translated copy.
 */
#include "audio/source_voice.h"

#include "audio/formats.h"

namespace platform::audio {

HRESULT SourceVoice::Start(UINT32 flags, UINT32 operationSet)
{
    // Calls in a deferred operation set are refused before the flags are looked at.
    if (!AppliesNow(operationSet))
        return NotImplemented("xaudio2", "IXAudio2SourceVoice::Start", "not implemented in an operation set");
    if (flags != 0) return XAUDIO2_E_INVALID_CALL;
    return static_cast<HRESULT>(FAudioSourceVoice_Start(faudioVoice(), 0, FAUDIO_COMMIT_NOW));
}

// Stopping pauses: the queued buffers stay, and a later Start resumes where it stopped.
HRESULT SourceVoice::Stop(UINT32 flags, UINT32 operationSet)
{
    if (!AppliesNow(operationSet))
        return NotImplemented("xaudio2", "IXAudio2SourceVoice::Stop", "not implemented in an operation set");
    if ((flags & ~static_cast<UINT32>(XAUDIO2_PLAY_TAILS)) != 0) return XAUDIO2_E_INVALID_CALL;
    // XAUDIO2_PLAY_TAILS is the only flag kept, mapped to FAudio's own.
    const uint32_t faudioFlags = (flags & XAUDIO2_PLAY_TAILS) != 0 ? FAUDIO_PLAY_TAILS : 0;
    return static_cast<HRESULT>(FAudioSourceVoice_Stop(faudioVoice(), faudioFlags, FAUDIO_COMMIT_NOW));
}

HRESULT SourceVoice::SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* bufferWMA)
{
    // Packet tables belong to WMA data, which no voice here plays.
    if (buffer == nullptr || bufferWMA != nullptr) return XAUDIO2_E_INVALID_CALL;
    const HRESULT valid = ValidateBuffer(*buffer, format_);
    if (FAILED(valid)) return valid;

    FAudioVoiceState state{};
    // Only the queue count is needed, so the played-sample count is not asked for.
    FAudioSourceVoice_GetState(faudioVoice(), &state, FAUDIO_VOICE_NOSAMPLESPLAYED);
    // A full queue refuses the buffer instead of queueing it.
    if (state.BuffersQueued >= XAUDIO2_MAX_QUEUED_BUFFERS) return XAUDIO2_E_INVALID_CALL;

    const FAudioBuffer translated = TranslateBuffer(*buffer);
    return static_cast<HRESULT>(FAudioSourceVoice_SubmitSourceBuffer(faudioVoice(), &translated, nullptr));
}

// Drops every queued buffer except the one a running voice is playing.
HRESULT SourceVoice::FlushSourceBuffers()
{
    return static_cast<HRESULT>(FAudioSourceVoice_FlushSourceBuffers(faudioVoice()));
}

void SourceVoice::GetState(XAUDIO2_VOICE_STATE* voiceState, UINT32 flags)
{
    if (voiceState == nullptr) return;
    FAudioVoiceState state{};
    // The flag is translated for FAudio and also applied to the reply, which then reports 0
    // samples played.
    const uint32_t faudioFlags = (flags & XAUDIO2_VOICE_NOSAMPLESPLAYED) != 0 ? FAUDIO_VOICE_NOSAMPLESPLAYED : 0;
    FAudioSourceVoice_GetState(faudioVoice(), &state, faudioFlags);
    voiceState->pCurrentBufferContext = state.pCurrentBufferContext;
    voiceState->BuffersQueued = state.BuffersQueued;
    voiceState->SamplesPlayed = (flags & XAUDIO2_VOICE_NOSAMPLESPLAYED) != 0 ? 0 : state.SamplesPlayed;
}

}  // namespace platform::audio
