// The part of DirectXTex this program uses: reading TGA files into a scratch image and creating
// a texture that fits its description. Implemented in platform/imaging/.
#pragma once

#include <d3d12.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace DirectX {

enum TGA_FLAGS : unsigned long {
    TGA_FLAGS_NONE = 0x0,
};

// The values are those of D3D12_RESOURCE_DIMENSION.
enum TEX_DIMENSION {
    TEX_DIMENSION_TEXTURE1D = 2,
    TEX_DIMENSION_TEXTURE2D = 3,
    TEX_DIMENSION_TEXTURE3D = 4,
};

struct TexMetadata {
    size_t width = 0;
    size_t height = 0;
    size_t depth = 0;
    size_t arraySize = 0;
    size_t mipLevels = 0;
    uint32_t miscFlags = 0;
    uint32_t miscFlags2 = 0;
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    TEX_DIMENSION dimension = {};
};

// One surface inside a scratch image; the pixels belong to the image.
struct Image {
    size_t width;
    size_t height;
    DXGI_FORMAT format;
    size_t rowPitch;
    size_t slicePitch;
    uint8_t* pixels;
};

// Owns the pixels of a texture in memory. Here it holds a single 2-D surface (one mip, one slice)
// with packed rows.
class ScratchImage {
public:
    ScratchImage() noexcept = default;
    ScratchImage(ScratchImage&& other) noexcept;
    ScratchImage& operator=(ScratchImage&& other) noexcept;
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;
    ~ScratchImage() = default;

    // Allocates one surface, replacing what the image held. Arrays and mip chains are not supported
    // here (E_NOTIMPL).
    HRESULT Initialize2D(DXGI_FORMAT format, size_t width, size_t height, size_t arraySize, size_t mipLevels) noexcept;
    void Release() noexcept;

    const TexMetadata& GetMetadata() const noexcept { return m_metadata; }
    const Image* GetImage(size_t mip, size_t item, size_t slice) const noexcept;
    const Image* GetImages() const noexcept { return m_pixels ? &m_image : nullptr; }
    size_t GetImageCount() const noexcept { return m_pixels ? 1 : 0; }
    uint8_t* GetPixels() const noexcept { return m_pixels.get(); }
    size_t GetPixelsSize() const noexcept { return m_size; }

private:
    TexMetadata m_metadata;
    Image m_image{};
    std::unique_ptr<uint8_t[]> m_pixels;
    size_t m_size = 0;
};

// Reads a TGA file (truecolour 15/16/24/32-bit, 8-bit greyscale or colour-mapped; plain or
// run-length encoded; any origin) into one top-down surface: 24- and 32-bit and colour-mapped
// files give R8G8B8A8_UNORM (the sRGB variant when the file's extension area declares gamma 2.2
// or 2.4), 15/16-bit give B5G5R5A1_UNORM, greyscale gives R8_UNORM. An image whose alpha is zero
// everywhere is made opaque. metadata may be null. On failure the image is empty and metadata is
// left as it was.
HRESULT LoadFromTGAFile(const wchar_t* fileName, TGA_FLAGS flags, TexMetadata* metadata, ScratchImage& image) noexcept;

// Creates the texture that metadata describes on the device's default heap, in the
// copy-destination state, without flags or clear value. Only 2-D textures are supported here.
HRESULT CreateTexture(ID3D12Device* device, const TexMetadata& metadata, ID3D12Resource** texture) noexcept;

}  // namespace DirectX
