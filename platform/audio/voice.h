// The voices of the audio layer: each wraps one FAudio voice and belongs to the engine that made
// it until its DestroyVoice.
#pragma once

#include <xaudio2.h>

#include <FAudio.h>

#include "unimplemented.h"

namespace platform::audio {

class Engine;

// The part of a voice that does not depend on its kind; the engine keeps voices by it.
class VoiceRecord {
public:
    VoiceRecord(Engine& engine, FAudioVoice* voice) : engine_(engine), voice_(voice) {}
    VoiceRecord(const VoiceRecord&) = delete;
    VoiceRecord& operator=(const VoiceRecord&) = delete;
    // Destroys the FAudio voice; FAudio waits for the mixer, so nothing reads its buffers after.
    virtual ~VoiceRecord();

    FAudioVoice* faudioVoice() const { return voice_; }

protected:
    void Details(XAUDIO2_VOICE_DETAILS* details) const;
    HRESULT Volume(float volume, UINT32 operationSet);
    void CurrentVolume(float* volume) const;
    // Hands the voice back to its engine, which deletes it.
    void Destroy();

private:
    Engine& engine_;
    FAudioVoice* const voice_;
};

// Only changes applied at once are supported; batches committed later are not.
inline bool AppliesNow(UINT32 operationSet) { return operationSet == XAUDIO2_COMMIT_NOW; }

template <class Interface>
class Voice : public Interface, public VoiceRecord {
public:
    using VoiceRecord::VoiceRecord;

    void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override { Details(details); }
    HRESULT SetVolume(float volume, UINT32 operationSet) override { return Volume(volume, operationSet); }
    void GetVolume(float* volume) override { CurrentVolume(volume); }
    void DestroyVoice() override { Destroy(); }

    HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS*) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetOutputVoices");
    }
    HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN*) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetEffectChain");
    }
    HRESULT EnableEffect(UINT32, UINT32) override { return NotImplemented("xaudio2", "IXAudio2Voice::EnableEffect"); }
    HRESULT DisableEffect(UINT32, UINT32) override { return NotImplemented("xaudio2", "IXAudio2Voice::DisableEffect"); }
    void GetEffectState(UINT32, BOOL*) override { NotImplemented("xaudio2", "IXAudio2Voice::GetEffectState"); }
    HRESULT SetEffectParameters(UINT32, const void*, UINT32, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetEffectParameters");
    }
    HRESULT GetEffectParameters(UINT32, void*, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::GetEffectParameters");
    }
    HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS*, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetFilterParameters");
    }
    void GetFilterParameters(XAUDIO2_FILTER_PARAMETERS*) override
    {
        NotImplemented("xaudio2", "IXAudio2Voice::GetFilterParameters");
    }
    HRESULT SetOutputFilterParameters(IXAudio2Voice*, const XAUDIO2_FILTER_PARAMETERS*, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetOutputFilterParameters");
    }
    void GetOutputFilterParameters(IXAudio2Voice*, XAUDIO2_FILTER_PARAMETERS*) override
    {
        NotImplemented("xaudio2", "IXAudio2Voice::GetOutputFilterParameters");
    }
    HRESULT SetChannelVolumes(UINT32, const float*, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetChannelVolumes");
    }
    void GetChannelVolumes(UINT32, float*) override { NotImplemented("xaudio2", "IXAudio2Voice::GetChannelVolumes"); }
    HRESULT SetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, const float*, UINT32) override
    {
        return NotImplemented("xaudio2", "IXAudio2Voice::SetOutputMatrix");
    }
    void GetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, float*) override
    {
        NotImplemented("xaudio2", "IXAudio2Voice::GetOutputMatrix");
    }
};

using SubmixVoice = Voice<IXAudio2SubmixVoice>;

class MasteringVoice final : public Voice<IXAudio2MasteringVoice> {
public:
    using Voice::Voice;

    HRESULT GetChannelMask(DWORD*) override
    {
        return NotImplemented("xaudio2", "IXAudio2MasteringVoice::GetChannelMask");
    }
};

}  // namespace platform::audio
