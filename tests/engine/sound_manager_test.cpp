/*
 * Tests SoundManager: loading WAV files into ids, playing them in one of 32 voice slots, stopping
 * slots, freeing ended one-shots through ClearFinishedVoices, reporting load failures, and tearing
 * down. Ids are given out in load order. Play searches round-robin for a free slot starting at
 * nextVoice, and returns -1 only when the id is unknown or every slot is busy. Most tests run on
 * the real engine and wait in real time for sounds to end. The last two tests swap in a logging
 * engine that records what is done to each voice, or run with no engine at all.
 */
#include "engine/SoundManager.h"

#include "engine/FileProblemReport.h"
#include "platform/testing/win32_seams.h"
#include "support/case_name.h"
#include "support/temporary_directory.h"
#include "support/wav_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// WAVE format tags: 1 is integer PCM and 3 is IEEE float.
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;

// Sounds are played on SDL's dummy driver (the tests' environment), which consumes samples in
// real time: a sound ends about when its length has passed.
class SoundManagerTest : public testing::Test {
protected:
    // Each fixture test depends on Initialize having created the engine and its mastering voice.
    void SetUp() override { ASSERT_EQ(manager_.Initialize(), S_OK); }

    // Writes `bytes` as a file in the test's directory_ and loads it; returns its id.
    int32_t Load(const std::string& name, const wav::Bytes& bytes)
    {
        wav::WriteFile(directory_.Path() / name, bytes);
        return LoadPath(name);
    }

    int32_t LoadPath(const std::string& name)
    {
        // The id stays -1 only if LoadSound never sets it; a missing file still counts as a
        // successful load that gets an id.
        int32_t id = -1;
        EXPECT_TRUE(manager_.LoadSound((directory_.Path() / name).wstring().c_str(), &id));
        return id;
    }

    // A sound of `milliseconds` at 22050 Hz, 16-bit mono.
    int32_t LoadOneShot(const std::string& name, uint32_t milliseconds)
    {
        // The frame count is 22050 × milliseconds / 1000. For example, 300 ms gives 6615 frames.
        return Load(name, wav::WaveFile(kPcm, 1, 22050, 16, 22050 * milliseconds / 1000));
    }

    // 100 ms whose second half loops forever.
    int32_t LoadLoop(const std::string& name)
    {
        // 2205 frames at 22050 Hz is 100 ms.
        return Load(name, wav::WaveFile(kPcm, 1, 22050, 16, 2205, wav::Loop{0, 1102, 2204}));
    }

    // Reads the slot's flag directly; a sound that ends on its own clears it only when
    // ClearFinishedVoices runs.
    bool Playing(int32_t slot) const { return manager_.voices[slot]->playing; }

    // Runs the frame step until `slot` is free or `limit` has passed; returns the time it took.
    Clock::duration WaitUntilFree(int32_t slot, Clock::duration limit)
    {
        const Clock::time_point start = Clock::now();
        // Without the ClearFinishedVoices call, an ended sound would never free its slot and the
        // loop would always run until the limit.
        while (Playing(slot) && Clock::now() - start < limit) {
            std::this_thread::sleep_for(2ms);
            manager_.ClearFinishedVoices();
        }
        return Clock::now() - start;
    }

    TemporaryDirectory directory_;
    // Declared after directory_, so the manager is destroyed before the temporary files are
    // deleted.
    SoundManager manager_;
};

TEST_F(SoundManagerTest, StartsWithThirtyTwoFreeSlotsAndAnEngine)
{
    EXPECT_TRUE(manager_.xaudio2);
    EXPECT_NE(manager_.masteringVoice, nullptr);
    ASSERT_EQ(manager_.voices.size(), 32u);
    for (const auto& slot : manager_.voices) {
        EXPECT_FALSE(slot->playing);
        EXPECT_EQ(slot->sourceVoice, nullptr);
    }
    EXPECT_EQ(manager_.soundCount, 0);
    EXPECT_EQ(manager_.nextVoice, 0);
}

