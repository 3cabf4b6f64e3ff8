// The audio engine: one FAudio instance, the voices made on it.
#pragma once

#include "win32/unknown_object.h"

#include <xaudio2.h>

#include <FAudio.h>

#include <mutex>
#include <vector>

namespace platform::audio {

class MasteringVoice;
class VoiceRecord;

class Engine final : public UnknownObject<IXAudio2> {
public:
    // Takes over one reference to `audio`.
    explicit Engine(FAudio* audio) : audio_(audio) {}

    HRESULT QueryInterface(REFIID riid, void** object) override;

    HRESULT CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat, UINT32 flags,
                              float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                              const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain) override;
    HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** submixVoice, UINT32 inputChannels, UINT32 inputSampleRate,
                              UINT32 flags, UINT32 processingStage, const XAUDIO2_VOICE_SENDS* sendList,
                              const XAUDIO2_EFFECT_CHAIN* effectChain) override;
    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32 inputChannels,
                                 UINT32 inputSampleRate, UINT32 flags, LPCWSTR deviceId,
                                 const XAUDIO2_EFFECT_CHAIN* effectChain,
                                 AUDIO_STREAM_CATEGORY streamCategory) override;

    HRESULT RegisterForCallbacks(IXAudio2EngineCallback* callback) override;
    void UnregisterForCallbacks(IXAudio2EngineCallback* callback) override;
    HRESULT StartEngine() override;
    void StopEngine() override;
    HRESULT CommitChanges(UINT32 operationSet) override;
    void GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* performanceData) override;
    void SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION* debugConfiguration, void* reserved) override;

    // Called by a voice's DestroyVoice. The mastering voice stays while other voices play into it.
    void DestroyVoice(VoiceRecord* voice);

private:
    // The last release destroys the voices still alive, the mastering voice last.
    ~Engine() override;

    // Checks what every new source or submix voice shares: somewhere to put it, and none of the
    // callbacks, send lists or effect chains this layer leaves out (`call` names the call then).
    HRESULT CheckNewVoice(void* out, IXAudio2VoiceCallback* callback, const XAUDIO2_VOICE_SENDS* sendList,
                          const XAUDIO2_EFFECT_CHAIN* effectChain, const char* call);

    FAudio* const audio_;
    std::mutex mutex_;
    std::vector<VoiceRecord*> voices_;  // source and submix voices
    MasteringVoice* master_ = nullptr;
};

}  // namespace platform::audio
