/*
 * Tests the WAV reader: ParseWAVData on files built in memory, then LoadWAVAudioFromFile and
 * ReadWAVFileData on files written to a temporary directory. A table of cases feeds one
 * parameterized test. Each file is copied into a heap buffer of exactly its size and parsed, and
 * the test compares the HRESULT. On success it also checks the format fields, the audio's offset
 * and length, the loop region and the seek table. Offsets are pointer differences from the buffer
 * passed in, so the WaveInfo pointers must point into the caller's bytes rather than into copies.
 */
#include "engine/WAVFileReader.h"

#include "support/case_name.h"
#include "support/temporary_directory.h"
#include "support/wav_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

using wav::Bytes;
using wav::Chunk;
using wav::Concat;
using wav::LinearFormat;
using wav::Riff;

namespace {

// These are the codes the reader returns for a chunk reaching past the file's end, for a missing
// or empty data chunk, and for a format it does not handle.
constexpr HRESULT kPastEnd = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
constexpr HRESULT kNoData = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
constexpr HRESULT kNotSupported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

// These are the standard WAVE format tags for integer PCM and IEEE float.
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;

// Writes each value with PutUInt32, in order. {4096, 8192, 12288} becomes 12 bytes, the
// three-entry seek tables compared below.
Bytes Uint32s(std::initializer_list<uint32_t> values)
{
    Bytes bytes;
    for (uint32_t value : values) wav::PutUInt32(bytes, value);
    return bytes;
}

// SomeSamples gives 16-bit mono PCM data, so the default 100 frames are 200 bytes.
Bytes PcmFormat() { return LinearFormat(kPcm, 1, 22050, 16); }
Bytes SomeSamples(uint32_t frames = 100) { return wav::Samples(kPcm, 1, 16, frames); }

// What a successful parse must find. The audio is located by its offset in the file, which also
// shows that the chunk walk stepped over what came before it correctly.
struct Expected {
    // All values default to zero. Failing cases never read them, and zero loop and seek values
    // mean none is expected.
    Expected(uint16_t formatTag = 0, uint16_t channels = 0, uint16_t bitsPerSample = 0, size_t audioOffset = 0,
             uint32_t audioBytes = 0, uint32_t loopStart = 0, uint32_t loopLength = 0, Bytes seekTable = {})
        : formatTag(formatTag), channels(channels), bitsPerSample(bitsPerSample), audioOffset(audioOffset),
          audioBytes(audioBytes), loopStart(loopStart), loopLength(loopLength), seekTable(std::move(seekTable))
    {
    }

    uint16_t formatTag;
    uint16_t channels;
    uint16_t bitsPerSample;
    // This is the byte offset of the first audio byte from the start of the buffer given to
    // ParseWAVData. In the plain layout it is 12 for the RIFF header, 24 for the 16-byte fmt chunk
    // and 8 for the data header, making 44.
    size_t audioOffset;
    uint32_t audioBytes;
    uint32_t loopStart;
    uint32_t loopLength;
    // These are the raw seek table bytes. Their size must be four times seekCount.
    Bytes seekTable;
};

struct ParseCase {
    ParseCase(std::string name, Bytes file, HRESULT result, Expected expected = {})
        : name(std::move(name)), file(std::move(file)), result(result), expected(std::move(expected))
    {
    }

