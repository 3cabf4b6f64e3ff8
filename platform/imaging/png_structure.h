// The chunk structure of a PNG file: what the pixel decoder does not tell us (colour type, bit
// depth, transparency and colour-space chunks), and whether the file is whole and consistent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace platform::imaging {

enum class PngColourType : uint8_t {
    Grey = 0,
    Rgb = 2,
    Palette = 3,
    GreyAlpha = 4,
    Rgba = 6,
};

struct PngInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    PngColourType colourType = PngColourType::Grey;
    bool transparency = false;  // a tRNS chunk: palette alphas or a transparent colour key
    bool srgb = false;          // an sRGB chunk, or a gAMA chunk of 1/2.2 (45455)
};

// Checks the signature, the header and that every chunk up to IEND lies whole inside the file
// with a correct checksum. Fails with kUnknownImageFormat when the file is not a PNG at all,
// kTruncatedImage when it ends before IEND, kMalformedImage for a bad header, a bad checksum on a
// critical chunk, an unknown critical chunk or missing image data. Ancillary chunks whose
// checksum is wrong are ignored, as PNG readers do.
HRESULT ReadPngStructure(std::span<const uint8_t> file, PngInfo& info);

}  // namespace platform::imaging
