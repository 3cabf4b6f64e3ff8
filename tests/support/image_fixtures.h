// Small image files made in tests: PNG files from raw scanlines (with any extra chunks), TGA files
// from a header and hand-encoded pixel data, and scratch files that remove themselves.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<uint8_t>;

// The first eight bytes of every PNG file.
inline const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// PNG colour types, as the header's colour-type byte holds them.
constexpr uint8_t kPngGrey = 0;
constexpr uint8_t kPngRgb = 2;
constexpr uint8_t kPngPalette = 3;
constexpr uint8_t kPngGreyAlpha = 4;
constexpr uint8_t kPngRgba = 6;

// TGA image descriptor bits: the order in which the rows and the pixels of a row are stored.
constexpr uint8_t kTgaBottomUp = 0x00;
constexpr uint8_t kTgaRightToLeft = 0x10;
constexpr uint8_t kTgaTopDown = 0x20;

// One PNG chunk with its length and checksum; a wrong checksum on request.
Bytes PngChunk(const std::string& type, const Bytes& data, bool corruptChecksum = false);

// The zlib stream of uncompressed deflate blocks that holds data.
Bytes StoredZlibStream(const Bytes& data);

struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    uint8_t bitDepth = 8;
    uint8_t colourType = 6;
    std::vector<Bytes> chunksBeforeData;  // whole chunks (PngChunk), e.g. PLTE, tRNS, sRGB, gAMA
};

// A PNG file of the given packed scanlines (all rows one after another, without filter bytes).
Bytes MakePng(const PngSpec& spec, const Bytes& scanlines);

// The PNG signature followed by chunks as given, for files that break the rules.
Bytes PngFromChunks(const std::vector<Bytes>& chunks);

struct TgaSpec {
    uint8_t imageType = 2;
    uint8_t pixelBits = 24;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t descriptor = 0;  // bit 4 right-to-left, bit 5 top-down
    Bytes id;
    uint8_t colourMapType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    Bytes colourMap;
};

// A TGA file: header, id, colour map, then pixelData as stored (plain or run-length packets).
Bytes MakeTga(const TgaSpec& spec, const Bytes& pixelData);

// Appends a TGA 2.0 extension area declaring gamma numerator/denominator, and the footer.
Bytes WithTgaGamma(Bytes file, uint16_t numerator, uint16_t denominator);

// A file in the system's temporary folder that is deleted with this object.
class ScratchFile {
public:
    ScratchFile(const std::string& name, const Bytes& contents);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::wstring& WidePath() const { return m_widePath; }

private:
    std::filesystem::path m_path;
    std::wstring m_widePath;
};

// A wide path in the temporary folder where no file exists.
std::wstring MissingFilePath(const std::string& name);

// A file that a loader must refuse, and the result it refuses it with.
struct FailureCase {
    const char* name;
    Bytes file;
    HRESULT result;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c);

}  // namespace testing_support
