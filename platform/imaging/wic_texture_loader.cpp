/*
 * Loads PNG files only: the file is read, its chunks checked, its size limited and its pixels
 * decoded, then a copy-destination texture is created. The caller uploads decodedData as described
 * by subresource.
 */
#include <WICTextureLoader.h>

#include "imaging/image_file.h"
#include "imaging/png_decoder.h"
#include "imaging/png_structure.h"
#include "imaging/texture_resource.h"
#include "unimplemented.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace DirectX {

HRESULT LoadWICTextureFromFile(ID3D12Device* d3dDevice, const wchar_t* fileName, ID3D12Resource** texture,
    std::unique_ptr<uint8_t[]>& decodedData, D3D12_SUBRESOURCE_DATA& subresource, size_t maxsize) noexcept
{
    using namespace platform::imaging;

    if (texture != nullptr) *texture = nullptr;
    if (d3dDevice == nullptr || fileName == nullptr || texture == nullptr) return E_INVALIDARG;

    std::vector<uint8_t> file;
    HRESULT result = ReadImageFile(fileName, file);
    if (FAILED(result)) return result;

    PngInfo info;
    result = ReadPngStructure(file, info);
    if (FAILED(result)) return result;

    // A maxsize of 0 means D3D12's 2-D limit alone; larger values are clamped to that limit.
    const size_t limit = maxsize == 0 ? size_t{D3D12_REQ_TEXTURE2D_U_OR_V_DIMENSION}
                                      : std::min<size_t>(maxsize, D3D12_REQ_TEXTURE2D_U_OR_V_DIMENSION);
    // Oversized images fail here instead of being scaled down.
    if (info.width > limit || info.height > limit) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "scaling a %ux%u image down to %zu a side is not implemented",
                      info.width, info.height, limit);
        return platform::NotImplemented("imaging", "DirectX::LoadWICTextureFromFile", reason);
    }

    DecodedImage image;
    result = DecodePng(file, info, image);
    if (FAILED(result)) return result;

    // On failure, decodedData and subresource are left as passed in.
    result = CreateUploadTargetTexture(d3dDevice, image.width, image.height, 1, 1, image.format, texture);
    if (FAILED(result)) return result;

    // pData is taken before the move; moving the unique_ptr keeps the address, so subresource
    // stays valid while decodedData holds the buffer.
    subresource.pData = image.pixels.get();
    subresource.RowPitch = static_cast<LONG_PTR>(image.rowPitch);
    subresource.SlicePitch = static_cast<LONG_PTR>(image.size);
    decodedData = std::move(image.pixels);
    return S_OK;
}

}  // namespace DirectX
