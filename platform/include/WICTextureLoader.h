// PNG files into Direct3D 12 textures, as the DirectX Tool Kit's WIC texture loader offers them.
// Decoded here without WIC (platform/imaging/); the texture formats match what WIC would give.
#pragma once

#include <d3d12.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace DirectX {

// Reads a PNG file, creates a one-mip 2-D texture of its size and format on the device's default
// heap in the copy-destination state, and hands back the decoded pixels for the caller to upload:
// decodedData owns them and subresource points at them with packed row and slice pitches.
// maxsize 0 means the largest 2-D texture the device takes (16384 a side). Larger images are
// refused (E_NOTIMPL) rather than scaled down. On failure *texture is null and decodedData and
// subresource are left as they were.
HRESULT LoadWICTextureFromFile(ID3D12Device* d3dDevice, const wchar_t* fileName, ID3D12Resource** texture,
    std::unique_ptr<uint8_t[]>& decodedData, D3D12_SUBRESOURCE_DATA& subresource, size_t maxsize = 0) noexcept;

}  // namespace DirectX
