/*
 * Decodes an uncompressed or run-length-encoded TGA into a ScratchImage. DecodeTga reads the
 * 18-byte header, and DescribeImage maps the image type and pixel size to a Layout: source pixel
 * kind, bytes per stored pixel and texture format. The optional extension area may promote
 * R8G8B8A8 to its sRGB variant. DecodePixels then walks the pixels through PixelStream into the
 * surface, flipping rows and columns as the descriptor says and resolving colour-map indices. A
 * final pass makes images whose alpha is all zero opaque.
 */
#include "imaging/tga_decoder.h"

#include "imaging/imaging_results.h"

#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace platform::imaging {

namespace {

constexpr size_t kHeaderSize = 18;
// Descriptor bits: 0x10 mirrors the columns, 0x20 stores the top row first, and 0xC0 selects
// interleaved row orders.
constexpr uint8_t kRightToLeft = 0x10;
constexpr uint8_t kTopDown = 0x20;
constexpr uint8_t kInterleaved = 0xC0;
// Bit 3 of the image type marks run-length encoding and the remaining bits give the kind, so types
// 9, 10 and 11 are the encoded forms of 1, 2 and 3.
constexpr uint8_t kRunLength = 8;
constexpr uint8_t kColourMapped = 1;
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kGrey = 3;

uint16_t Little16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t Little32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

struct TgaHeader {
    uint8_t idLength;
    uint8_t colourMapType;
    uint8_t imageType;
    uint16_t mapFirst;
    uint16_t mapLength;
    uint8_t mapEntryBits;
    uint16_t width;
    uint16_t height;
    uint8_t pixelBits;
    uint8_t descriptor;
};

TgaHeader ReadHeader(const uint8_t* p)
{
    // Bytes 8 to 11 hold the screen origin of the image, which has no meaning for a texture.
    return TgaHeader{p[0], p[1], p[2], Little16(p + 3), Little16(p + 5), p[7], Little16(p + 12),
        Little16(p + 14), p[16], p[17]};
}

// How one stored pixel becomes one texel.
enum class SourcePixel { Grey8, Bgr555, Bgra5551, Bgr888, Bgra8888, Index8, Index16 };

struct Layout {
    SourcePixel source;
    size_t sourceBytes;
    DXGI_FORMAT format;
    bool runLength;
};

HRESULT DescribeImage(const TgaHeader& header, Layout& layout)
{
    if (header.colourMapType > 1) return kMalformedImage;
    const uint8_t kind = header.imageType & ~kRunLength;
    const bool runLength = (header.imageType & kRunLength) != 0;
    // Example: type 10 gives kind 2 with runLength set, while type 4 masks to kind 4 and fails, as
    // does any type above 11.
    if (header.imageType > 11 || (kind != kColourMapped && kind != kTrueColour && kind != kGrey))
        return kMalformedImage;
    if (header.width == 0 || header.height == 0) return kMalformedImage;
    if (header.width > D3D12_REQ_TEXTURE2D_U_OR_V_DIMENSION || header.height > D3D12_REQ_TEXTURE2D_U_OR_V_DIMENSION)
        return kUnsupportedImage;
    if ((header.descriptor & kInterleaved) != 0) return kUnsupportedImage;

    // Fills layout and returns S_OK, so each supported case below is a single return.
    const auto use = [&](SourcePixel source, size_t bytes, DXGI_FORMAT format) {
        layout = {source, bytes, format, runLength};
        return S_OK;
    };
    if (kind == kColourMapped) {
        if (header.colourMapType != 1 || header.mapLength == 0) return kMalformedImage;
        const uint8_t entry = header.mapEntryBits;
        if (entry != 15 && entry != 16 && entry != 24 && entry != 32) return kUnsupportedImage;
        // Indexed pixels always become RGBA through the map, whatever the map's entry size.
        if (header.pixelBits == 8) return use(SourcePixel::Index8, 1, DXGI_FORMAT_R8G8B8A8_UNORM);
        if (header.pixelBits == 16) return use(SourcePixel::Index16, 2, DXGI_FORMAT_R8G8B8A8_UNORM);
        return kUnsupportedImage;
    }
    if (kind == kGrey) {
        if (header.pixelBits == 8) return use(SourcePixel::Grey8, 1, DXGI_FORMAT_R8_UNORM);
        return kUnsupportedImage;
    }
    switch (header.pixelBits) {
    // 15- and 16-bit pixels keep their packed layout; DecodePixels copies them as stored, only
    // forcing the top bit for 15-bit ones.
    case 15: return use(SourcePixel::Bgr555, 2, DXGI_FORMAT_B5G5R5A1_UNORM);
    case 16: return use(SourcePixel::Bgra5551, 2, DXGI_FORMAT_B5G5R5A1_UNORM);
    case 24: return use(SourcePixel::Bgr888, 3, DXGI_FORMAT_R8G8B8A8_UNORM);
    case 32: return use(SourcePixel::Bgra8888, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
    default: return kUnsupportedImage;
    }
}

// Scales 0..31 to 0..255 with rounding: 31 gives 255, 16 gives (4080 + 15) / 31 = 132, and 0 gives
// 0.
uint8_t Expand5(unsigned value) { return static_cast<uint8_t>((value * 255 + 15) / 31); }

// The colour map as RGBA texels.
std::vector<std::array<uint8_t, 4>> ReadColourMap(const uint8_t* entries, const TgaHeader& header)
{
    std::vector<std::array<uint8_t, 4>> map(header.mapLength);
    // 15-bit entries take 2 bytes, like 16-bit ones.
    const size_t entryBytes = (header.mapEntryBits + 7) / 8;
    for (size_t i = 0; i < map.size(); ++i) {
        const uint8_t* e = entries + i * entryBytes;
        switch (header.mapEntryBits) {
        case 15:
        case 16: {
            const uint16_t v = Little16(e);
            const bool opaque = header.mapEntryBits == 15 || (v & 0x8000) != 0;
            // Bits 10-14 hold red, 5-9 green and 0-4 blue; 15-bit entries count as opaque, and
            // 16-bit entries take alpha from bit 15.
            map[i] = {Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), uint8_t(opaque ? 255 : 0)};
            break;
        }
        // Stored blue first and turned round to red first.
        case 24: map[i] = {e[2], e[1], e[0], 255}; break;
        default: map[i] = {e[2], e[1], e[0], e[3]}; break;
        }
    }
    return map;
}

// The stored pixels in file order, from plain data or from run-length packets (which may run on
// from one row into the next).
class PixelStream {
public:
    PixelStream(std::span<const uint8_t> data, size_t pixelBytes, bool runLength)
        : m_data(data), m_pixelBytes(pixelBytes), m_runLength(runLength)
    {
    }

