// The textures the image loaders create, and the pixel sizes of the formats they produce.
#pragma once

#include <d3d12.h>

#include <cstddef>

namespace platform::imaging {

// Bytes per pixel of a format the loaders produce; 0 for any other format.
size_t BytesPerPixel(DXGI_FORMAT format);

// A 2-D texture on the default heap in the copy-destination state, ready for its first upload:
// no flags, no clear value. *texture is null on failure.
HRESULT CreateUploadTargetTexture(ID3D12Device* device, UINT64 width, UINT height, UINT16 arraySize,
    UINT16 mipLevels, DXGI_FORMAT format, ID3D12Resource** texture) noexcept;

}  // namespace platform::imaging