    std::string name;
    Bytes file;
    HRESULT result;
    Expected expected;
};

// Lets the test framework print a case by its name rather than by its file bytes.
void PrintTo(const ParseCase& parseCase, std::ostream* out) { *out << parseCase.name; }

Bytes Truncated(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Overwrites four bytes at offset with the tag. Offset 0 is the RIFF identifier and offset 8 is
// the form type.
Bytes WithTag(Bytes bytes, size_t offset, std::string_view tag)
{
    std::memcpy(bytes.data() + offset, tag.data(), 4);
    return bytes;
}

// More worked offsets: an 18-byte fmt gives 46; a 40-byte extensible fmt gives 68; a 3-byte LIST
// padded to 4 gives 44 + 12 = 56; a 5-byte JUNK ahead of RIFF, padded to 6, adds 14 to give 58. A
// smpl loop of 1000 to 1999 is start 1000, length 1000, so its end is inclusive, while wsmp values
// are taken as start and length directly. With a loop count of 0x10000000 and room for one record,
// the smpl chunk's loop is ignored.
std::vector<ParseCase> ParseCases()
{
    // 100 frames of 16-bit mono give 200 data bytes starting at 44. Cut to 33 bytes, the file is
    // rejected outright; at 34 it ends inside the fmt chunk; at 40 it ends inside the data chunk
    // header.
    const Bytes monoFile = wav::WaveFile(kPcm, 1, 22050, 16, 100);
    std::vector<ParseCase> cases = {
        // Accepted layouts.
        {"Pcm16Mono", monoFile, S_OK, {kPcm, 1, 16, 44, 200}},
        {"Pcm16Stereo", wav::WaveFile(kPcm, 2, 44100, 16, 100), S_OK, {kPcm, 2, 16, 44, 400}},
        {"Pcm8WithOddDataSize", wav::WaveFile(kPcm, 1, 11025, 8, 101), S_OK, {kPcm, 1, 8, 44, 101}},
        {"Float32Stereo", wav::WaveFile(kFloat, 2, 48000, 32, 10), S_OK, {kFloat, 2, 32, 44, 80}},
        {"EighteenByteFormat",
         Riff("WAVE", Concat({Chunk("fmt ", LinearFormat(kPcm, 1, 22050, 16, 0)), Chunk("data", SomeSamples())})),
         S_OK, {kPcm, 1, 16, 46, 200}},
        {"ExtensiblePcm",
         Riff("WAVE", Concat({Chunk("fmt ", wav::ExtensibleFormat(kPcm, 2, 44100, 16)),
                              Chunk("data", wav::Samples(kPcm, 2, 16, 10))})),
         S_OK, {0xFFFE, 2, 16, 68, 40}},
        {"ExtensibleFloat",
         Riff("WAVE", Concat({Chunk("fmt ", wav::ExtensibleFormat(kFloat, 1, 48000, 32)),
                              Chunk("data", wav::Samples(kFloat, 1, 32, 10))})),
         S_OK, {0xFFFE, 1, 32, 68, 40}},
        {"OddChunkBeforeDataIsPadded",
         Riff("WAVE",
              Concat({Chunk("fmt ", PcmFormat()), Chunk("LIST", {'a', 'b', 'c'}), Chunk("data", SomeSamples())})),
         S_OK, {kPcm, 1, 16, 56, 200}},
        {"ChunksBeforeRiffAreSkipped", Concat({Chunk("JUNK", {1, 2, 3, 4, 5}), monoFile}), S_OK,
         {kPcm, 1, 16, 58, 200}},
        {"FormatAfterData",
         Riff("WAVE", Concat({Chunk("data", SomeSamples()), Chunk("fmt ", PcmFormat())})), S_OK,
         {kPcm, 1, 16, 20, 200}},
        {"RiffSizeBeyondFileIsBoundedByTheFile",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples())}), 0xFFFFFFF0u), S_OK,
         {kPcm, 1, 16, 44, 200}},

        // Loop regions.
        {"SmplForwardLoop", wav::WaveFile(kPcm, 1, 22050, 16, 3000, wav::Loop{0, 1000, 1999}), S_OK,
         {kPcm, 1, 16, 44, 6000, 1000, 1000}},
        {"SmplWithoutForwardLoop", wav::WaveFile(kPcm, 1, 22050, 16, 3000, wav::Loop{1, 1000, 1999}), S_OK,
         {kPcm, 1, 16, 44, 6000}},
        {"WsmpReleaseLoopWinsOverSmpl",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples()),
                              Chunk("wsmp", wav::DlsSampleLoops({{1, 10, 20}})),
                              Chunk("smpl", wav::MidiSampleLoops({{0, 1000, 1999}}))})),
         S_OK, {kPcm, 1, 16, 44, 200, 10, 20}},
        {"WsmpWithoutUsableLoopFallsBackToSmpl",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples()),
                              Chunk("wsmp", wav::DlsSampleLoops({{2, 10, 20}, {3, 30, 40}})),
                              Chunk("smpl", wav::MidiSampleLoops({{0, 1000, 1999}}))})),
         S_OK, {kPcm, 1, 16, 44, 200, 1000, 1000}},
        {"SmplLoopCountBeyondItsChunkIsIgnored",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples()),
                              Chunk("smpl", Concat({Uint32s({0, 0, 0, 0, 0, 0, 0, 0x10000000u, 0}),
                                                    Uint32s({0, 0, 5, 9, 0, 0})}))})),
         S_OK, {kPcm, 1, 16, 44, 200}},

        // xWMA: a seek table, never a loop region.
        {"XwmaWithDpds",
         Riff("XWMA", Concat({Chunk("fmt ", wav::WmaFormat(2, 44100)), Chunk("dpds", Uint32s({4096, 8192, 12288})),
                              Chunk("data", Bytes(64, 0x5A)),
                              Chunk("smpl", wav::MidiSampleLoops({{0, 1, 2}}))})),
         S_OK, {0x161, 2, 16, 66, 64, 0, 0, Uint32s({4096, 8192, 12288})}},
        {"XwmaWithoutDpds",
         Riff("XWMA", Concat({Chunk("fmt ", wav::WmaFormat(2, 44100)), Chunk("data", Bytes(64, 0x5A))})), S_OK,
         {0x161, 2, 16, 46, 64}},
        {"DpdsOfTenBytes",
         Riff("XWMA", Concat({Chunk("fmt ", wav::WmaFormat(2, 44100)), Chunk("dpds", Bytes(10, 1)),
                              Chunk("data", Bytes(64, 0x5A))})),
         E_FAIL},
        {"ExtensibleWmaWithDpds",
         Riff("XWMA", Concat({Chunk("fmt ", wav::ExtensibleFormat(0x161, 2, 44100, 16)),
                              Chunk("dpds", Uint32s({4096, 8192, 12288})), Chunk("data", Bytes(64, 0x5A))})),
         S_OK, {0xFFFE, 2, 16, 88, 64, 0, 0, Uint32s({4096, 8192, 12288})}},
        {"ExtensibleWmaProWithDpds",
         Riff("XWMA", Concat({Chunk("fmt ", wav::ExtensibleFormat(0x162, 2, 48000, 16)),
                              Chunk("dpds", Uint32s({2048, 4096, 6144})), Chunk("data", Bytes(64, 0x5A))})),
         S_OK, {0xFFFE, 2, 16, 88, 64, 0, 0, Uint32s({2048, 4096, 6144})}},
        {"ExtensiblePcmHasNoSeekTable",
         Riff("WAVE", Concat({Chunk("fmt ", wav::ExtensibleFormat(kPcm, 2, 44100, 16)),
                              Chunk("dpds", Uint32s({4096})), Chunk("data", wav::Samples(kPcm, 2, 16, 10))})),
         S_OK, {0xFFFE, 2, 16, 80, 40}},
        {"DpdsPastEnd",
         Riff("XWMA", Concat({Chunk("fmt ", wav::WmaFormat(2, 44100)), Chunk("data", Bytes(64, 0x5A)),
                              Chunk("dpds", Uint32s({1, 2}), 400)})),
         kPastEnd},

        // XMA2: its seek table is the "seek" chunk, never "dpds".
        {"Xma2WithSeekTable",
         Riff("WAVE", Concat({Chunk("fmt ", wav::Xma2Format(2, 44100, 2)), Chunk("dpds", Uint32s({7, 7})),
                              Chunk("seek", Uint32s({65536, 131072})), Chunk("data", Bytes(64, 0x5A))})),
         S_OK, {0x166, 2, 16, 112, 64, 0, 0, Uint32s({65536, 131072})}},
        {"Xma2WithoutSeekTable",
         Riff("WAVE", Concat({Chunk("fmt ", wav::Xma2Format(2, 44100, 1)), Chunk("data", Bytes(64, 0x5A))})), S_OK,
         {0x166, 2, 16, 80, 64}},
        {"Xma2WithTooFewExtraBytes",
         Riff("WAVE", Concat({Chunk("fmt ", wav::Xma2Format(2, 44100, 1, 32)), Chunk("data", Bytes(64, 0x5A))})),
         E_FAIL},
        {"Xma2SeekTableOfOddSize",
         Riff("WAVE", Concat({Chunk("fmt ", wav::Xma2Format(2, 44100, 1)), Chunk("seek", Bytes(6, 1)),
                              Chunk("data", Bytes(64, 0x5A))})),
         E_FAIL},

        // Broken structure.
        {"ThirtyThreeBytes", Truncated(monoFile, 33), E_FAIL},
        {"TruncatedInFormat", Truncated(monoFile, 34), kPastEnd},
        {"TruncatedInDataHeader", Truncated(monoFile, 40), kNoData},
        {"NotRiff", WithTag(monoFile, 0, "RIFX"), E_FAIL},
        {"NeitherWaveNorXwma", WithTag(monoFile, 8, "AVI "), E_FAIL},
        {"RiffSizeBelowFour",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples())}), 2), E_FAIL},
        {"NoFormat", Riff("WAVE", Concat({Chunk("data", SomeSamples())})), E_FAIL},
        {"FormatOfFourteenBytes",
         Riff("WAVE", Concat({Chunk("fmt ", Truncated(PcmFormat(), 14)), Chunk("data", SomeSamples())})), E_FAIL},
        {"FormatPastEnd", Riff("WAVE", Chunk("fmt ", PcmFormat(), 40)), kPastEnd},
        {"FortyByteFileWithoutData", Riff("WAVE", Chunk("fmt ", Concat({LinearFormat(kPcm, 1, 22050, 16, 2), {0, 0}}))),
         kNoData},
        {"DataPastEnd", Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples(), 1000)})),
         kPastEnd},
        {"EmptyData", Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", {})})), kNoData},
        {"HugeChunkEndsTheWalk",
         Riff("WAVE",
              Concat({Chunk("fmt ", PcmFormat()), Chunk("junk", {}, 0xFFFFFFFFu), Chunk("data", SomeSamples())})),
         kNoData},
        {"SmplPastEnd",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples()),
                              Chunk("smpl", wav::MidiSampleLoops({{0, 1, 2}}), 200)})),
         kPastEnd},
        {"WsmpPastEnd",
         Riff("WAVE", Concat({Chunk("fmt ", PcmFormat()), Chunk("data", SomeSamples()),
                              Chunk("wsmp", wav::DlsSampleLoops({{0, 1, 2}}), 200)})),
         kPastEnd},

        // Formats.
        {"AdpcmMono",
         Riff("WAVE", Concat({Chunk("fmt ", wav::AdpcmFormat(1, 22050)), Chunk("data", Bytes(256, 0x77)),
                              Chunk("dpds", Uint32s({256}))})),
         S_OK, {2, 1, 4, 78, 256}},
        {"AdpcmStereoWithLoop",
         Riff("WAVE", Concat({Chunk("fmt ", wav::AdpcmFormat(2, 44100)), Chunk("data", Bytes(512, 0x77)),
                              Chunk("smpl", wav::MidiSampleLoops({{0, 100, 399}}))})),
         S_OK, {2, 2, 4, 78, 512, 100, 300}},
        {"AdpcmWithTooFewExtraBytes",
         Riff("WAVE", Concat({Chunk("fmt ", wav::AdpcmFormat(1, 22050, 30)), Chunk("data", Bytes(256, 0x77))})),
         E_FAIL},
        {"AdpcmFormatCutShort",
         Riff("WAVE", Concat({Chunk("fmt ", Truncated(wav::AdpcmFormat(1, 22050), 48)),
                              Chunk("data", Bytes(256, 0x77))})),
         E_FAIL},
        {"AdpcmInSixteenBytes",
         Riff("WAVE", Concat({Chunk("fmt ", LinearFormat(2, 1, 22050, 4)), Chunk("data", SomeSamples())})), E_FAIL},
        {"UnknownFormatTag",
         Riff("WAVE", Concat({Chunk("fmt ", LinearFormat(0x55, 2, 44100, 16)), Chunk("data", SomeSamples())})),
         kNotSupported},
        {"ExtensibleWithForeignGuid",
         Riff("WAVE", Concat({Chunk("fmt ", wav::ExtensibleFormat(kPcm, 2, 44100, 16, Bytes(12, 0x11))),
                              Chunk("data", SomeSamples())})),
         kNotSupported},
        {"ExtensibleWithAdpcmSubFormat",
         Riff("WAVE", Concat({Chunk("fmt ", wav::ExtensibleFormat(2, 2, 44100, 16)), Chunk("data", SomeSamples())})),
         kNotSupported},
        {"ExtensibleCutShort",
         Riff("WAVE", Concat({Chunk("fmt ", Truncated(wav::ExtensibleFormat(kPcm, 2, 44100, 16), 30)),
                              Chunk("data", SomeSamples())})),
         E_FAIL},
    };
    // Several offsets follow from chunk sizes. xWMA: 46 - 20 means an 18-byte fmt, and a 12-byte
    // dpds adds 20 to give 66. XMA2: 80 - 20 means a 52-byte fmt. ADPCM: 78 - 20 means a 50-byte
    // fmt. Each dpds chunk that the expected values ignore, under PCM, ADPCM or XMA2, still moves
    // the data offset.
    return cases;
}

class ParseWAVDataTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseWAVDataTest, FindsThePartsOrFailsCleanly)
{
    const ParseCase& parseCase = GetParam();
    // Exactly the file's size on the heap, so that any read past its end is caught by the sanitizer.
    auto bytes = std::make_unique<uint8_t[]>(parseCase.file.size());
    std::memcpy(bytes.get(), parseCase.file.data(), parseCase.file.size());
    WaveInfo info{};
    info.audioBytes = 12345;  // stale values must not survive

    const HRESULT result = ParseWAVData(bytes.get(), static_cast<uint32_t>(parseCase.file.size()), info);

    ASSERT_EQ(result, parseCase.result);
    if (FAILED(result)) return;
    const Expected& expected = parseCase.expected;
    ASSERT_NE(info.format, nullptr);
    EXPECT_EQ(info.format->wFormatTag, expected.formatTag);
    EXPECT_EQ(info.format->nChannels, expected.channels);
    EXPECT_EQ(info.format->wBitsPerSample, expected.bitsPerSample);
    // The pointer difference checks both that audioData points into this buffer and that the chunk
    // walk landed on the right offset.
    EXPECT_EQ(info.audioData - bytes.get(), static_cast<ptrdiff_t>(expected.audioOffset));
    EXPECT_EQ(info.audioBytes, expected.audioBytes);
    EXPECT_EQ(info.loopStart, expected.loopStart);
    EXPECT_EQ(info.loopLength, expected.loopLength);
    // seekCount counts 4-byte entries. When it is zero, the table pointer must be null rather than
    // left dangling or stale.
    ASSERT_EQ(info.seekCount * 4, expected.seekTable.size());
    if (info.seekCount > 0) {
        EXPECT_EQ(std::memcmp(info.seekTable, expected.seekTable.data(), expected.seekTable.size()), 0);
    } else {
        EXPECT_EQ(info.seekTable, nullptr);
    }
}