TEST_F(SoundManagerTest, IdsFollowLoadOrderEvenForFilesThatFail)
{
    for (int32_t i = 0; i < 9; ++i) {
        const std::string name = "sound" + std::to_string(i) + ".wav";
        // Files 1, 4 and 7 are never written, yet they still take ids 1, 4 and 7, with an entry
        // whose audioBytes is 0.
        const int32_t id = i % 3 == 1 ? LoadPath(name) : LoadOneShot(name, 20);  // every third file is missing
        EXPECT_EQ(id, i);
        EXPECT_EQ(manager_.sounds[i]->waveInfo.audioBytes == 0, i % 3 == 1);
    }
    EXPECT_EQ(manager_.soundCount, 9);
    EXPECT_EQ(manager_.sounds.size(), 9u);
}

TEST_F(SoundManagerTest, AFileThatCannotBeLoadedIsNamedOnceWithWhy)
{
    struct Case {
        const char* file;
        std::optional<wav::Bytes> contents;  // none: no file
        const char* reason;
    };
    wav::Bytes cutShort = wav::WaveFile(kPcm, 1, 22050, 16, 2205);
    // Halving the bytes of a valid file leaves a header that promises more data than the file
    // holds.
    cutShort.resize(cutShort.size() / 2);
    const Case cases[] = {
        {"missing.wav", std::nullopt, "no such file"},
        {"cut.wav", cutShort, "cut short"},
        {"noise.wav", wav::Bytes(300, 0xA5), "damaged"},
    };
    // Clears the record of files already reported, so reports made by earlier tests cannot silence
    // these.
    ForgetReportedFileProblems();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::testing::ClearDebuggerOutput();
        if (c.contents) wav::WriteFile(directory_.Path() / c.file, *c.contents);
        LoadPath(c.file);
        LoadPath(c.file);  // a second load of the same file says nothing new
        const std::string path = (directory_.Path() / c.file).string();
        EXPECT_EQ(platform::testing::DebuggerOutput(), "cannot load sound " + path + ": " + c.reason + "\n");
    }
    platform::testing::ClearDebuggerOutput();
    LoadOneShot("fine.wav", 20);
    EXPECT_EQ(platform::testing::DebuggerOutput(), "") << "a sound that loads is not mentioned";
}

// Any id that does not name a loaded sound must leave nextVoice and every slot as they were.
TEST_F(SoundManagerTest, PlayOfAnUnknownIdReturnsMinusOneAndChangesNothing)
{
    LoadOneShot("one.wav", 50);
    manager_.nextVoice = 4;

    EXPECT_EQ(manager_.Play(1), -1);
    // An id far past the single loaded sound, which is id 0.
    EXPECT_EQ(manager_.Play(0xFFFFFFFFu), -1);

    EXPECT_EQ(manager_.nextVoice, 4);
    for (const auto& slot : manager_.voices) {
        EXPECT_FALSE(slot->playing);
        EXPECT_EQ(slot->sourceVoice, nullptr);
    }
}

TEST_F(SoundManagerTest, ASoundThatCannotStartReturnsItsSlotAndLeavesItFree)
{
    // The missing file still gets an id, but with no audio bytes.
    const int32_t missing = LoadPath("missing.wav");
    // Parsed fine but refused by the audio layer: xWMA data, and a loop region past the samples.
    const int32_t wma = Load("music.xwma",
                             wav::Riff("XWMA", wav::Concat({wav::Chunk("fmt ", wav::WmaFormat(2, 44100)),
                                                            wav::Chunk("dpds", {0, 16, 0, 0}),
                                                            wav::Chunk("data", wav::Bytes(64, 0x5A))})));
    // The loop region ends at 500 while the file holds only 100 frames.
    const int32_t badLoop = Load("bad-loop.wav", wav::WaveFile(kPcm, 1, 22050, 16, 100, wav::Loop{0, 50, 500}));
    const int32_t good = LoadOneShot("good.wav", 50);
    // Every failed start returns 7, the slot it tried, without marking it busy or moving
    // nextVoice. The good sound then takes slot 7 and advances nextVoice to 8.
    manager_.nextVoice = 7;

    for (int32_t id : {missing, wma, badLoop}) {
        EXPECT_EQ(manager_.Play(id), 7) << "sound " << id;
        EXPECT_FALSE(Playing(7));
        EXPECT_EQ(manager_.nextVoice, 7);
    }
    EXPECT_EQ(manager_.Play(good), 7);
    EXPECT_TRUE(Playing(7));
    EXPECT_EQ(manager_.nextVoice, 8);
}

