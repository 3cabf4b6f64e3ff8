/*
 * Checks an XAudio2 implementation through its public COM interface: how its library is found,
 * when voices may be created, which wave formats and buffer regions are accepted, how queued
 * buffers drain, loop, stop and flush, and how releasing the engine ends its voices. The
 * XAudio2Test fixture creates an engine with its mastering voice before each test, because every
 * source or submix voice needs one. Its helpers build 22050 Hz mono voices, wrap sample vectors in
 * end-of-stream buffers and poll the queued-buffer count until it drains. A final death test runs
 * engine start-up in a child process and checks its one line on standard error.
 */
#include "support/case_name.h"

#include <windows.h>
#include <wrl/client.h>
#include <xaudio2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using Microsoft::WRL::ComPtr;
using namespace std::chrono_literals;

namespace {

// Derives the size fields from channels and bit depth with integer division: 2 channels of 16 bits
// give nBlockAlign 4 and nAvgBytesPerSec 44100 × 4 = 176400, while 1 channel of 12 bits gives 12 /
// 8 = 1. cbSize stays zero from the value initialisation.
WAVEFORMATEX Linear(WORD tag, WORD channels, DWORD sampleRate, WORD bitsPerSample)
{
    WAVEFORMATEX format{};
    format.wFormatTag = tag;
    format.nChannels = channels;
    format.nSamplesPerSec = sampleRate;
    format.nBlockAlign = static_cast<WORD>(channels * bitsPerSample / 8);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    format.wBitsPerSample = bitsPerSample;
    return format;
}

WAVEFORMATEXTENSIBLE Extensible(DWORD subTag, WORD channels, DWORD sampleRate, WORD bitsPerSample)
{
    WAVEFORMATEXTENSIBLE format{};
    format.Format = Linear(WAVE_FORMAT_EXTENSIBLE, channels, sampleRate, bitsPerSample);
    // WAVEFORMATEX is 18 bytes and WAVEFORMATEXTENSIBLE 40, so cbSize announces the 22 bytes that
    // follow the base block.
    format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    format.Samples.wValidBitsPerSample = bitsPerSample;
    format.dwChannelMask = channels == 2 ? 0x3 : 0x4;
    // Only the first field varies with subTag; the other bytes are fixed, and the
    // ExtensibleForeignGuid case changes the last one so the GUID no longer matches.
    format.SubFormat = {subTag, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
    return format;
}

// An engine_ with its mastering voice, on SDL's dummy driver in the tests' environment.
class XAudio2Test : public testing::Test {
protected:
    // A fatal failure in either step skips the test body, so the tests can rely on engine_ and
    // master_ being set.
    void SetUp() override
    {
        ASSERT_EQ(XAudio2Create(engine_.ReleaseAndGetAddressOf(), 0, XAUDIO2_DEFAULT_PROCESSOR), S_OK);
        ASSERT_EQ(engine_->CreateMasteringVoice(&master_), S_OK);
    }

    // Each sample frame is 2 bytes (1 channel × 16 bits). A failed creation is only a non-fatal
    // expectation and returns null, so callers that go on to use the voice check it or fail.
    IXAudio2SourceVoice* MonoVoice()
    {
        const WAVEFORMATEX format = Linear(WAVE_FORMAT_PCM, 1, 22050, 16);
        IXAudio2SourceVoice* voice = nullptr;
        EXPECT_EQ(engine_->CreateSourceVoice(&voice, &format), S_OK);
        return voice;
    }

    // The buffer points into the vector without copying it, so the vector has to outlive the
    // voice's use of the data. Its AudioBytes counts bytes, not samples: 2205 samples give 4410.
    static XAUDIO2_BUFFER Buffer(const std::vector<int16_t>& samples)
    {
        XAUDIO2_BUFFER buffer{};
        buffer.Flags = XAUDIO2_END_OF_STREAM;
        buffer.AudioBytes = static_cast<UINT32>(samples.size() * sizeof(int16_t));
        buffer.pAudioData = reinterpret_cast<const BYTE*>(samples.data());
        return buffer;
    }

    // A flags value of 0 has GetState also fill SamplesPlayed, which
    // AnInfiniteLoopKeepsItsBufferQueued reads.
    static UINT32 Queued(IXAudio2SourceVoice* voice)
    {
        XAUDIO2_VOICE_STATE state{};
        voice->GetState(&state, 0);
        return state.BuffersQueued;
    }

    // Polls every 2 ms. It gives up, returning false, only once more than limit has passed with a
    // buffer still queued, so a loop that never drains costs the full limit.
    static bool WaitUntilDrained(IXAudio2SourceVoice* voice, std::chrono::milliseconds limit)
    {
        const auto start = std::chrono::steady_clock::now();
        while (Queued(voice) != 0) {
            if (std::chrono::steady_clock::now() - start > limit) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    // The ComPtr releases the engine when the fixture is destroyed; master_ is never destroyed on
    // its own, so it goes with the engine.
    ComPtr<IXAudio2> engine_;
    IXAudio2MasteringVoice* master_ = nullptr;
    // 2205 samples of the constant value 1000; at 22050 Hz this lasts 100 ms.
    std::vector<int16_t> tenthOfASecond_ = std::vector<int16_t>(2205, 1000);  // 100 ms at 22050 Hz
};

TEST(XAudio2Library, IsFoundByNameAndHandsOutAReferenceCountedEngine)
{
    // LOAD_LIBRARY_SEARCH_SYSTEM32 restricts the search to the system directory, so the DLL must
    // be installed there under this name.
    HMODULE library = LoadLibraryExW(L"XAudio2_9.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, "XAudio2Create"), nullptr);
    EXPECT_NE(GetProcAddress(library, "XAudio2CreateWithVersionInfo"), nullptr);

    IXAudio2* engine = nullptr;
    ASSERT_EQ(XAudio2Create(&engine), S_OK);
    ComPtr<IUnknown> unknown;
    // QueryInterface adds a reference, so the engine is held twice here.
    EXPECT_EQ(engine->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    // ComPtr::Reset returns the count left after its release: 1, the reference from XAudio2Create.
    EXPECT_EQ(unknown.Reset(), 1u);
    const IID someOtherInterface = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    // Preset to a non-null value so the next check shows that a refused QueryInterface clears the
    // out pointer.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(engine->QueryInterface(someOtherInterface, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // The last reference goes, so the count reaches 0.
    EXPECT_EQ(engine->Release(), 0u);
}

TEST(XAudio2Engine, MakesVoicesOnlyOnItsOneMasteringVoice)
{
    ComPtr<IXAudio2> engine;
    ASSERT_EQ(XAudio2Create(&engine), S_OK);
    const WAVEFORMATEX format = Linear(WAVE_FORMAT_PCM, 1, 22050, 16);
    IXAudio2SourceVoice* source = reinterpret_cast<IXAudio2SourceVoice*>(1);
    IXAudio2SubmixVoice* submix = nullptr;
    // With no mastering voice yet, source and submix voices are refused.
    EXPECT_EQ(engine->CreateSourceVoice(&source, &format), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(engine->CreateSubmixVoice(&submix, 1, 22050), XAUDIO2_E_INVALID_CALL);

    IXAudio2MasteringVoice* master = nullptr;
    IXAudio2MasteringVoice* second = nullptr;
    ASSERT_EQ(engine->CreateMasteringVoice(&master), S_OK);
    // An engine holds one mastering voice at a time; the refused call still writes null to second.
    EXPECT_EQ(engine->CreateMasteringVoice(&second), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(second, nullptr);

    // The mastering voice stays while a voice plays into it, and goes once none does.
    ASSERT_EQ(engine->CreateSourceVoice(&source, &format), S_OK);
    master->DestroyVoice();
    EXPECT_EQ(engine->CreateMasteringVoice(&second), XAUDIO2_E_INVALID_CALL);
    source->DestroyVoice();
    master->DestroyVoice();
    EXPECT_EQ(engine->CreateMasteringVoice(&second), S_OK);
}

// The format is kept as raw bytes, so each case decides how many bytes exist behind the pointer,
// not only their values.
struct FormatCase {
    std::string name;
    std::vector<uint8_t> format;
    HRESULT result;
};

// Found by gtest through argument-dependent lookup, so a failing case prints its name instead of a
// byte dump.
void PrintTo(const FormatCase& formatCase, std::ostream* out) { *out << formatCase.name; }

// Copies the first size bytes of the object; size must not exceed sizeof(Format), or memcpy reads
// past it.
template <class Format>
std::vector<uint8_t> BytesOf(const Format& format, size_t size = sizeof(Format))
{
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), &format, size);
    return bytes;
}

std::vector<FormatCase> FormatCases()
{
    WAVEFORMATEX misaligned = Linear(WAVE_FORMAT_PCM, 2, 44100, 16);
    // A 16-bit stereo frame takes 2 × 16 / 8 = 4 bytes, so 2 is too small.
    misaligned.nBlockAlign = 2;
    WAVEFORMATEXTENSIBLE foreign = Extensible(WAVE_FORMAT_PCM, 2, 44100, 16);
    foreign.SubFormat.Data4[7] = 0;
    WAVEFORMATEXTENSIBLE shortExtensible = Extensible(WAVE_FORMAT_PCM, 2, 44100, 16);
    // 10 is less than the 22 extra bytes an extensible block needs.
    shortExtensible.Format.cbSize = 10;
    WAVEFORMATEX wma = Linear(WAVE_FORMAT_WMAUDIO2, 2, 44100, 16);
    // Zero announces no codec data after the base block.
    wma.cbSize = 0;
    return {
        // A plain PCM block is 16 bytes: nothing after it may be read.
        {"Pcm8Mono", BytesOf(Linear(WAVE_FORMAT_PCM, 1, 11025, 8), 16), S_OK},
        {"Pcm16Stereo", BytesOf(Linear(WAVE_FORMAT_PCM, 2, 44100, 16), 16), S_OK},
        {"Pcm24Stereo", BytesOf(Linear(WAVE_FORMAT_PCM, 2, 48000, 24), 16), S_OK},
        {"Float32Stereo", BytesOf(Linear(WAVE_FORMAT_IEEE_FLOAT, 2, 48000, 32), 16), S_OK},
        {"ExtensiblePcm", BytesOf(Extensible(WAVE_FORMAT_PCM, 2, 44100, 16)), S_OK},
        {"ExtensibleFloat", BytesOf(Extensible(WAVE_FORMAT_IEEE_FLOAT, 1, 96000, 32)), S_OK},
        {"Pcm12Bits", BytesOf(Linear(WAVE_FORMAT_PCM, 1, 22050, 12), 16), XAUDIO2_E_INVALID_CALL},
        {"Float16Bits", BytesOf(Linear(WAVE_FORMAT_IEEE_FLOAT, 1, 22050, 16), 16), XAUDIO2_E_INVALID_CALL},
        {"BlockAlignTooSmall", BytesOf(misaligned, 16), XAUDIO2_E_INVALID_CALL},
        {"NoChannels", BytesOf(Linear(WAVE_FORMAT_PCM, 0, 22050, 16), 16), XAUDIO2_E_INVALID_CALL},
        {"RateTooLow", BytesOf(Linear(WAVE_FORMAT_PCM, 1, 999, 16), 16), XAUDIO2_E_INVALID_CALL},
        {"RateTooHigh", BytesOf(Linear(WAVE_FORMAT_PCM, 1, 200001, 16), 16), XAUDIO2_E_INVALID_CALL},
        {"ExtensibleForeignGuid", BytesOf(foreign), XAUDIO2_E_INVALID_CALL},
        {"ExtensibleCutShort", BytesOf(shortExtensible, sizeof(WAVEFORMATEX)), XAUDIO2_E_INVALID_CALL},
        {"UnknownTag", BytesOf(Linear(0x55, 2, 44100, 16)), XAUDIO2_E_INVALID_CALL},
        {"WmaIsNotDecodedHere", BytesOf(wma), E_NOTIMPL},
    };
}

class SourceFormatTest : public XAudio2Test, public testing::WithParamInterface<FormatCase> {};

TEST_P(SourceFormatTest, IsAcceptedOrRefused)
{
    const FormatCase& formatCase = GetParam();
    // Exactly the block's size on the heap, so that a read past it is caught by the sanitizer.
    auto block = std::make_unique<uint8_t[]>(formatCase.format.size());
    std::memcpy(block.get(), formatCase.format.data(), formatCase.format.size());

    IXAudio2SourceVoice* voice = nullptr;
    // The bytes are handed over as a WAVEFORMATEX pointer; its fields tell the engine how many
    // bytes it may read.
    EXPECT_EQ(engine_->CreateSourceVoice(&voice, reinterpret_cast<const WAVEFORMATEX*>(block.get())),
              formatCase.result);
    // A voice is written exactly when the expected result is a success, so a refusal must also
    // leave the pointer null.
    EXPECT_EQ(voice != nullptr, SUCCEEDED(formatCase.result));
    if (voice != nullptr) voice->DestroyVoice();
}

// CaseName() is passed as gtest's name generator for the instantiated cases.
INSTANTIATE_TEST_SUITE_P(Formats, SourceFormatTest, testing::ValuesIn(FormatCases()), CaseName());

// The region fields follow XAUDIO2_BUFFER's own order and count sample frames; only audioBytes
// counts bytes.
struct BufferCase {
    const char* name;
    UINT32 flags, audioBytes, playBegin, playLength, loopBegin, loopLength, loopCount;
    HRESULT result;
};

void PrintTo(const BufferCase& bufferCase, std::ostream* out) { *out << bufferCase.name; }

class SubmitSourceBufferTest : public XAudio2Test, public testing::WithParamInterface<BufferCase> {};

// The buffer holds 100 mono 16-bit frames.
TEST_P(SubmitSourceBufferTest, ChecksTheRegionsAgainstTheData)
{
    const BufferCase& c = GetParam();
    std::vector<int16_t> samples(100, 0);
    // Aggregate order is Flags, AudioBytes, pAudioData, PlayBegin, PlayLength, LoopBegin,
    // LoopLength, LoopCount, pContext. audioBytes can claim fewer bytes than the vector's 200 but
    // never more.
    XAUDIO2_BUFFER buffer{c.flags,     c.audioBytes, reinterpret_cast<const BYTE*>(samples.data()),
                          c.playBegin, c.playLength, c.loopBegin,
                          c.loopLength, c.loopCount, nullptr};
    IXAudio2SourceVoice* voice = MonoVoice();
    ASSERT_NE(voice, nullptr);

    EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), c.result);
    // An accepted buffer is queued straight away even though the voice never starts; a refused one
    // leaves the queue empty.
    EXPECT_EQ(Queued(voice), SUCCEEDED(c.result) ? 1u : 0u);
    voice->DestroyVoice();
}

// With 100 frames: PlayPastTheData ends at 50 + 51 = 101; PlayLengthWrapsAround sums to
// 0x100000022 in 33 bits, which a 32-bit sum would wrap to 34 and let pass; LoopStartsPastTheData
// begins at frame 100, the first past the end; LoopBeforeThePlayRegion covers frames 10 to 29,
// before play starts at 50; PartOfAFrame's 199 bytes leave half a frame; LoopCountTooHigh's 256 is
// above XAUDIO2_LOOP_INFINITE, 255. A zero LoopLength in LoopToTheEnd is accepted.
INSTANTIATE_TEST_SUITE_P(
    Regions, SubmitSourceBufferTest,
    testing::Values(BufferCase{"WholeBuffer", XAUDIO2_END_OF_STREAM, 200, 0, 0, 0, 0, 0, S_OK},
                    BufferCase{"PlayRegion", 0, 200, 10, 90, 0, 0, 0, S_OK},
                    BufferCase{"LoopInside", 0, 200, 0, 0, 50, 50, XAUDIO2_LOOP_INFINITE, S_OK},
                    BufferCase{"LoopToTheEnd", 0, 200, 0, 0, 20, 0, 3, S_OK},
                    BufferCase{"UnknownFlag", 0x1, 200, 0, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"Empty", 0, 0, 0, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"PartOfAFrame", 0, 199, 0, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"PlayBeginWithoutLength", 0, 200, 10, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"PlayPastTheData", 0, 200, 50, 51, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"PlayLengthWrapsAround", 0, 200, 50, 0xFFFFFFF0u, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"LoopWithoutCount", 0, 200, 0, 0, 10, 10, 0, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"LoopPastTheData", 0, 200, 0, 0, 50, 51, 1, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"LoopStartsPastTheData", 0, 200, 0, 0, 100, 1, 1, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"LoopBeforeThePlayRegion", 0, 200, 50, 50, 10, 20, 1, XAUDIO2_E_INVALID_CALL},
                    BufferCase{"LoopCountTooHigh", 0, 200, 0, 0, 0, 0, 256, XAUDIO2_E_INVALID_CALL}),
    CaseName());

TEST_F(XAudio2Test, AStoppedVoiceKeepsItsBufferUntilFlushed)
{
    IXAudio2SourceVoice* voice = MonoVoice();
    const XAUDIO2_BUFFER buffer = Buffer(tenthOfASecond_);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    // Stop right after Start, before the 100 ms buffer can finish.
    ASSERT_EQ(voice->Start(), S_OK);
    ASSERT_EQ(voice->Stop(), S_OK);
    // Twice the buffer's length: a voice still playing would have drained it by now.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Queued(voice), 1u);

    // Flushing also removes the buffer of a stopped voice; it leaves within 500 ms of polling.
    EXPECT_EQ(voice->FlushSourceBuffers(), S_OK);
    EXPECT_TRUE(WaitUntilDrained(voice, 500ms));
    voice->DestroyVoice();
}

TEST_F(XAudio2Test, AStartedVoicePlaysItsBufferToTheEnd)
{
    IXAudio2SourceVoice* voice = MonoVoice();
    const XAUDIO2_BUFFER buffer = Buffer(tenthOfASecond_);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    // XAUDIO2_COMMIT_NOW applies the start at once. The 2 s limit gives the 100 ms buffer ample
    // time.
    ASSERT_EQ(voice->Start(0, XAUDIO2_COMMIT_NOW), S_OK);

    EXPECT_TRUE(WaitUntilDrained(voice, 2s));
    voice->DestroyVoice();
}

TEST_F(XAudio2Test, AnInfiniteLoopKeepsItsBufferQueued)
{
    IXAudio2SourceVoice* voice = MonoVoice();
    XAUDIO2_BUFFER buffer = Buffer(tenthOfASecond_);
    // Frames 1000 to 1999 lie inside the 2205-frame buffer.
    buffer.LoopBegin = 1000;
    buffer.LoopLength = 1000;
    buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);

    // Still queued after 400 ms, four times the buffer's own length.
    EXPECT_FALSE(WaitUntilDrained(voice, 400ms));
    XAUDIO2_VOICE_STATE state{};
    voice->GetState(&state, 0);
    // More frames played than the buffer holds (about 8820 in 400 ms at 22050 Hz) shows the loop
    // repeating rather than the voice being stuck.
    EXPECT_GT(state.SamplesPlayed, tenthOfASecond_.size());
    voice->DestroyVoice();
}

TEST_F(XAudio2Test, VolumeAndDetailsCarryOverToTheMixer)
{
    IXAudio2SubmixVoice* submix = nullptr;
    // The zero flags and stage, and the null sends and effect chain, leave details as requested.
    ASSERT_EQ(engine_->CreateSubmixVoice(&submix, 2, 44100, 0, 0, nullptr, nullptr), S_OK);
    XAUDIO2_VOICE_DETAILS details{};
    submix->GetVoiceDetails(&details);
    EXPECT_EQ(details.InputChannels, 2u);
    EXPECT_EQ(details.InputSampleRate, 44100u);

    EXPECT_EQ(submix->SetVolume(0.25f), S_OK);
    float volume = 0;
    submix->GetVolume(&volume);
    // 0.25 is exact in binary, so the value read back can be compared exactly.
    EXPECT_EQ(volume, 0.25f);
    // Twice the maximum level is refused.
    EXPECT_EQ(submix->SetVolume(XAUDIO2_MAX_VOLUME_LEVEL * 2), XAUDIO2_E_INVALID_CALL);
    submix->DestroyVoice();

    IXAudio2SubmixVoice* refused = nullptr;
    // None of these calls succeeds, so refused never needs destroying.
    EXPECT_EQ(engine_->CreateSubmixVoice(&refused, 0, 44100), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine_->CreateSubmixVoice(&refused, 2, 500), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine_->CreateSubmixVoice(&refused, 65, 44100), XAUDIO2_E_INVALID_CALL);
}

TEST_F(XAudio2Test, ReleasingTheEngineTakesItsVoicesAlong)
{
    // The voice and the submix are never destroyed here; releasing the engine must end them while
    // the voice is still playing.
    IXAudio2SourceVoice* voice = MonoVoice();
    const XAUDIO2_BUFFER buffer = Buffer(tenthOfASecond_);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    IXAudio2SubmixVoice* submix = nullptr;
    ASSERT_EQ(engine_->CreateSubmixVoice(&submix, 1, 22050), S_OK);

    EXPECT_EQ(engine_.Reset(), 0u);  // the sanitizer build reports anything left behind
}

// Each case runs in a child process, so that the driver is chosen afresh there. Standard error
// holds the one line that says so and nothing else: no sound library's own messages.
TEST(XAudio2DeathTest, PlaysThroughTheDummyDriverWhenNoOutputDeviceOpensAndSaysOnlyThat)
{
    // Each case lists the environment variables to set in the child before the engine is created.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> environment;  // a null value unsets
    };
    const Case cases[] = {
        {"a driver that does not exist", {{"SDL_AUDIODRIVER", "no-such-driver"}}},
        // SDL's own choice on a machine with no sound card and no sound server: ALSA finds no
        // card whatever this machine has, and PulseAudio no server.
        {"no sound card",
         {{"SDL_AUDIODRIVER", nullptr},
          {"ALSA_CARD", "larkdash-no-such-card"},
          {"PULSE_SERVER", "unix:/nonexistent/larkdash-no-such-server"}}},
    };
    // The threadsafe style re-runs the test binary for each child, so no audio state of this
    // process carries into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The child exits 0 only if both the engine and its mastering voice come up; the pattern
        // then requires standard error to hold exactly the one dummy-driver line and nothing else.
        EXPECT_EXIT(
            {
                for (const auto& [name, value] : c.environment) {
                    if (value != nullptr) {
                        // The 1 overwrites any value the parent's environment already holds.
                        setenv(name, value, 1);
                    } else {
                        unsetenv(name);
                    }
                }
                IXAudio2* engine = nullptr;
                IXAudio2MasteringVoice* master = nullptr;
                const bool started =
                    SUCCEEDED(XAudio2Create(&engine)) && SUCCEEDED(engine->CreateMasteringVoice(&master));
                // Straight out: what the libraries keep until the process ends is no concern here.
                std::_Exit(started ? 0 : 1);
            },
            testing::ExitedWithCode(0), "^audio: no output device [(][^\n]*[)]; playing through SDL's dummy driver\n$");
    }
}

}  // namespace
