/*
 * Builds RIFF/WAVE byte images in memory for tests, little-endian field by field, and can write
 * them to disk. The Put helpers append raw fields, the format builders produce "fmt " payloads,
 * the loop builders produce "smpl" and "wsmp" payloads, and Samples produces "data" payloads.
 * Chunk wraps each payload with its tag and size, and Riff wraps the joined chunks. Every size
 * field is computed from the bytes unless a declared size is passed, which is how tests build
 * files whose headers disagree with their contents. WaveFile chains these steps into one plain
 * file.
 */
#include "support/wav_builder.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace wav {

// Writes the low byte first, so 0x1234 becomes 0x34 then 0x12, matching RIFF's little-endian
// fields.
void PutUInt16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void PutUInt32(Bytes& bytes, uint32_t value)
{
    // Two 16-bit halves, low half first, give the four little-endian bytes of the 32-bit value.
    PutUInt16(bytes, static_cast<uint16_t>(value));
    PutUInt16(bytes, static_cast<uint16_t>(value >> 16));
}

void PutTag(Bytes& bytes, std::string_view tag)
{
    // Throws rather than writing a shorter or longer tag, because a tag of any other length would
    // shift every field after it.
    if (tag.size() != 4) throw std::invalid_argument("chunk tags have four characters");
    bytes.insert(bytes.end(), tag.begin(), tag.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The size field counts only the data, never the pad byte. For example, 3 data bytes produce 4 tag
// + 4 size + 3 data + 1 pad = 12 bytes, with 3 in the size field.
Bytes Chunk(std::string_view tag, const Bytes& data, std::optional<uint32_t> declaredSize)
{
    Bytes chunk;
    PutTag(chunk, tag);
    PutUInt32(chunk, declaredSize.value_or(static_cast<uint32_t>(data.size())));
    chunk.insert(chunk.end(), data.begin(), data.end());
    // Pads odd data to an even length so the next chunk starts on an even offset. The pad is added
    // even when declaredSize claims a different length.
    if (data.size() % 2 != 0) chunk.push_back(0);
    return chunk;
}

Bytes Riff(std::string_view form, const Bytes& chunks, std::optional<uint32_t> declaredSize)
{
    Bytes riff;
    PutTag(riff, "RIFF");
    // The default size is the 4-byte form tag plus the chunks. It excludes the 8 bytes of "RIFF"
    // and the size field itself.
    PutUInt32(riff, declaredSize.value_or(static_cast<uint32_t>(4 + chunks.size())));
    PutTag(riff, form);
    riff.insert(riff.end(), chunks.begin(), chunks.end());
    return riff;
}

namespace {

// The 16 bytes every format starts with, and the count of extra bytes when there is one.
Bytes FormatHeader(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint32_t averageBytesPerSecond,
                   uint16_t blockAlign, uint16_t bitsPerSample, std::optional<uint16_t> extraBytes)
{
    Bytes format;
    PutUInt16(format, tag);
    PutUInt16(format, channels);
    PutUInt32(format, sampleRate);
    PutUInt32(format, averageBytesPerSecond);
    PutUInt16(format, blockAlign);
    PutUInt16(format, bitsPerSample);
    if (extraBytes) PutUInt16(format, *extraBytes);
    return format;
}

}  // namespace

Bytes LinearFormat(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                   std::optional<uint16_t> extraBytes)
{
    // For example, 2 channels of 16 bits give a block of 2 * 2 = 4 bytes, and at 44100 Hz that is
    // 176400 bytes per second.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * (bitsPerSample / 8));
    return FormatHeader(tag, channels, sampleRate, sampleRate * blockAlign, blockAlign, bitsPerSample, extraBytes);
}

Bytes ExtensibleFormat(uint32_t subTag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                       std::optional<Bytes> guidTail)
{
    // The 22 counts exactly what follows: valid bits 2 + mask 4 + sub-tag 4 + GUID tail 12. That
    // makes 18 + 22 = 40 bytes.
    Bytes format = LinearFormat(0xFFFE, channels, sampleRate, bitsPerSample, 22);
    PutUInt16(format, bitsPerSample);                 // valid bits per sample
    // Stereo gets 0x3 and every other channel count gets 0x4.
    PutUInt32(format, channels == 2 ? 0x3u : 0x4u);   // channel mask
    PutUInt32(format, subTag);
    const Bytes tail = guidTail.value_or(Bytes{0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    format.insert(format.end(), tail.begin(), tail.end());
    return format;
}

Bytes WmaFormat(uint16_t channels, uint32_t sampleRate)
{
    // 6000 average bytes per second, packets of 2230 bytes.
    return FormatHeader(0x161, channels, sampleRate, 6000, 2230, 16, 0);
}

Bytes AdpcmFormat(uint16_t channels, uint32_t sampleRate, std::optional<uint16_t> declaredExtraBytes)
{
    const uint16_t blockAlign = static_cast<uint16_t>(256 * channels);
    // For mono, (256 - 7) * 8 / 4 + 2 = 500 samples per block. Stereo gives (512 - 14) * 8 / 8 + 2
    // = 500 as well. At 22050 Hz mono the average rate is 22050 * 256 / 500 = 11289 after integer
    // division.
    const uint16_t samplesPerBlock = static_cast<uint16_t>((blockAlign - 7 * channels) * 8 / (4 * channels) + 2);
    Bytes format = FormatHeader(2, channels, sampleRate, sampleRate * blockAlign / samplesPerBlock, blockAlign, 4,
                                declaredExtraBytes.value_or(32));
    // These 32 bytes are samples per block 2 + pair count 2 + 7 pairs * 4. They follow the header
    // whatever count declaredExtraBytes wrote.
    PutUInt16(format, samplesPerBlock);
    PutUInt16(format, 7);  // coefficient pairs
    const int16_t coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
    for (const auto& pair : coefficients) {
        PutUInt16(format, static_cast<uint16_t>(pair[0]));
        // Negative coefficients are stored as their two's-complement 16-bit pattern.
        PutUInt16(format, static_cast<uint16_t>(pair[1]));
    }
    return format;
}

Bytes Xma2Format(uint16_t channels, uint32_t sampleRate, uint16_t blockCount,
                 std::optional<uint16_t> declaredExtraBytes)
{
    constexpr uint32_t kBytesPerBlock = 0x10000;
    Bytes format = FormatHeader(0x166, channels, sampleRate, 24000, static_cast<uint16_t>(2 * channels), 16,
                                declaredExtraBytes.value_or(34));
    PutUInt16(format, 1);                               // streams
    PutUInt32(format, channels == 2 ? 0x3u : 0x4u);     // channel mask
    // Each block stands for 512 * 128 = 65536 samples, so 2 blocks give 131072.
    PutUInt32(format, 512u * 128u * blockCount);        // samples encoded
    PutUInt32(format, kBytesPerBlock);
    PutUInt32(format, 0);                               // play begin
    PutUInt32(format, 0);                               // play length: all of it
    PutUInt32(format, 0);                               // loop begin
    PutUInt32(format, 0);                               // loop length
    format.push_back(0);                                // loop count
    format.push_back(4);                                // encoder version
    PutUInt16(format, blockCount);
    return format;
}

Bytes MidiSampleLoops(const std::vector<Loop>& loops)
{
    Bytes data;
    // Together with the loop count and sampler data, these seven zero words make the 9 * 4 =
    // 36-byte header.
    for (int i = 0; i < 7; ++i) PutUInt32(data, 0);  // manufacturer ... SMPTE offset
    PutUInt32(data, static_cast<uint32_t>(loops.size()));
    PutUInt32(data, 0);  // sampler data
    for (const Loop& loop : loops) {
        PutUInt32(data, 0);  // cue point id
        PutUInt32(data, loop.type);
        PutUInt32(data, loop.start);
        PutUInt32(data, loop.endOrLength);
        PutUInt32(data, 0);  // fraction
        PutUInt32(data, 0);  // play count
    }
    return data;
}

Bytes DlsSampleLoops(const std::vector<Loop>& loops)
{
    Bytes data;
    PutUInt32(data, 20);  // header size
    PutUInt16(data, 60);  // unity note
    PutUInt16(data, 0);   // fine tune
    PutUInt32(data, 0);   // gain
    PutUInt32(data, 0);   // options
    PutUInt32(data, static_cast<uint32_t>(loops.size()));
    for (const Loop& loop : loops) {
        // Each record opens with its own byte size, 16, followed by three 4-byte fields.
        PutUInt32(data, 16);
        PutUInt32(data, loop.type);
        PutUInt32(data, loop.start);
        PutUInt32(data, loop.endOrLength);
    }
    return data;
}

Bytes Samples(uint16_t tag, uint16_t channels, uint16_t bitsPerSample, uint32_t frames)
{
    Bytes samples;
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // The wave flips every 50 frames. Frames 0–49 are high, 50–99 are low, and so on.
        const bool high = (frame / 50) % 2 == 0;
        for (uint16_t channel = 0; channel < channels; ++channel) {
            // Tag 3 is checked before the bit depth and always writes 4-byte floats, whatever
            // bitsPerSample says.
            if (tag == 3) {
                const float value = high ? 0.1f : -0.1f;
                uint32_t bits;
                static_assert(sizeof bits == sizeof value);
                std::memcpy(&bits, &value, sizeof bits);
                PutUInt32(samples, bits);
            } else if (bitsPerSample == 8) {
                // 8-bit samples are unsigned and centred on 128, so these are 128 ± 12.
                samples.push_back(high ? 140 : 116);
            } else {
                // -3000 wraps to 62536, which is its two's-complement bit pattern.
                PutUInt16(samples, static_cast<uint16_t>(high ? 3000 : -3000));
            }
        }
    }
    return samples;
}

Bytes WaveFile(uint16_t tag, uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample, uint32_t frames,
               std::optional<Loop> loop)
{
    Bytes chunks = Concat({Chunk("fmt ", LinearFormat(tag, channels, sampleRate, bitsPerSample)),
                           Chunk("data", Samples(tag, channels, bitsPerSample, frames))});
    // The "smpl" chunk goes after "data", and Riff then recomputes the total size over all three
    // chunks.
    if (loop) chunks = Concat({chunks, Chunk("smpl", MidiSampleLoops({*loop}))});
    return Riff("WAVE", chunks);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked only after the write, so a failed open and a failed write both
    // end up in this throw.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace wav
