/*
 * Walks a PNG file chunk by chunk from the signature to IEND, checking each chunk's length, type
 * letters and CRC, and fills PngInfo from IHDR and from the few ancillary chunks the decoder
 * needs. IHDR must come first. A critical chunk with a bad CRC, or of a type not handled here,
 * fails the whole file, while an ancillary chunk with a bad CRC is skipped. After IEND the file
 * must have had image data and, for palette images, a palette.
 */
#include "imaging/png_structure.h"

#include "imaging/imaging_results.h"

#include <array>
#include <cstring>

namespace platform::imaging {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kLongestChunk = 0x7FFFFFFFu;
// gAMA stores 100000 times the gamma the image was encoded with; 1/2.2 is the sRGB curve.
constexpr uint32_t kSrgbGamma = 45455;

// Built at compile time: one entry per byte value for the reflected CRC-32 that PNG chunks use.
constexpr std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

uint32_t Crc32(std::span<const uint8_t> bytes)
{
    uint32_t c = 0xFFFFFFFFu;
    for (const uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

bool IsChunkType(const uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

// PNG chunk type codes consist of ASCII letters only.
bool ValidChunkType(const uint8_t* type)
{
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// A lower-case first letter marks a chunk that readers may skip.
bool IsCritical(const uint8_t* type) { return (type[0] & 0x20) == 0; }

// Colour types 0, 2, 3, 4 and 6 each allow only the listed bit depths; any other colour type
// fails.
bool ValidDepthForColour(uint8_t depth, uint8_t colour)
{
    switch (colour) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

HRESULT ReadHeader(std::span<const uint8_t> data, PngInfo& info)
{
    if (data.size() != 13) return kMalformedImage;
    info.width = BigEndian32(&data[0]);
    info.height = BigEndian32(&data[4]);
    info.bitDepth = data[8];
    const uint8_t colour = data[9];
    const uint8_t compression = data[10];
    const uint8_t filter = data[11];
    const uint8_t interlace = data[12];
    // PNG bounds each dimension by 2^31 - 1, the same limit as a chunk length.
    if (info.width == 0 || info.height == 0 || info.width > kLongestChunk || info.height > kLongestChunk)
        return kMalformedImage;
    if (!ValidDepthForColour(info.bitDepth, colour)) return kMalformedImage;
    // Only compression and filter method 0 exist; interlace is 0 (none) or 1 (Adam7).
    if (compression != 0 || filter != 0 || interlace > 1) return kMalformedImage;
    info.colourType = static_cast<PngColourType>(colour);
    return S_OK;
}

}  // namespace

HRESULT ReadPngStructure(std::span<const uint8_t> file, PngInfo& info)
{
    info = PngInfo{};
    if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, sizeof kSignature) != 0)
        return kUnknownImageFormat;

    bool headerSeen = false;
    bool paletteSeen = false;
    bool dataSeen = false;
    size_t offset = sizeof kSignature;
    for (;;) {
        // offset never passes the end of the file, because the check below makes sure the whole
        // chunk, CRC included, fits before offset advances; this subtraction therefore cannot
        // wrap.
        if (file.size() - offset < 8) return kTruncatedImage;
        const uint32_t length = BigEndian32(&file[offset]);
        const uint8_t* type = &file[offset + 4];
        if (length > kLongestChunk || !ValidChunkType(type)) return kMalformedImage;
        if (file.size() - offset - 8 < size_t{length} + 4) return kTruncatedImage;

        const std::span<const uint8_t> data = file.subspan(offset + 8, length);
        const uint32_t storedCrc = BigEndian32(&file[offset + 8 + length]);
        // The CRC covers the type and the data, that is length + 4 bytes starting at the type.
        const bool crcMatches = Crc32(file.subspan(offset + 4, size_t{length} + 4)) == storedCrc;
        // Advanced before any other check, so the continue below moves straight on to the next
        // chunk.
        offset += 12 + size_t{length};

        // Checked before the CRC, so a first chunk other than IHDR fails even when it is
        // ancillary.
        if (!headerSeen && !IsChunkType(type, "IHDR")) return kMalformedImage;
        if (!crcMatches) {
            if (IsCritical(type)) return kMalformedImage;
            continue;
        }
        // A second IHDR does not match any branch below and fails as an unknown critical chunk.
        if (!headerSeen) {
            const HRESULT header = ReadHeader(data, info);
            if (FAILED(header)) return header;
            headerSeen = true;
        } else if (IsChunkType(type, "IEND")) {
            // Nothing after IEND is read.
            break;
        } else if (IsChunkType(type, "IDAT")) {
            dataSeen = true;
        } else if (IsChunkType(type, "PLTE")) {
            paletteSeen = true;
        } else if (IsChunkType(type, "tRNS")) {
            info.transparency = true;
        } else if (IsChunkType(type, "sRGB")) {
            // A well-formed sRGB chunk holds a single rendering-intent byte.
            if (data.size() == 1) info.srgb = true;
        } else if (IsChunkType(type, "gAMA")) {
            if (data.size() == 4 && BigEndian32(data.data()) == kSrgbGamma) info.srgb = true;
        } else if (IsCritical(type)) {
            return kMalformedImage;
        }
    }
    if (!dataSeen || (info.colourType == PngColourType::Palette && !paletteSeen)) return kMalformedImage;
    return S_OK;
}

}  // namespace platform::imaging