TEST_F(SoundManagerTest, SlotsAreTakenInTurnUntilAllThirtyTwoAreBusy)
{
    const int32_t loop = LoadLoop("loop.wav");
    // A looping sound never frees its slot, so 32 plays fill slots 0 to 31 in turn.
    for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(manager_.Play(loop), i);
    EXPECT_EQ(manager_.nextVoice, 0);  // wrapped from 31

    // With every slot busy, the 33rd play finds nothing and returns -1.
    EXPECT_EQ(manager_.Play(loop), -1);
    for (int32_t i = 0; i < 32; ++i) EXPECT_TRUE(Playing(i)) << "slot " << i;

    // With slots 5 to 31 busy, the search goes on from slot 0.
    manager_.Stop(2);
    // The search starts at 5, finds 5 to 31 busy, wraps to 0 and 1, then takes 2, leaving
    // nextVoice one past it at 3.
    manager_.nextVoice = 5;
    EXPECT_EQ(manager_.Play(loop), 2);
    EXPECT_EQ(manager_.nextVoice, 3);

    // A stop does not move the search: it still starts at nextVoice.
    manager_.Stop(20);
    manager_.Stop(1);
    // Searching from 3 reaches 20 first; the next search starts at 21, wraps and finds 1.
    EXPECT_EQ(manager_.Play(loop), 20);
    EXPECT_EQ(manager_.Play(loop), 1);
}

TEST_F(SoundManagerTest, StopIgnoresSlotsOutsideTheRangeAndStopsWhateverHoldsTheSlot)
{
    const int32_t loop = LoadLoop("loop.wav");
    const int32_t other = LoadLoop("other.wav");
    const int32_t slot = manager_.Play(loop);
    ASSERT_EQ(slot, 0);

    // Both values lie outside 0 to 31, so slot 0 keeps playing.
    manager_.Stop(-1);
    manager_.Stop(32);
    EXPECT_TRUE(Playing(0));

    manager_.Stop(slot);
    EXPECT_FALSE(Playing(0));
    EXPECT_NE(manager_.voices[0]->sourceVoice, nullptr);  // kept until the slot is taken again

    // The slot number of a stopped sound may by now belong to another one.
    manager_.nextVoice = 0;
    ASSERT_EQ(manager_.Play(other), 0);
    manager_.Stop(slot);
    EXPECT_FALSE(Playing(0));
}

TEST_F(SoundManagerTest, AOneShotSoundFreesItsSlotThroughTheFrameStepWhenItEnds)
{
    const int32_t shot = LoadOneShot("shot.wav", 300);
    const int32_t slot = manager_.Play(shot);
    ASSERT_EQ(slot, 0);

    // At this point the 300 ms sound cannot have ended, so the frame step must leave the slot
    // busy.
    manager_.ClearFinishedVoices();
    EXPECT_TRUE(Playing(slot));

    // The limit allows 2 s beyond the sound's length for a slow test machine. The 100 ms lower
    // bound below catches a sound that is marked finished almost at once.
    const Clock::duration took = WaitUntilFree(slot, 300ms + 2s);
    EXPECT_FALSE(Playing(slot));
    EXPECT_GE(took, 100ms) << "the sound ended long before its samples could have been played";
    EXPECT_NE(manager_.voices[slot]->sourceVoice, nullptr);
}

TEST_F(SoundManagerTest, ALoopingSoundNeverFinishes)
{
    const int32_t slot = manager_.Play(LoadLoop("loop.wav"));
    ASSERT_EQ(slot, 0);

    // A loop never frees its slot, so this always waits the full 500 ms.
    WaitUntilFree(slot, 500ms);  // five times the file's length

    EXPECT_TRUE(Playing(slot));
    manager_.Stop(slot);
    EXPECT_FALSE(Playing(slot));
}