    // The next pixel's bytes, or null when the data ends first.
    const uint8_t* Next()
    {
        // A packet byte holds a count in its low 7 bits (0 means 1 pixel, 127 means 128) and, in
        // its top bit, whether one pixel value repeats; a raw packet takes a fresh pixel on each
        // call.
        if (m_runLength) {
            if (m_left == 0) {
                if (m_position >= m_data.size()) return nullptr;
                const uint8_t packet = m_data[m_position++];
                m_left = (packet & 0x7F) + 1u;
                m_repeat = (packet & 0x80) != 0;
                // Null when the file ends inside the packet.
                if (m_repeat) m_repeated = Take();
            }
            --m_left;
            if (m_repeat) return m_repeated;
        }
        return Take();
    }

    // Pixels a run-length packet holds beyond those read.
    unsigned PixelsLeftInPacket() const { return m_left; }

private:
    const uint8_t* Take()
    {
        // m_position never exceeds the data size: Take advances only when a whole pixel remains,
        // and a packet byte is read only below the size.
        if (m_data.size() - m_position < m_pixelBytes) return nullptr;
        const uint8_t* pixel = &m_data[m_position];
        m_position += m_pixelBytes;
        return pixel;
    }

    std::span<const uint8_t> m_data;
    size_t m_pixelBytes;
    bool m_runLength;
    size_t m_position = 0;
    unsigned m_left = 0;
    bool m_repeat = false;
    const uint8_t* m_repeated = nullptr;
};

// A TGA 2.0 extension area that declares the usual display gamma (2.2, or 2.4 as sRGB's curve is
// sometimes quoted) marks sRGB-encoded colours.
bool DeclaresSrgbGamma(std::span<const uint8_t> file)
{
    // The footer is 26 bytes: the extension-area offset, 4 further bytes, then the 18-byte
    // signature with its zero, which ends exactly at the end of the file.
    constexpr size_t kFooterSize = 26;
    constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";  // stored with its terminating zero
    constexpr size_t kExtensionSize = 495;
    constexpr size_t kGammaOffset = 478;
    if (file.size() < kHeaderSize + kFooterSize) return false;
    const size_t footer = file.size() - kFooterSize;
    if (std::memcmp(&file[footer + 8], kFooterSignature, sizeof kFooterSignature) != 0) return false;
    const uint32_t extension = Little32(&file[footer]);
    // The 495-byte area must lie between the header and the footer, so the gamma fields at 478 to
    // 481 within it are inside the file.
    if (extension < kHeaderSize || extension > footer || footer - extension < kExtensionSize) return false;
    if (Little16(&file[extension]) != kExtensionSize) return false;
    const uint16_t numerator = Little16(&file[extension + kGammaOffset]);
    const uint16_t denominator = Little16(&file[extension + kGammaOffset + 2]);
    // A zero denominator means no gamma is given.
    if (denominator == 0) return false;
    const double gamma = static_cast<double>(numerator) / denominator;
    // Example: 22/10 gives 2.2 and selects sRGB, while 1/1 does not; the tolerance is 0.01.
    return std::fabs(gamma - 2.2) < 0.01 || std::fabs(gamma - 2.4) < 0.01;
}

// Writers often leave the alpha of images without transparency at zero; such an image is shown
// opaque rather than invisible.
void MakeOpaqueIfAlphaAllZero(const DirectX::Image& image)
{
    uint8_t* const begin = image.pixels;
    uint8_t* const end = image.pixels + image.slicePitch;
    if (image.format == DXGI_FORMAT_R8G8B8A8_UNORM || image.format == DXGI_FORMAT_R8G8B8A8_UNORM_SRGB) {
        // Any non-zero alpha leaves the image untouched; only an all-zero alpha plane is replaced.
        for (uint8_t* p = begin; p < end; p += 4) {
            if (p[3] != 0) return;
        }
        for (uint8_t* p = begin; p < end; p += 4) p[3] = 255;
    } else if (image.format == DXGI_FORMAT_B5G5R5A1_UNORM) {
        // Alpha is bit 15 of each little-endian texel, the top bit of its second byte;
        // DecodePixels has already set it on 15-bit images, so this returns at once for them.
        for (uint8_t* p = begin; p < end; p += 2) {
            if ((p[1] & 0x80) != 0) return;
        }
        for (uint8_t* p = begin; p < end; p += 2) p[1] |= 0x80;
    }
}

HRESULT DecodePixels(std::span<const uint8_t> file, const TgaHeader& header, const Layout& layout,
    const DirectX::Image& image)
{
    // Pixel data follows the header, the image ID and the colour map, in that order.
    size_t offset = kHeaderSize + header.idLength;
    if (file.size() < offset) return kTruncatedImage;

    std::vector<std::array<uint8_t, 4>> colourMap;
    if (header.colourMapType == 1) {
        // Computed in size_t: at most 65535 entries of up to 4 bytes.
        const size_t mapBytes = size_t{header.mapLength} * ((header.mapEntryBits + 7) / 8);
        if (file.size() - offset < mapBytes) return kTruncatedImage;
        // A map present in a true-colour or grey file is skipped, but it must still fit in the
        // file.
        if (layout.source == SourcePixel::Index8 || layout.source == SourcePixel::Index16)
            colourMap = ReadColourMap(&file[offset], header);
        offset += mapBytes;
    }

    PixelStream stream(file.subspan(offset), layout.sourceBytes, layout.runLength);
    const size_t width = header.width;
    const size_t height = header.height;
    // The surface is packed, so this equals the texel size Initialize2D used.
    const size_t texelBytes = image.rowPitch / width;
    const bool topDown = (header.descriptor & kTopDown) != 0;
    const bool rightToLeft = (header.descriptor & kRightToLeft) != 0;
    for (size_t row = 0; row < height; ++row) {
        // Rows are bottom-up unless the descriptor says otherwise: with height 4, the first stored
        // row lands in row 3.
        uint8_t* const rowStart = image.pixels + (topDown ? row : height - 1 - row) * image.rowPitch;
        for (size_t column = 0; column < width; ++column) {
            const uint8_t* s = stream.Next();
            if (s == nullptr) return kTruncatedImage;
            uint8_t* t = rowStart + (rightToLeft ? width - 1 - column : column) * texelBytes;
            switch (layout.source) {
            case SourcePixel::Grey8: t[0] = s[0]; break;
            // 15-bit pixels carry no alpha, so bit 15 is set to make them opaque.
            case SourcePixel::Bgr555: t[0] = s[0]; t[1] = s[1] | 0x80; break;
            case SourcePixel::Bgra5551: t[0] = s[0]; t[1] = s[1]; break;
            // Reordered from blue first to red first, with alpha 255 for 24-bit pixels.
            case SourcePixel::Bgr888: t[0] = s[2]; t[1] = s[1]; t[2] = s[0]; t[3] = 255; break;
            case SourcePixel::Bgra8888: t[0] = s[2]; t[1] = s[1]; t[2] = s[0]; t[3] = s[3]; break;
            case SourcePixel::Index8:
            case SourcePixel::Index16: {
                // Example: with mapFirst 16 and 240 entries, index 20 reads entry 4 and index 10
                // fails.
                const unsigned index = layout.source == SourcePixel::Index8 ? s[0] : Little16(s);
                // Stored indices count from the map's first entry index.
                if (index < header.mapFirst || index - header.mapFirst >= colourMap.size()) return kMalformedImage;
                std::memcpy(t, colourMap[index - header.mapFirst].data(), 4);
                break;
            }
            }
        }
    }
    // A run-length packet that reaches past the last pixel counts as corrupt, not as trailing
    // data.
    if (stream.PixelsLeftInPacket() != 0) return kMalformedImage;
    return S_OK;
}

}  // namespace

