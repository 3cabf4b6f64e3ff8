/*
 * Owns the XAudio2 engine, the loaded sounds and a fixed ring of voice slots. Play picks a slot
 * starting from nextVoice, rebuilds that slot's submix and source voices for the sound's format,
 * and starts them. ClearFinishedVoices, run each frame, frees slots whose buffers have drained,
 * and Stop frees one at once. Play makes sound only after Initialize succeeds, and the sounds'
 * bytes must outlive the voices reading them, which the destructor's order keeps.
 */
#include "engine/SoundManager.h"

#include "engine/FileProblemReport.h"

SoundManager::SoundManager()
{
    voices.reserve(kVoiceCount);
    for (int32_t i = 0; i < kVoiceCount; ++i) voices.push_back(std::make_unique<VoiceSlot>());
}

SoundManager::~SoundManager()
{
    // Voices first: the engine reads the sounds' bytes from its own thread until a voice is
    // destroyed, so the bytes may only go after every voice.
    for (std::unique_ptr<VoiceSlot>& slot : voices) {
        if (slot->playing && slot->sourceVoice != nullptr) {
            slot->playing = false;
            slot->sourceVoice->Stop(0, 0);
        }
        DestroyVoices(*slot);
    }
    voices.clear();
    sounds.clear();
    if (masteringVoice != nullptr) {
        masteringVoice->DestroyVoice();
        masteringVoice = nullptr;
    }
    xaudio2.Reset();
}

HRESULT SoundManager::Initialize()
{
    if (xaudio2) return S_OK;  // a second engine would orphan the first one's voices
    HRESULT result = XAudio2Create(xaudio2.ReleaseAndGetAddressOf(), 0, XAUDIO2_DEFAULT_PROCESSOR);
    if (FAILED(result)) {
        // Clearing the pointer keeps xaudio2 set only for a working engine, which the early return
        // above and Play both test.
        xaudio2.Reset();
        return result;
    }
    result = xaudio2->CreateMasteringVoice(&masteringVoice, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0,
                                           nullptr, nullptr, AudioCategory_GameEffects);
    if (FAILED(result)) {
        // The engine is dropped too when its mastering voice fails, so a later Initialize tries
        // both afresh instead of returning early.
        masteringVoice = nullptr;
        xaudio2.Reset();
    }
    return result;
}

bool SoundManager::LoadSound(const wchar_t* path, int32_t* id)
{
    auto sound = std::make_unique<SoundData>();
    const HRESULT loaded = LoadWAVAudioFromFile(path, sound->fileBytes, sound->waveInfo);
    if (FAILED(loaded)) {
        // The id stays taken, so the sounds loaded after it keep theirs; this one plays nothing.
        sound->waveInfo.audioBytes = 0;
        ReportFileProblem("cannot load sound", path, DescribeFileFailure(loaded, path));
    }
    sounds.push_back(std::move(sound));
    // Ids are handed out by count, which matches the index in sounds because every call pushes
    // exactly one record.
    if (id != nullptr) *id = soundCount;
    ++soundCount;
    return true;
}

int32_t SoundManager::FindFreeSlot() const
{
    // Searches from nextVoice to the end, then wraps to the start. For example, with nextVoice 30
    // and slots 30 and 31 busy, slot 0 is tried next. The result is -1 only when all 32 are
    // playing.
    for (int32_t slot = nextVoice; slot < kVoiceCount; ++slot) {
        if (!voices[slot]->playing) return slot;
    }
    for (int32_t slot = 0; slot < nextVoice; ++slot) {
        if (!voices[slot]->playing) return slot;
    }
    return -1;
}

void SoundManager::DestroyVoices(VoiceSlot& slot)
{
    if (slot.sourceVoice == nullptr) return;
    if (slot.submixVoice != nullptr) slot.submixVoice->DestroyVoice();
    slot.sourceVoice->DestroyVoice();
    slot.submixVoice = nullptr;
    slot.sourceVoice = nullptr;
    // Clearing playing makes the slot read as free.
    slot.playing = false;
}

int32_t SoundManager::Play(uint32_t id)
{
    if (id >= sounds.size()) return -1;
    const int32_t chosen = FindFreeSlot();
    if (chosen < 0) return -1;

    const WaveInfo& wave = sounds[id]->waveInfo;
    // An empty sound returns before touching the slot, so the slot's old voices stay and it stays
    // free.
    if (wave.audioBytes == 0) return chosen;

    VoiceSlot& slot = *voices[chosen];
    // A slot's previous voices are destroyed only now, when it is reused. A finished voice keeps
    // them until then.
    DestroyVoices(slot);
    if (!xaudio2) return chosen;  // no engine: nothing can sound

    if (FAILED(xaudio2->CreateSubmixVoice(&slot.submixVoice, wave.format->nChannels, wave.format->nSamplesPerSec, 0,
                                          0, nullptr, nullptr))) {
        slot.submixVoice = nullptr;
        return chosen;
    }
    if (FAILED(xaudio2->CreateSourceVoice(&slot.sourceVoice, wave.format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr,
                                          nullptr, nullptr))) {
        slot.submixVoice->DestroyVoice();
        slot.submixVoice = nullptr;
        slot.sourceVoice = nullptr;
        return chosen;
    }

    // Rebuilt from scratch each time, so no field from the slot's previous sound carries over.
    slot.buffer = {};
    slot.buffer.Flags = XAUDIO2_END_OF_STREAM;
    slot.buffer.AudioBytes = wave.audioBytes;
    slot.buffer.pAudioData = wave.audioData;
    slot.buffer.LoopBegin = wave.loopStart;
    slot.buffer.LoopLength = wave.loopLength;
    // Any loop region makes the sound loop forever, so ClearFinishedVoices never frees it and only
    // Stop does. A loopLength of 0 plays once.
    slot.buffer.LoopCount = wave.loopLength != 0 ? XAUDIO2_LOOP_INFINITE : 0;
    // A buffer the engine refuses (a loop region outside the data, say) leaves nothing to play:
    // the slot stays free as for a voice that does not start.
    if (FAILED(slot.sourceVoice->SubmitSourceBuffer(&slot.buffer, nullptr))) return chosen;
    // On a failed start the voices stay in the slot and are destroyed when the slot is next taken.
    if (FAILED(slot.sourceVoice->Start(0, XAUDIO2_COMMIT_NOW))) return chosen;

    slot.playing = true;
    // nextVoice moves past the slot only on success, so the next search starts one further on. For
    // example, chosen 31 wraps to 0.
    nextVoice = (chosen + 1) % kVoiceCount;
    return chosen;
}

void SoundManager::Stop(int32_t slot)
{
    // The unsigned cast folds the negative check into one comparison: -1 becomes 4294967295, which
    // is not below 32.
    if (static_cast<uint32_t>(slot) >= static_cast<uint32_t>(kVoiceCount)) return;
    VoiceSlot& voice = *voices[slot];
    if (!voice.playing || voice.sourceVoice == nullptr) return;
    voice.playing = false;
    voice.sourceVoice->Stop(0, XAUDIO2_COMMIT_NOW);
}

void SoundManager::ClearFinishedVoices()
{
    for (std::unique_ptr<VoiceSlot>& slot : voices) {
        if (slot->sourceVoice == nullptr || !slot->playing) continue;
        XAUDIO2_VOICE_STATE state{};
        slot->sourceVoice->GetState(&state, 0);
        // No queued buffers means the single end-of-stream buffer is used up. The voice itself
        // stays until Play destroys it on reuse.
        if (state.BuffersQueued == 0) slot->playing = false;
    }
}