TEST_F(SoundManagerTest, TheThirtyThirdPlayReusesSlotZeroOnceItsSoundHasEnded)
{
    const int32_t shot = LoadOneShot("shot.wav", 30);
    // After 32 plays nextVoice has wrapped to 0. Once the 30 ms sound in slot 0 ends and is
    // cleared, the next play takes slot 0 and sets nextVoice to 1.
    for (int32_t i = 0; i < 32; ++i) ASSERT_EQ(manager_.Play(shot), i);
    WaitUntilFree(0, 2s);
    ASSERT_FALSE(Playing(0));

    EXPECT_EQ(manager_.Play(shot), 0);
    EXPECT_TRUE(Playing(0));
    EXPECT_EQ(manager_.nextVoice, 1);
}

struct Layout {
    const char* name;
    uint16_t tag;
    uint16_t channels;
    uint32_t sampleRate;
    uint16_t bitsPerSample;
};

// Runs the fixture once for each format in the list below.
class SoundLayoutTest : public SoundManagerTest, public testing::WithParamInterface<Layout> {};

TEST_P(SoundLayoutTest, PlaysToItsEnd)
{
    const Layout& layout = GetParam();
    // For example, 44100 Hz gives 4410 frames, which is 100 ms at that rate.
    const uint32_t frames = layout.sampleRate / 10;  // 100 ms
    const int32_t id = Load("sound.wav", wav::WaveFile(layout.tag, layout.channels, layout.sampleRate,
                                                       layout.bitsPerSample, frames));

    const int32_t slot = manager_.Play(id);
    ASSERT_EQ(slot, 0);
    EXPECT_TRUE(Playing(slot));
    WaitUntilFree(slot, 100ms + 2s);
    EXPECT_FALSE(Playing(slot));
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundLayoutTest,
                         testing::Values(Layout{"Pcm16Mono22050", kPcm, 1, 22050, 16},
                                         Layout{"Pcm16Stereo44100", kPcm, 2, 44100, 16},
                                         Layout{"Pcm8Mono11025", kPcm, 1, 11025, 8},
                                         Layout{"Pcm8Stereo8000", kPcm, 2, 8000, 8},
                                         Layout{"Float32Stereo48000", kFloat, 2, 48000, 32},
                                         Layout{"Float32Mono96000", kFloat, 1, 96000, 32}),
                         CaseName());

// An audio engine that plays nothing and writes into one log what is done to its voices. A source
// voice also notes, when it is destroyed, whether the sound whose bytes it was given is still
// loaded in the manager: the real engine reads those bytes from its own thread until then.
class LoggingVoice final : public IXAudio2SourceVoice, public IXAudio2SubmixVoice, public IXAudio2MasteringVoice {
public:
    // A single class plays all three voice roles, and kind_ labels its log entries. The log and
    // the manager are held by reference, so both must outlive every voice.
    LoggingVoice(std::string kind, std::vector<std::string>& log, const SoundManager& manager)
        : kind_(std::move(kind)), log_(log), manager_(manager)
    {
    }

