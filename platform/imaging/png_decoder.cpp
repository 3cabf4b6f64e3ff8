/*
 * Turns a PNG whose chunks ReadPngStructure has already checked into a packed texel buffer.
 * PngTextureFormat picks the texture format from the PngInfo fields alone. DecodePng then asks
 * stb_image for the channel count and bit depth that format needs, checks the decoded size against
 * the header and copies the result into a buffer it owns, reordering bytes where the format stores
 * blue first.
 */
#include "imaging/png_decoder.h"

#include "imaging/imaging_results.h"
#include "imaging/texture_resource.h"

#include <climits>
#include <cstring>
#include <new>
#include <utility>

// stb_image is compiled here, private to this file, with only its PNG reader: the file's chunk
// structure has been checked before it gets here, so stb never guesses at other formats.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace platform::imaging {

namespace {

struct StbPixels {
    void* data = nullptr;
    ~StbPixels() { stbi_image_free(data); }
};

bool HasAlphaChannel(const PngInfo& info)
{
    return info.colourType == PngColourType::Rgba || info.colourType == PngColourType::GreyAlpha
        || (info.colourType == PngColourType::Grey && info.transparency);
}

// Ignores srgb, which PngTextureFormat applies afterwards; for example 8-bit grey with tRNS gives
// B8G8R8A8_UNORM, and 8-bit palette with tRNS gives R8G8B8A8_UNORM.
DXGI_FORMAT LinearFormat(const PngInfo& info)
{
    const bool sixteenBit = info.bitDepth == 16;
    if (info.colourType == PngColourType::Grey && !info.transparency)
        return sixteenBit ? DXGI_FORMAT_R16_UNORM : DXGI_FORMAT_R8_UNORM;
    if (sixteenBit) return DXGI_FORMAT_R16G16B16A16_UNORM;
    return HasAlphaChannel(info) ? DXGI_FORMAT_B8G8R8A8_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM;
}

}  // namespace

DXGI_FORMAT PngTextureFormat(const PngInfo& info)
{
    const DXGI_FORMAT format = LinearFormat(info);
    if (!info.srgb) return format;
    // Only the two 8-bit four-channel formats have _SRGB variants here: 8-bit RGB with an sRGB
    // chunk becomes R8G8B8A8_UNORM_SRGB, while 16-bit and single-channel formats come back
    // unchanged.
    switch (format) {
    case DXGI_FORMAT_R8G8B8A8_UNORM: return DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    case DXGI_FORMAT_B8G8R8A8_UNORM: return DXGI_FORMAT_B8G8R8A8_UNORM_SRGB;
    default: return format;
    }
}

HRESULT DecodePng(std::span<const uint8_t> file, const PngInfo& info, DecodedImage& image) noexcept
{
    // stb_image takes the length as an int, so a larger file cannot be passed to it.
    if (file.size() > INT_MAX) return kUnsupportedImage;
    const DXGI_FORMAT format = PngTextureFormat(info);
    const int channels = (format == DXGI_FORMAT_R8_UNORM || format == DXGI_FORMAT_R16_UNORM) ? 1 : 4;
    const bool sixteenBit = info.bitDepth == 16;

    int width = 0;
    int height = 0;
    int fileChannels = 0;
    StbPixels decoded;
    const auto* bytes = reinterpret_cast<const stbi_uc*>(file.data());
    const int length = static_cast<int>(file.size());
    decoded.data = sixteenBit ? static_cast<void*>(stbi_load_16_from_memory(bytes, length, &width, &height, &fileChannels, channels))
                              : static_cast<void*>(stbi_load_from_memory(bytes, length, &width, &height, &fileChannels, channels));
    if (decoded.data == nullptr) {
        const char* reason = stbi_failure_reason();
        // stb reports a failed allocation with the reason "outofmem"; every other failure counts
        // as corrupt data.
        return (reason != nullptr && std::strcmp(reason, "outofmem") == 0) ? E_OUTOFMEMORY : kMalformedImage;
    }
    // Together with the requested channel count, this makes stb's buffer exactly size bytes, which
    // the memcpy below relies on.
    if (static_cast<uint32_t>(width) != info.width || static_cast<uint32_t>(height) != info.height)
        return kMalformedImage;

    // Example: 100 pixels at 4 bytes give a 400-byte pitch, and 50 rows give 20000 bytes.
    const size_t rowPitch = size_t{info.width} * BytesPerPixel(format);
    const size_t size = rowPitch * info.height;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[size]);
    if (!pixels) return E_OUTOFMEMORY;
    std::memcpy(pixels.get(), decoded.data, size);
    if (format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8A8_UNORM_SRGB) {
        // stb returns red first; swapping bytes 0 and 2 of each texel gives the blue-first order.
        for (size_t i = 0; i < size; i += 4) std::swap(pixels[i], pixels[i + 2]);
    }

    // image is written only after every step has succeeded, so a failure leaves it untouched.
    image.width = info.width;
    image.height = info.height;
    image.format = format;
    image.rowPitch = rowPitch;
    image.size = size;
    image.pixels = std::move(pixels);
    return S_OK;
}

}  // namespace platform::imaging
