// PNG pixels in the formats WIC decodes them to.
#pragma once

#include "imaging/png_structure.h"

#include <d3d12.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform::imaging {

struct DecodedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    size_t rowPitch = 0;  // packed: width x bytes per pixel
    size_t size = 0;      // rowPitch x height
    std::unique_ptr<uint8_t[]> pixels;
};

// The texture format a PNG of this kind becomes:
//   8-bit RGBA and grey with alpha          B8G8R8A8_UNORM (pixels stored blue first)
//   8-bit RGB and palette (any depth)       R8G8B8A8_UNORM, alpha from tRNS or 255
//   grey of 1 to 8 bits                     R8_UNORM, scaled to the full range
//   16-bit grey                             R16_UNORM
//   16-bit RGB, RGBA and grey with alpha    R16G16B16A16_UNORM
// Grey with a tRNS colour key carries alpha, so it is decoded like grey with alpha. An sRGB or
// gAMA 1/2.2 chunk selects the _SRGB variant where the format has one.
DXGI_FORMAT PngTextureFormat(const PngInfo& info);

// Decodes a file that ReadPngStructure accepted, described by info, into PngTextureFormat(info).
// Fails with kMalformedImage when the compressed data is corrupt or incomplete, E_OUTOFMEMORY when
// the pixels do not fit in memory. On failure image is left as it was.
HRESULT DecodePng(std::span<const uint8_t> file, const PngInfo& info, DecodedImage& image) noexcept;

}  // namespace platform::imaging
