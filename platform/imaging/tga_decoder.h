// TGA pixels in the formats DirectXTex reads them to.
#pragma once

#include <DirectXTex.h>

#include <cstdint>
#include <span>

namespace platform::imaging {

// Decodes a whole TGA file into one top-down surface (the kinds and formats LoadFromTGAFile
// lists). Fails with kTruncatedImage when the pixels run past the end of the file,
// kMalformedImage for an impossible header, a colour index outside the map or a run-length packet
// reaching past the last pixel, kUnsupportedImage for valid files of another kind (16-bit grey,
// interleaved rows, more than 16384 pixels a side). On failure the image is empty.
HRESULT DecodeTga(std::span<const uint8_t> file, DirectX::ScratchImage& image) noexcept;

}  // namespace platform::imaging
