/*
 * Implements the calls shared by every voice kind by forwarding them to the wrapped FAudio voice.
 */
#include "audio/voice.h"

#include "audio/engine.h"

#include <cmath>

namespace platform::audio {

VoiceRecord::~VoiceRecord() { FAudioVoice_DestroyVoice(voice_); }

void VoiceRecord::Details(XAUDIO2_VOICE_DETAILS* details) const
{
    if (details == nullptr) return;
    FAudioVoiceDetails faudioDetails{};
    // Only four fields are carried over from FAudio's details.
    FAudioVoice_GetVoiceDetails(voice_, &faudioDetails);
    details->CreationFlags = faudioDetails.CreationFlags;
    details->ActiveFlags = faudioDetails.ActiveFlags;
    details->InputChannels = faudioDetails.InputChannels;
    details->InputSampleRate = faudioDetails.InputSampleRate;
}

HRESULT VoiceRecord::Volume(float volume, UINT32 operationSet)
{
    if (!AppliesNow(operationSet))
        return NotImplemented("xaudio2", "IXAudio2Voice::SetVolume", "not implemented in an operation set");
    // Negative volumes within the limit pass, since only the magnitude is checked.
    if (!(std::fabs(volume) <= XAUDIO2_MAX_VOLUME_LEVEL)) return XAUDIO2_E_INVALID_CALL;  // NaN fails too
    return static_cast<HRESULT>(FAudioVoice_SetVolume(voice_, volume, FAUDIO_COMMIT_NOW));
}

void VoiceRecord::CurrentVolume(float* volume) const
{
    if (volume != nullptr) FAudioVoice_GetVolume(voice_, volume);
}

// The engine may delete this object inside the call; nothing of it may be touched afterwards.
void VoiceRecord::Destroy() { engine_.DestroyVoice(this); }

}  // namespace platform::audio
