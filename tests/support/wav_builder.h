// Builds WAV files byte by byte, so that tests can make well-formed and broken ones alike.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace wav {

using Bytes = std::vector<uint8_t>;

void PutUInt16(Bytes& bytes, uint16_t value);
void PutUInt32(Bytes& bytes, uint32_t value);
void PutTag(Bytes& bytes, std::string_view tag);
Bytes Concat(std::initializer_list<Bytes> parts);

// A chunk: tag, size, data and, after odd-sized data, the pad byte. `declaredSize` replaces the
// size written in the header (to describe more data than follows, say).
Bytes Chunk(std::string_view tag, const Bytes& data, std::optional<uint32_t> declaredSize = std::nullopt);

// A "RIFF" chunk of the given form holding `chunks`; its size field covers them exactly unless
// `declaredSize` says otherwise.
Bytes Riff(std::string_view form, const Bytes& chunks, std::optional<uint32_t> declaredSize = std::nullopt);

// "fmt " data of a linear format: 16 bytes, or 18 with the extra-bytes count when given.
Bytes LinearFormat(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                   std::optional<uint16_t> extraBytes = std::nullopt);

// "fmt " data of an extensible format whose sub-format names `subTag`; `guidTail` replaces the
// 12 bytes that follow the tag in the sub-format GUID.
Bytes ExtensibleFormat(uint32_t subTag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                       std::optional<Bytes> guidTail = std::nullopt);

// "fmt " data of an xWMA format (tag 0x161), with no extra bytes.
Bytes WmaFormat(uint16_t channels, uint32_t sampleRate);

// "fmt " data of Microsoft ADPCM (tag 2): 50 bytes, whose 32 extra bytes hold the samples per block
// and the seven standard coefficient pairs. `declaredExtraBytes` replaces the extra-bytes count
// written (the bytes themselves stay).
Bytes AdpcmFormat(uint16_t channels, uint32_t sampleRate, std::optional<uint16_t> declaredExtraBytes = std::nullopt);

// "fmt " data of XMA2 (tag 0x166): 52 bytes, whose 34 extra bytes describe one stream of
// `blockCount` blocks. `declaredExtraBytes` as above.
Bytes Xma2Format(uint16_t channels, uint32_t sampleRate, uint16_t blockCount,
                 std::optional<uint16_t> declaredExtraBytes = std::nullopt);

struct Loop {
    uint32_t type;
    uint32_t start;
    uint32_t endOrLength;  // last sample for "smpl", length for "wsmp"
};

// "smpl" data: the 36-byte header and one 24-byte record per loop.
Bytes MidiSampleLoops(const std::vector<Loop>& loops);
// "wsmp" data: the 20-byte header and one 16-byte record per loop.
Bytes DlsSampleLoops(const std::vector<Loop>& loops);

// `frames` frames of a quiet square wave in the given linear format (8, 16 bit PCM or 32-bit float).
Bytes Samples(uint16_t tag, uint16_t channels, uint16_t bitsPerSample, uint32_t frames);

// A complete, plain WAV file: "fmt " then "data", with an optional "smpl" loop.
Bytes WaveFile(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample, uint32_t frames,
               std::optional<Loop> loop = std::nullopt);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace wav