    // Voices are created with new by LoggingEngine and delete themselves here, as the engine's
    // voices are released through DestroyVoice.
    void DestroyVoice() override
    {
        std::string entry = "destroy " + kind_;
        // Only a voice that was handed bytes by SubmitSourceBuffer reports whether those bytes
        // still belong to a loaded sound.
        if (playedBytes_ != nullptr) entry += SoundStillLoaded() ? ", its sound loaded" : ", its sound freed";
        log_.push_back(entry);
        delete this;
    }
    HRESULT Stop(UINT32, UINT32) override
    {
        log_.push_back("stop " + kind_);
        return S_OK;
    }
    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA*) override
    {
        // Keeps the pointer, not a copy, so DestroyVoice can match it against the manager's
        // sounds.
        playedBytes_ = buffer->pAudioData;
        return S_OK;
    }
    HRESULT Start(UINT32, UINT32) override { return S_OK; }

    // Nothing else is asked of a voice here.
    void GetVoiceDetails(XAUDIO2_VOICE_DETAILS*) override {}
    HRESULT SetOutputVoices(const XAUDIO2_VOICE_SENDS*) override { return E_NOTIMPL; }
    HRESULT SetEffectChain(const XAUDIO2_EFFECT_CHAIN*) override { return E_NOTIMPL; }
    HRESULT EnableEffect(UINT32, UINT32) override { return E_NOTIMPL; }
    HRESULT DisableEffect(UINT32, UINT32) override { return E_NOTIMPL; }
    void GetEffectState(UINT32, BOOL*) override {}
    HRESULT SetEffectParameters(UINT32, const void*, UINT32, UINT32) override { return E_NOTIMPL; }
    HRESULT GetEffectParameters(UINT32, void*, UINT32) override { return E_NOTIMPL; }
    HRESULT SetFilterParameters(const XAUDIO2_FILTER_PARAMETERS*, UINT32) override { return E_NOTIMPL; }
    void GetFilterParameters(XAUDIO2_FILTER_PARAMETERS*) override {}
    HRESULT SetOutputFilterParameters(IXAudio2Voice*, const XAUDIO2_FILTER_PARAMETERS*, UINT32) override
    {
        return E_NOTIMPL;
    }
    void GetOutputFilterParameters(IXAudio2Voice*, XAUDIO2_FILTER_PARAMETERS*) override {}
    HRESULT SetVolume(float, UINT32) override { return E_NOTIMPL; }
    void GetVolume(float*) override {}
    HRESULT SetChannelVolumes(UINT32, const float*, UINT32) override { return E_NOTIMPL; }
    void GetChannelVolumes(UINT32, float*) override {}
    HRESULT SetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, const float*, UINT32) override { return E_NOTIMPL; }
    void GetOutputMatrix(IXAudio2Voice*, UINT32, UINT32, float*) override {}
    HRESULT FlushSourceBuffers() override { return E_NOTIMPL; }
    HRESULT Discontinuity() override { return E_NOTIMPL; }
    HRESULT ExitLoop(UINT32) override { return E_NOTIMPL; }
    void GetState(XAUDIO2_VOICE_STATE* state, UINT32) override { *state = {}; }
    HRESULT SetFrequencyRatio(float, UINT32) override { return E_NOTIMPL; }
    void GetFrequencyRatio(float*) override {}
    HRESULT SetSourceSampleRate(UINT32) override { return E_NOTIMPL; }
    HRESULT GetChannelMask(DWORD*) override { return E_NOTIMPL; }

private:
    bool SoundStillLoaded() const
    {
        // Compares the pointer with each loaded sound's audioData. Once the manager has released
        // its sounds, no entry matches and the voice reports its sound as freed.
        return std::any_of(manager_.sounds.begin(), manager_.sounds.end(),
                           [&](const auto& sound) { return sound->waveInfo.audioData == playedBytes_; });
    }

    std::string kind_;
    std::vector<std::string>& log_;
    const SoundManager& manager_;
    const uint8_t* playedBytes_ = nullptr;
};

class LoggingEngine final : public IXAudio2 {
public:
    LoggingEngine(std::vector<std::string>& log, const SoundManager& manager) : log_(log), manager_(manager) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 for the creator's reference. The object logs and deletes itself only
    // when Release brings the count to zero.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--references_ > 0) return references_;
        log_.push_back("release engine");
        delete this;
        return 0;
    }

    // Every voice created here is a separate object, so the log records each voice's destruction
    // on its own.
    HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX*, UINT32, float, IXAudio2VoiceCallback*,
                              const XAUDIO2_VOICE_SENDS*, const XAUDIO2_EFFECT_CHAIN*) override
    {
        *voice = new LoggingVoice("source", log_, manager_);
        return S_OK;
    }
    HRESULT CreateSubmixVoice(IXAudio2SubmixVoice** voice, UINT32, UINT32, UINT32, UINT32, const XAUDIO2_VOICE_SENDS*,
                              const XAUDIO2_EFFECT_CHAIN*) override
    {
        *voice = new LoggingVoice("submix", log_, manager_);
        return S_OK;
    }
    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, UINT32, UINT32, UINT32, LPCWSTR,
                                 const XAUDIO2_EFFECT_CHAIN*, AUDIO_STREAM_CATEGORY) override
    {
        *voice = new LoggingVoice("mastering", log_, manager_);
        return S_OK;
    }
    HRESULT RegisterForCallbacks(IXAudio2EngineCallback*) override { return E_NOTIMPL; }
    void UnregisterForCallbacks(IXAudio2EngineCallback*) override {}
    HRESULT StartEngine() override { return E_NOTIMPL; }
    void StopEngine() override {}
    HRESULT CommitChanges(UINT32) override { return E_NOTIMPL; }
    void GetPerformanceData(XAUDIO2_PERFORMANCE_DATA*) override {}
    void SetDebugConfiguration(const XAUDIO2_DEBUG_CONFIGURATION*, void*) override {}

