/*
 * Implements the IXAudio2 engine over one FAudio instance. Each creating call checks its arguments
 * first, outside the lock, then under mutex_ makes the FAudio voice, wraps it and records the
 * wrapper: source and submix voices in voices_, the single mastering voice in master_. A mastering
 * voice must exist before any other voice can be made, and it is refused destruction while voices_
 * holds any. The engine deletes voices in DestroyVoice, reached from a voice's own DestroyVoice,
 * or all together in the destructor.
 */
#include "audio/engine.h"

#include "audio/formats.h"
#include "audio/source_voice.h"
#include "audio/voice.h"
#include "unimplemented.h"

#include <algorithm>
#include <cstdio>

namespace platform::audio {

Engine::~Engine()
{
    // Voices the application left alive go with their engine, the ones playing into the mastering
    // voice before it.
    for (auto voice = voices_.rbegin(); voice != voices_.rend(); ++voice) delete *voice;
    // Emptied before the mastering voice goes, so nothing is left that plays into it.
    voices_.clear();
    delete master_;
    // Released last: the reference taken over in the constructor outlives every voice made on this
    // instance.
    FAudio_Release(audio_);
}

HRESULT Engine::QueryInterface(REFIID riid, void** object)
{
    // Only IUnknown and IXAudio2 are listed as interfaces this object may be asked for.
    return Query(riid, object, {__uuidof(IUnknown), __uuidof(IXAudio2)});
}

HRESULT Engine::CheckNewVoice(void* out, IXAudio2VoiceCallback* callback, const XAUDIO2_VOICE_SENDS* sendList,
                              const XAUDIO2_EFFECT_CHAIN* effectChain, const char* call)
{
    // Checked first so the caller can then clear *out; every failure after that leaves the
    // caller's pointer null.
    if (out == nullptr) return E_POINTER;
    if (callback != nullptr || sendList != nullptr || effectChain != nullptr)
        return NotImplemented("xaudio2", call, "callbacks, sends and effect chains are not implemented");
    return S_OK;
}

HRESULT Engine::CreateSourceVoice(IXAudio2SourceVoice** sourceVoice, const WAVEFORMATEX* sourceFormat, UINT32 flags,
                                  float maxFrequencyRatio, IXAudio2VoiceCallback* callback,
                                  const XAUDIO2_VOICE_SENDS* sendList, const XAUDIO2_EFFECT_CHAIN* effectChain)
{
    HRESULT result = CheckNewVoice(sourceVoice, callback, sendList, effectChain,
                                   "IXAudio2::CreateSourceVoice with a callback, send list or effect chain");
    if (FAILED(result)) return result;
    *sourceVoice = nullptr;
    if (flags != 0) return NotImplemented("xaudio2", "IXAudio2::CreateSourceVoice", "not implemented with flags");
    // Written as a negated range test so that a NaN ratio, for which both comparisons are false,
    // is rejected too.
    if (!(maxFrequencyRatio >= XAUDIO2_MIN_FREQ_RATIO && maxFrequencyRatio <= XAUDIO2_MAX_FREQ_RATIO)) {
        return XAUDIO2_E_INVALID_CALL;
    }
    FAudioWaveFormatEx format;
    // Format translation needs no engine state, so a bad format fails before the lock is taken.
    result = TranslateSourceFormat(sourceFormat, format);
    if (FAILED(result)) return result;

    // DestroyVoice takes the same lock, so the mastering voice cannot be removed between this
    // check and the new voice's entry in voices_.
    std::lock_guard lock(mutex_);
    if (master_ == nullptr) return XAUDIO2_E_INVALID_CALL;
    FAudioSourceVoice* voice = nullptr;
    result = static_cast<HRESULT>(
        FAudio_CreateSourceVoice(audio_, &voice, &format, 0, maxFrequencyRatio, nullptr, nullptr, nullptr));
    if (FAILED(result)) return result;
    // From here voices_ owns the wrapper until DestroyVoice or the destructor deletes it.
    auto* created = new SourceVoice(*this, voice, format);
    voices_.push_back(created);
    *sourceVoice = created;
    return S_OK;
}

HRESULT Engine::CreateSubmixVoice(IXAudio2SubmixVoice** submixVoice, UINT32 inputChannels, UINT32 inputSampleRate,
                                  UINT32 flags, UINT32 processingStage, const XAUDIO2_VOICE_SENDS* sendList,
                                  const XAUDIO2_EFFECT_CHAIN* effectChain)
{
    HRESULT result = CheckNewVoice(submixVoice, nullptr, sendList, effectChain,
                                   "IXAudio2::CreateSubmixVoice with a send list or effect chain");
    if (FAILED(result)) return result;
    *submixVoice = nullptr;
    if (flags != 0) return NotImplemented("xaudio2", "IXAudio2::CreateSubmixVoice", "not implemented with flags");
    // Unlike the mastering voice, a submix voice accepts neither 0 channels nor a default rate.
    if (inputChannels < 1 || inputChannels > XAUDIO2_MAX_AUDIO_CHANNELS) return XAUDIO2_E_INVALID_CALL;
    if (inputSampleRate < XAUDIO2_MIN_SAMPLE_RATE || inputSampleRate > XAUDIO2_MAX_SAMPLE_RATE) {
        return XAUDIO2_E_INVALID_CALL;
    }

    std::lock_guard lock(mutex_);
    if (master_ == nullptr) return XAUDIO2_E_INVALID_CALL;
    FAudioSubmixVoice* voice = nullptr;
    result = static_cast<HRESULT>(FAudio_CreateSubmixVoice(audio_, &voice, inputChannels, inputSampleRate, 0,
                                                           processingStage, nullptr, nullptr));
    if (FAILED(result)) return result;
    auto* created = new SubmixVoice(*this, voice);
    voices_.push_back(created);
    *submixVoice = created;
    return S_OK;
}

HRESULT Engine::CreateMasteringVoice(IXAudio2MasteringVoice** masteringVoice, UINT32 inputChannels,
                                     UINT32 inputSampleRate, UINT32 flags, LPCWSTR deviceId,
                                     const XAUDIO2_EFFECT_CHAIN* effectChain, AUDIO_STREAM_CATEGORY)
{
    // The stream category asks the system for a mixing policy; there is none to ask here.
    if (masteringVoice == nullptr) return E_POINTER;
    *masteringVoice = nullptr;
    if (deviceId != nullptr)
        return NotImplemented("xaudio2", "IXAudio2::CreateMasteringVoice", "not implemented on a named device");
    if (effectChain != nullptr)
        return NotImplemented("xaudio2", "IXAudio2::CreateMasteringVoice", "not implemented with an effect chain");
    // 0 channels passes here, unlike for a submix voice.
    if (flags != 0 || inputChannels > XAUDIO2_MAX_AUDIO_CHANNELS) return XAUDIO2_E_INVALID_CALL;
    // XAUDIO2_DEFAULT_SAMPLERATE is let through beside the valid range.
    if (inputSampleRate != XAUDIO2_DEFAULT_SAMPLERATE &&
        (inputSampleRate < XAUDIO2_MIN_SAMPLE_RATE || inputSampleRate > XAUDIO2_MAX_SAMPLE_RATE)) {
        return XAUDIO2_E_INVALID_CALL;
    }

    std::lock_guard lock(mutex_);
    if (master_ != nullptr) return XAUDIO2_E_INVALID_CALL;  // one per engine
    FAudioMasteringVoice* voice = nullptr;
    const HRESULT result = static_cast<HRESULT>(
        FAudio_CreateMasteringVoice(audio_, &voice, inputChannels, inputSampleRate, 0, 0, nullptr));
    if (FAILED(result)) return result;
    // Owned through master_; deleted by DestroyVoice once voices_ is empty, or by the destructor.
    master_ = new MasteringVoice(*this, voice);
    *masteringVoice = master_;
    return S_OK;
}

// Removes the voice from the engine's records under the lock, then deletes it after the lock is
// released.
void Engine::DestroyVoice(VoiceRecord* voice)
{
    {
        std::lock_guard lock(mutex_);
        if (voice == master_) {
            // With two source voices alive, this prints a line with 2 and returns: the mastering
            // voice is neither forgotten nor deleted, so it can be destroyed again once they are
            // gone.
            if (!voices_.empty()) {
                std::fprintf(stderr,
                             "xaudio2: IXAudio2Voice::DestroyVoice: %zu voices still play into the mastering "
                             "voice; it stays\n",
                             voices_.size());
                return;
            }
            master_ = nullptr;
        } else {
            const auto found = std::find(voices_.begin(), voices_.end(), voice);
            // A pointer that is not in voices_ is ignored and not deleted.
            if (found == voices_.end()) return;
            voices_.erase(found);
        }
    }
    // Outside the lock: the voice's destructor waits for FAudio's mixer, and other engine calls
    // need not wait with it.
    delete voice;
}

HRESULT Engine::RegisterForCallbacks(IXAudio2EngineCallback*)
{
    return NotImplemented("xaudio2", "IXAudio2::RegisterForCallbacks");
}

void Engine::UnregisterForCallbacks(IXAudio2EngineCallback*)
{
    NotImplemented("xaudio2", "IXAudio2::UnregisterForCallbacks");
}

HRESULT Engine::StartEngine() { return NotImplemented("xaudio2", "IXAudio2::StartEngine"); }

void Engine::StopEngine() { NotImplemented("xaudio2", "IXAudio2::StopEngine"); }

HRESULT Engine::CommitChanges(UINT32) { return NotImplemented("xaudio2", "IXAudio2::CommitChanges"); }

void Engine::GetPerformanceData(XAUDIO2_PERFORMANCE_DATA* performanceData)
{
    // Zero-filled so a caller reading the result gets defined values.
    if (performanceData != nullptr) *performanceData = {};
    NotImplemented("xaudio2", "IXAudio2::GetPerformanceData");
}

void Engine::SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION*, void*)
{
    NotImplemented("xaudio2", "IXAudio2::SetDebugConfiguration");
}

}  // namespace platform::audio
