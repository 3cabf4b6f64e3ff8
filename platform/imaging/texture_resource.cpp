/*
 * Gives the pixel sizes of the formats the loaders produce and creates the default-heap textures
 * their pixels are copied into. DirectX::CreateTexture checks the metadata against D3D12's 2-D
 * limits before handing it to CreateUploadTargetTexture, which the PNG loader also calls directly.
 */
#include "imaging/texture_resource.h"

#include <DirectXTex.h>
#include <d3dx12.h>

#include "unimplemented.h"

namespace platform::imaging {

// ScratchImage::Initialize2D treats a result of 0 as a format it cannot allocate.
size_t BytesPerPixel(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R8_UNORM: return 1;
    case DXGI_FORMAT_R16_UNORM:
    case DXGI_FORMAT_B5G5R5A1_UNORM: return 2;
    case DXGI_FORMAT_R8G8B8A8_UNORM:
    case DXGI_FORMAT_R8G8B8A8_UNORM_SRGB:
    case DXGI_FORMAT_B8G8R8A8_UNORM:
    case DXGI_FORMAT_B8G8R8A8_UNORM_SRGB: return 4;
    case DXGI_FORMAT_R16G16B16A16_UNORM: return 8;
    default: return 0;
    }
}

HRESULT CreateUploadTargetTexture(ID3D12Device* device, UINT64 width, UINT height, UINT16 arraySize,
    UINT16 mipLevels, DXGI_FORMAT format, ID3D12Resource** texture) noexcept
{
    *texture = nullptr;
    const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_DEFAULT);
    const CD3DX12_RESOURCE_DESC desc = CD3DX12_RESOURCE_DESC::Tex2D(format, width, height, arraySize, mipLevels);
    // Created in the copy-destination state, so the caller can record the first upload before any
    // barrier.
    const HRESULT result = device->CreateCommittedResource(
        &heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_COPY_DEST, nullptr, IID_PPV_ARGS(texture));
    if (FAILED(result)) *texture = nullptr;
    return result;
}

}  // namespace platform::imaging

namespace DirectX {

HRESULT CreateTexture(ID3D12Device* device, const TexMetadata& metadata, ID3D12Resource** texture) noexcept
{
    // Cleared before validation, so the caller never sees a stale pointer, even on E_INVALIDARG.
    if (texture != nullptr) *texture = nullptr;
    if (device == nullptr || texture == nullptr) return E_INVALIDARG;
    if (metadata.dimension != TEX_DIMENSION_TEXTURE2D) {
        return platform::NotImplemented("imaging", "DirectX::CreateTexture", "only 2-D textures are implemented");
    }
    if (metadata.width == 0 || metadata.height == 0 || metadata.arraySize == 0 || metadata.mipLevels == 0
        || metadata.format == DXGI_FORMAT_UNKNOWN) {
        return E_INVALIDARG;
    }
    // These checks also keep the narrowing casts below from losing bits.
    if (metadata.width > D3D12_REQ_TEXTURE2D_U_OR_V_DIMENSION
        || metadata.height > D3D12_REQ_TEXTURE2D_U_OR_V_DIMENSION
        || metadata.arraySize > D3D12_REQ_TEXTURE2D_ARRAY_AXIS_DIMENSION
        || metadata.mipLevels > D3D12_REQ_MIP_LEVELS) {
        return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    }
    return platform::imaging::CreateUploadTargetTexture(device, metadata.width, static_cast<UINT>(metadata.height),
        static_cast<UINT16>(metadata.arraySize), static_cast<UINT16>(metadata.mipLevels), metadata.format, texture);
}

}  // namespace DirectX
