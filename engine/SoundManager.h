// Sounds and the voices that play them. Sounds are loaded once and addressed by their position in
// load order; up to 32 play at once, each on a voice slot taken in turn.
#pragma once

#include "engine/WAVFileReader.h"

#include <windows.h>
#include <wrl/client.h>
#include <xaudio2.h>

#include <cstdint>
#include <memory>
#include <vector>

// One loaded file: its bytes, and where its parts lie in them. A file that could not be read or
// parsed still has a record, with no audio bytes.
struct SoundData {
    std::unique_ptr<uint8_t[]> fileBytes;
    WaveInfo waveInfo{};
};

// One of the voices sounds play on. The slot is free exactly when `playing` is false; its voices
// may outlive the sound and are destroyed when the slot is taken again.
struct VoiceSlot {
    IXAudio2SourceVoice* sourceVoice = nullptr;
    IXAudio2SubmixVoice* submixVoice = nullptr;
    XAUDIO2_BUFFER buffer{};  // the engine reads it while the voice plays
    bool playing = false;
};

class SoundManager {
public:
    static constexpr int32_t kVoiceCount = 32;

    // No engine yet (see Initialize), no sounds, 32 free slots.
    SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;
    // Silences and destroys every voice before the sound bytes they read are freed, then the
    // mastering voice, then the engine.
    ~SoundManager();

    // Creates the audio engine and its mastering voice (default device, channels and rate, game
    // effects). On failure nothing is left behind and the result says why.
    HRESULT Initialize();

    // Loads the WAV file at `path` as the next sound and writes its id to *id. Always succeeds:
    // a file that cannot be read or parsed becomes a sound that plays silence, and is said once
    // on the debugger output ("cannot load sound <path>: <reason>").
    bool LoadSound(const wchar_t* path, int32_t* id);

    // Starts sound `id` on the next free slot and returns the slot, the handle for Stop. Returns
    // -1 when all slots are busy or no sound has that id. A sound that cannot start (an empty
    // sound, a voice that cannot be made) still returns the slot chosen for it, which stays free.
    int32_t Play(uint32_t id);

    // Stops the sound on `slot` if one is playing there and frees the slot; -1 and other slots
    // outside 0 to 31 are ignored.
    void Stop(int32_t slot);

    // The once-a-frame check: frees the slot of every voice that has no buffer left to play.
    // Looping sounds never run out and keep their slots until stopped.
    void ClearFinishedVoices();

    Microsoft::WRL::ComPtr<IXAudio2> xaudio2;
    IXAudio2MasteringVoice* masteringVoice = nullptr;
    std::vector<std::unique_ptr<SoundData>> sounds;  // index = sound id
    std::vector<std::unique_ptr<VoiceSlot>> voices;  // always kVoiceCount
    int32_t soundCount = 0;
    int32_t nextVoice = 0;  // where the search for a free slot starts

private:
    int32_t FindFreeSlot() const;
    static void DestroyVoices(VoiceSlot& slot);
};
