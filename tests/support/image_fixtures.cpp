/*
 * Builds PNG and TGA byte streams by hand for loader tests and writes them to temporary files. A
 * PNG is assembled from chunks, each framed with its length and a CRC computed here. Its pixel
 * data is wrapped in an uncompressed zlib stream with its own Adler-32, so the fixtures rely on no
 * decoder's code. ScratchFile and MissingFilePath share one naming scheme in the temporary
 * directory, prefixed with the process id.
 */
#include "support/image_fixtures.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace testing_support {

namespace {

void PutBigEndian32(Bytes& out, uint32_t value)
{
    // Most significant byte first: 13 becomes 00 00 00 0D.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutLittleEndian16(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Bit-at-a-time CRC-32 (the reflected 0xEDB88320 polynomial), independent of the loader's table.
uint32_t Crc32(const Bytes& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only after shifting out a 1.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

uint32_t Adler32(const Bytes& bytes)
{
    // Starts at a = 1 and b = 0, so empty input gives 1; the single byte 97 gives a = 98 and b =
    // 98, that is 0x00620062.
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

uint32_t ChannelsOf(uint8_t colourType)
{
    switch (colourType) {
    case kPngRgb: return 3;
    case kPngGreyAlpha: return 2;
    case kPngRgba: return 4;
    // Every other colour type has one sample per pixel.
    default: return 1;
    }
}

// Each char becomes one wchar_t, so the conversion is meant for ASCII text.
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::filesystem::path ScratchPath(const std::string& name)
{
    // Named larkdash-<pid>-<name>, so two test processes get different paths.
    return std::filesystem::temp_directory_path() / ("larkdash-" + std::to_string(getpid()) + "-" + name);
}

}  // namespace

Bytes PngChunk(const std::string& type, const Bytes& data, bool corruptChecksum)
{
    Bytes out;
    // The length counts only the data. The CRC covers the type and the data, and corruptChecksum
    // flips its lowest bit.
    PutBigEndian32(out, static_cast<uint32_t>(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian32(out, Crc32(typed) ^ (corruptChecksum ? 1u : 0u));
    return out;
}

Bytes StoredZlibStream(const Bytes& data)
{
    Bytes out = {0x78, 0x01};
    size_t offset = 0;
    // A do-while, so empty data still gets one final block of length 0. Blocks hold at most 65535
    // bytes: 70000 bytes make a 65535-byte block marked as not last, then a 4465-byte last one.
    do {
        const size_t length = std::min<size_t>(data.size() - offset, 65535);
        const bool last = offset + length == data.size();
        out.push_back(last ? 1 : 0);
        PutLittleEndian16(out, static_cast<uint16_t>(length));
        // Each block's length is followed by its one's complement.
        PutLittleEndian16(out, static_cast<uint16_t>(~length));
        out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(offset),
            data.begin() + static_cast<ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < data.size());
    // The Adler-32 of the uncompressed data closes the stream, big-endian.
    PutBigEndian32(out, Adler32(data));
    return out;
}

Bytes PngFromChunks(const std::vector<Bytes>& chunks)
{
    Bytes out = kPngSignature;
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

Bytes MakePng(const PngSpec& spec, const Bytes& scanlines)
{
    // Bits per row, rounded up to whole bytes: width 3 RGB at depth 8 gives 9, and width 5 grey at
    // depth 1 gives 1.
    const size_t rowBytes = (size_t{spec.width} * ChannelsOf(spec.colourType) * spec.bitDepth + 7) / 8;
    if (scanlines.size() != rowBytes * spec.height) throw std::invalid_argument("scanlines do not fit the size");
    Bytes filtered;
    for (uint32_t row = 0; row < spec.height; ++row) {
        filtered.push_back(0);  // no filter
        const auto start = scanlines.begin() + static_cast<ptrdiff_t>(row * rowBytes);
        filtered.insert(filtered.end(), start, start + static_cast<ptrdiff_t>(rowBytes));
    }

    Bytes header;
    PutBigEndian32(header, spec.width);
    PutBigEndian32(header, spec.height);
    // Bit depth and colour type, then compression, filter and interlace, all 0.
    header.insert(header.end(), {spec.bitDepth, spec.colourType, 0, 0, 0});

    std::vector<Bytes> chunks = {PngChunk("IHDR", header)};
    // Extra chunks go between IHDR and IDAT, in the order given.
    chunks.insert(chunks.end(), spec.chunksBeforeData.begin(), spec.chunksBeforeData.end());
    chunks.push_back(PngChunk("IDAT", StoredZlibStream(filtered)));
    chunks.push_back(PngChunk("IEND", {}));
    return PngFromChunks(chunks);
}

Bytes MakeTga(const TgaSpec& spec, const Bytes& pixelData)
{
    // The id length byte is the id's size cut to 8 bits. The id, colour map and pixels follow the
    // 18-byte header in that order.
    Bytes out = {static_cast<uint8_t>(spec.id.size()), spec.colourMapType, spec.imageType};
    PutLittleEndian16(out, spec.mapFirst);
    PutLittleEndian16(out, spec.mapLength);
    out.push_back(spec.mapEntryBits);
    PutLittleEndian16(out, 0);  // screen origin
    PutLittleEndian16(out, 0);
    PutLittleEndian16(out, spec.width);
    PutLittleEndian16(out, spec.height);
    out.push_back(spec.pixelBits);
    out.push_back(spec.descriptor);
    out.insert(out.end(), spec.id.begin(), spec.id.end());
    out.insert(out.end(), spec.colourMap.begin(), spec.colourMap.end());
    out.insert(out.end(), pixelData.begin(), pixelData.end());
    return out;
}

Bytes WithTgaGamma(Bytes file, uint16_t numerator, uint16_t denominator)
{
    // The extension area starts at the file's current end, and the footer below records that
    // offset.
    const uint32_t extensionOffset = static_cast<uint32_t>(file.size());
    Bytes extension(495, 0);
    // The area's first two bytes hold its own size, 495, little-endian; the gamma ratio goes at
    // bytes 478 to 481.
    extension[0] = 495 & 0xFF;
    extension[1] = 495 >> 8;
    extension[478] = static_cast<uint8_t>(numerator);
    extension[479] = static_cast<uint8_t>(numerator >> 8);
    extension[480] = static_cast<uint8_t>(denominator);
    extension[481] = static_cast<uint8_t>(denominator >> 8);
    file.insert(file.end(), extension.begin(), extension.end());
    for (int shift = 0; shift < 32; shift += 8) file.push_back(static_cast<uint8_t>(extensionOffset >> shift));
    file.insert(file.end(), 4, 0);  // no developer area
    const char signature[] = "TRUEVISION-XFILE.";
    // sizeof includes the terminating NUL, so the signature is written as 18 bytes.
    file.insert(file.end(), signature, signature + sizeof signature);
    return file;
}

ScratchFile::ScratchFile(const std::string& name, const Bytes& contents)
    : m_path(ScratchPath(name)), m_widePath(Widen(m_path.string()))
{
    std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
    // Checked after the write, so a failed open or a failed write throws.
    if (!out) throw std::runtime_error("cannot write " + m_path.string());
}

ScratchFile::~ScratchFile()
{
    std::error_code ignored;
    // The error_code overload does not throw, so a file that is already gone is ignored.
    std::filesystem::remove(m_path, ignored);
}

// Uses the same naming as ScratchFile with a missing- prefix; this function creates no file.
std::wstring MissingFilePath(const std::string& name) { return Widen(ScratchPath("missing-" + name).string()); }

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

}  // namespace testing_support