private:
    // The destructor is private, so the engine can only be destroyed through Release.
    ~LoggingEngine() = default;

    std::vector<std::string>& log_;
    const SoundManager& manager_;
    ULONG references_ = 1;
};

// Builds the manager by hand around a LoggingEngine instead of calling Initialize, so the log
// captures every voice operation during destruction.
TEST(SoundManagerDestruction, EveryVoiceGoesBeforeTheSoundBytesItReadsAndTheEngineGoesLast)
{
    TemporaryDirectory directory;
    wav::WriteFile(directory.Path() / "loop.wav", wav::WaveFile(kPcm, 1, 22050, 16, 2205, wav::Loop{0, 0, 2204}));
    wav::WriteFile(directory.Path() / "shot.wav", wav::WaveFile(kPcm, 1, 22050, 16, 1000));
    std::vector<std::string> log;
    auto manager = std::make_unique<SoundManager>();
    // Attach hands over the engine's single reference, so the log records "release engine" only
    // when the manager lets go of it.
    manager->xaudio2.Attach(new LoggingEngine(log, *manager));
    ASSERT_EQ(manager->xaudio2->CreateMasteringVoice(&manager->masteringVoice), S_OK);
    int32_t loop = -1, shot = -1;
    ASSERT_TRUE(manager->LoadSound((directory.Path() / "loop.wav").wstring().c_str(), &loop));
    ASSERT_TRUE(manager->LoadSound((directory.Path() / "shot.wav").wstring().c_str(), &shot));

    // Slot 0 plays; slot 1 has stopped but keeps its voices until it is taken again.
    ASSERT_EQ(manager->Play(loop), 0);
    ASSERT_EQ(manager->Play(shot), 1);
    // Slot 1 is already stopped, so destruction should destroy its voices without stopping them
    // again.
    manager->Stop(1);
    // Drops the entries logged during setup, leaving only those from destruction.
    log.clear();

    manager.reset();

    // In each slot, a playing voice is stopped first, then its submix voice is destroyed, then its
    // source voice while its sound is still loaded. Slots are handled in order, then the mastering
    // voice is destroyed, and the engine is released last.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "stop source", "destroy submix", "destroy source, its sound loaded",  // slot 0
                       "destroy submix", "destroy source, its sound loaded",                 // slot 1
                       "destroy mastering", "release engine"}));
}

// Initialize is never called here, so the manager has no engine.
TEST(SoundManagerWithoutEngine, PlaysNothingAndKeepsItsSlotsFree)
{
    TemporaryDirectory directory;
    wav::WriteFile(directory.Path() / "shot.wav", wav::WaveFile(kPcm, 1, 22050, 16, 1000));
    SoundManager manager;
    int32_t id = -1;
    ASSERT_TRUE(manager.LoadSound((directory.Path() / "shot.wav").wstring().c_str(), &id));

    // As with a sound that cannot start, Play returns the slot it tried but leaves it free and
    // leaves nextVoice at 0.
    EXPECT_EQ(manager.Play(id), 0);
    EXPECT_FALSE(manager.voices[0]->playing);
    EXPECT_EQ(manager.nextVoice, 0);
}

}  // namespace