// ParseCases runs once when the suite is instantiated, and each vector element becomes one named
// test.
INSTANTIATE_TEST_SUITE_P(Fixtures, ParseWAVDataTest, testing::ValuesIn(ParseCases()), CaseName());

// Each test has its own temporary directory, an owning buffer the loader fills, and a zeroed
// WaveInfo that ends up pointing into that buffer.
class LoadWAVAudioFromFileTest : public testing::Test {
protected:
    std::wstring PathOf(const std::string& name) const { return (directory_.Path() / name).wstring(); }

    TemporaryDirectory directory_;
    std::unique_ptr<uint8_t[]> bytes_;
    WaveInfo info_{};
};

TEST_F(LoadWAVAudioFromFileTest, ReadsTheWholeFileAndPointsIntoIt)
{
    // 500 stereo 16-bit frames give 2000 audio bytes. A loop from 100 to 299 gives start 100 and
    // length 200.
    const Bytes file = wav::WaveFile(kPcm, 2, 44100, 16, 500, wav::Loop{0, 100, 299});
    wav::WriteFile(directory_.Path() / "music.wav", file);

    ASSERT_EQ(LoadWAVAudioFromFile(PathOf("music.wav").c_str(), bytes_, info_), S_OK);

    ASSERT_TRUE(bytes_);
    EXPECT_EQ(std::memcmp(bytes_.get(), file.data(), file.size()), 0);
    // The format sits right after the 12-byte RIFF header and the 8-byte fmt chunk header, so it
    // starts at byte 20 of the loaded bytes.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(info_.format), bytes_.get() + 20);
    EXPECT_EQ(info_.audioData, bytes_.get() + 44);
    EXPECT_EQ(info_.audioBytes, 2000u);
    EXPECT_EQ(info_.loopStart, 100u);
    EXPECT_EQ(info_.loopLength, 200u);
}