HRESULT DecodeTga(std::span<const uint8_t> file, DirectX::ScratchImage& image) noexcept
{
    // Emptied first, so every failure leaves no image behind.
    image.Release();
    if (file.size() < kHeaderSize) return kTruncatedImage;
    const TgaHeader header = ReadHeader(file.data());
    Layout layout{};
    HRESULT result = DescribeImage(header, layout);
    if (FAILED(result)) return result;

    DXGI_FORMAT format = layout.format;
    // Only the R8G8B8A8 layouts use the extension area's gamma; grey and 5-bit formats stay
    // linear.
    if (format == DXGI_FORMAT_R8G8B8A8_UNORM && DeclaresSrgbGamma(file)) format = DXGI_FORMAT_R8G8B8A8_UNORM_SRGB;
    // DescribeImage has already limited width and height to 16384.
    result = image.Initialize2D(format, header.width, header.height, 1, 1);
    if (FAILED(result)) return result;

    // DecodeTga is noexcept, but ReadColourMap's vector can throw bad_alloc, which becomes
    // E_OUTOFMEMORY here.
    try {
        // GetImage cannot return null after Initialize2D has succeeded for a single 2-D image.
        result = DecodePixels(file, header, layout, *image.GetImage(0, 0, 0));
    } catch (const std::bad_alloc&) {
        result = E_OUTOFMEMORY;
    }
    if (FAILED(result)) {
        image.Release();
        return result;
    }
    // Runs only on a fully decoded image.
    MakeOpaqueIfAlphaAllZero(*image.GetImage(0, 0, 0));
    return S_OK;
}

}  // namespace platform::imaging
