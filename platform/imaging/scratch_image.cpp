/*
 * Implements a single-surface subset of ScratchImage. Initialize2D allocates one packed 2-D image
 * and records its metadata, GetImage hands back that image, and Release returns the object to the
 * empty state that moves also leave behind. While an image is held, m_image.pixels points into
 * m_pixels.
 */
#include <DirectXTex.h>

#include "imaging/texture_resource.h"
#include "unimplemented.h"

#include <cstdio>
#include <limits>
#include <new>
#include <utility>

namespace DirectX {

// m_image's pixel pointer stays valid because moving the unique_ptr keeps the same heap block;
// Release then empties other, so the two objects never share it.
ScratchImage::ScratchImage(ScratchImage&& other) noexcept
    : m_metadata(other.m_metadata), m_image(other.m_image), m_pixels(std::move(other.m_pixels)), m_size(other.m_size)
{
    other.Release();
}

ScratchImage& ScratchImage::operator=(ScratchImage&& other) noexcept
{
    if (this != &other) {
        m_metadata = other.m_metadata;
        m_image = other.m_image;
        m_pixels = std::move(other.m_pixels);
        m_size = other.m_size;
        other.Release();
    }
    return *this;
}

HRESULT ScratchImage::Initialize2D(
    DXGI_FORMAT format, size_t width, size_t height, size_t arraySize, size_t mipLevels) noexcept
{
    static constexpr const char* kCall = "DirectX::ScratchImage::Initialize2D";
    // Released first, so every failure below leaves the image empty.
    Release();
    if (width == 0 || height == 0 || arraySize == 0 || mipLevels == 0) return E_INVALIDARG;
    if (arraySize != 1 || mipLevels != 1) {
        return platform::NotImplemented("imaging", kCall, "arrays and mip chains are not implemented");
    }
    const size_t pixelBytes = platform::imaging::BytesPerPixel(format);
    if (pixelBytes == 0) {
        char reason[48];
        std::snprintf(reason, sizeof reason, "format %d is not implemented", static_cast<int>(format));
        return platform::NotImplemented("imaging", kCall, reason);
    }
    constexpr size_t kLimit = std::numeric_limits<size_t>::max();
    // Rejects sizes whose byte count would overflow size_t; the first test keeps width *
    // pixelBytes in the second test from overflowing.
    if (width > kLimit / pixelBytes || height > kLimit / (width * pixelBytes)) return E_INVALIDARG;

    const size_t rowPitch = width * pixelBytes;
    const size_t size = rowPitch * height;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size]);
    if (!pixels) return E_OUTOFMEMORY;

    m_pixels = std::move(pixels);
    m_size = size;
    m_metadata = TexMetadata{};
    m_metadata.width = width;
    m_metadata.height = height;
    m_metadata.depth = 1;
    m_metadata.arraySize = 1;
    m_metadata.mipLevels = 1;
    m_metadata.format = format;
    m_metadata.dimension = TEX_DIMENSION_TEXTURE2D;
    m_image = Image{width, height, format, rowPitch, size, m_pixels.get()};
    return S_OK;
}

void ScratchImage::Release() noexcept
{
    m_pixels.reset();
    m_size = 0;
    m_metadata = TexMetadata{};
    m_image = Image{};
}

const Image* ScratchImage::GetImage(size_t mip, size_t item, size_t slice) const noexcept
{
    // Only mip 0, item 0 and slice 0 exist, and nothing exists after Release.
    if (!m_pixels || mip != 0 || item != 0 || slice != 0) return nullptr;
    return &m_image;
}

}  // namespace DirectX