TEST_F(LoadWAVAudioFromFileTest, ReportsFilesItCannotUse)
{
    // These cover a file too short to parse, a directory with a .wav name, and a file of text that
    // is not RIFF.
    wav::WriteFile(directory_.Path() / "short.wav", Bytes(33, 0));
    std::filesystem::create_directory(directory_.Path() / "folder.wav");
    wav::WriteFile(directory_.Path() / "text.wav", Bytes(100, 'x'));

    EXPECT_EQ(LoadWAVAudioFromFile(PathOf("missing.wav").c_str(), bytes_, info_),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(LoadWAVAudioFromFile(PathOf("short.wav").c_str(), bytes_, info_), E_FAIL);
    EXPECT_EQ(LoadWAVAudioFromFile(PathOf("text.wav").c_str(), bytes_, info_), E_FAIL);
    // Opening a directory as a file gives access denied rather than file not found.
    EXPECT_EQ(LoadWAVAudioFromFile(PathOf("folder.wav").c_str(), bytes_, info_),
              HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
    EXPECT_EQ(LoadWAVAudioFromFile(nullptr, bytes_, info_), E_INVALIDARG);
    // info_ started zeroed, and after this run of failed calls its audio size is still 0.
    EXPECT_EQ(info_.audioBytes, 0u);
}

// ReadWAVFileData reads raw bytes without parsing, so 40 bytes of 'a' succeed. A second call
// replaces the buffer and size rather than appending, so byte 49 is the last 'b' of the 50-byte
// file.
TEST_F(LoadWAVAudioFromFileTest, ReadWAVFileDataReplacesThePreviousBytes)
{
    wav::WriteFile(directory_.Path() / "a.wav", Bytes(40, 'a'));
    wav::WriteFile(directory_.Path() / "b.wav", Bytes(50, 'b'));
    uint32_t size = 0;

    ASSERT_EQ(ReadWAVFileData(PathOf("a.wav").c_str(), bytes_, &size), S_OK);
    EXPECT_EQ(size, 40u);
    ASSERT_EQ(ReadWAVFileData(PathOf("b.wav").c_str(), bytes_, &size), S_OK);
    EXPECT_EQ(size, 50u);
    EXPECT_EQ(bytes_[49], 'b');
}

}  // namespace
