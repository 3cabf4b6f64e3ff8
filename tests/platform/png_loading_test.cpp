// PNG files through the WIC texture loader: the texture format and bytes each kind of PNG gives,
// the texture it creates, and clean failures for files that are missing, cut short or not PNG.
#include <WICTextureLoader.h>

#include "support/case_name.h"
#include "support/fake_d3d12_device.h"
#include "support/image_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testing_support::Bytes;
using testing_support::FailureCase;
using testing_support::FakeDevice;
using testing_support::kPngGrey;
using testing_support::kPngGreyAlpha;
using testing_support::kPngPalette;
using testing_support::kPngRgb;
using testing_support::kPngRgba;
using testing_support::MakePng;
using testing_support::PngChunk;
using testing_support::PngFromChunks;
using testing_support::PngSpec;
using testing_support::ScratchFile;

namespace {

// The HRESULT expected for data not recognised as an image at all: the empty file, the TGA file
// and a file cut inside the signature.
constexpr HRESULT kUnknownImageFormat = static_cast<HRESULT>(0x88982F50u);

// An sRGB chunk holding its single rendering-intent byte.
Bytes Srgb() { return PngChunk("sRGB", {0}); }
// gAMA holds gamma times 100000 as a big-endian word. So 45455 is 1/2.2, which the cases below
// expect to select an sRGB format, and 100000 is 1.0, which stays linear.
Bytes Gamma(uint32_t value)
{
    return PngChunk("gAMA", {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

// scanlines are the pixel rows as the PNG stores them, back to back; the 3 x 2 RGB case gives 18
// bytes, 9 per row. format is the DXGI format the loader must pick, and texels are the bytes it
// must hand back, whose size over the height gives the row pitch.
struct DecodeCase {
    const char* name;
    PngSpec spec;
    Bytes scanlines;
    DXGI_FORMAT format;
    Bytes texels;
};

// Lets gtest print a case by its name in failure messages.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

// Grey1 packs eight pixels into 0b10110000, read high bit first, giving 255,0,255,255,0,0,0,0.
// Palette2 packs the indices 0,1,2,3 into 0b00011011. 16-bit samples are big-endian in PNG and
// little-endian in the texture, so 0x12,0x34 becomes 0x34,0x12. tRNS gives a grey or RGB colour
// key as 16-bit values, and only pixels equal to it get alpha 0. A one-entry palette tRNS makes
// entry 0 alpha 128 and leaves the other entries at 255.
const DecodeCase kDecodeCases[] = {
    {"Rgba8IsStoredBlueFirst", {2, 2, 8, kPngRgba, {}},
        {10, 20, 30, 40, 50, 60, 70, 80, /**/ 1, 2, 3, 4, 250, 251, 252, 0},
        DXGI_FORMAT_B8G8R8A8_UNORM,
        {30, 20, 10, 40, 70, 60, 50, 80, /**/ 3, 2, 1, 4, 252, 251, 250, 0}},
    {"Rgb8GetsOpaqueAlpha", {3, 2, 8, kPngRgb, {}},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, /**/ 10, 11, 12, 13, 14, 15, 16, 17, 18},
        DXGI_FORMAT_R8G8B8A8_UNORM,
        {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, /**/ 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255}},
    {"Grey8IsOneChannel", {3, 1, 8, kPngGrey, {}}, {0, 128, 255}, DXGI_FORMAT_R8_UNORM, {0, 128, 255}},
    {"Grey1IsScaledToFullRange", {8, 1, 1, kPngGrey, {}}, {0b10110000}, DXGI_FORMAT_R8_UNORM,
        {255, 0, 255, 255, 0, 0, 0, 0}},
    {"GreyAlphaIsExpandedToBgra", {2, 1, 8, kPngGreyAlpha, {}}, {100, 200, 7, 0}, DXGI_FORMAT_B8G8R8A8_UNORM,
        {100, 100, 100, 200, 7, 7, 7, 0}},
    {"GreyWithColourKeyGetsAlpha", {2, 1, 8, kPngGrey, {PngChunk("tRNS", {0, 9})}}, {9, 10},
        DXGI_FORMAT_B8G8R8A8_UNORM, {9, 9, 9, 0, 10, 10, 10, 255}},
    {"RgbWithColourKeyGetsAlpha", {2, 1, 8, kPngRgb, {PngChunk("tRNS", {0, 1, 0, 2, 0, 3})}}, {1, 2, 3, 1, 2, 4},
        DXGI_FORMAT_R8G8B8A8_UNORM, {1, 2, 3, 0, 1, 2, 4, 255}},
    {"Palette8WithPartialTransparency",
        {3, 1, 8, kPngPalette, {PngChunk("PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}), PngChunk("tRNS", {128})}},
        {2, 0, 1}, DXGI_FORMAT_R8G8B8A8_UNORM, {0, 0, 255, 255, 255, 0, 0, 128, 0, 255, 0, 255}},
    {"Palette2IsUnpacked",
        {4, 1, 2, kPngPalette, {PngChunk("PLTE", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4})}},
        {0b00011011}, DXGI_FORMAT_R8G8B8A8_UNORM, {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
    {"Grey16IsR16", {2, 1, 16, kPngGrey, {}}, {0x12, 0x34, 0xFF, 0xFE}, DXGI_FORMAT_R16_UNORM,
        {0x34, 0x12, 0xFE, 0xFF}},
    {"Rgba16IsFourChannels16", {1, 1, 16, kPngRgba, {}}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
        DXGI_FORMAT_R16G16B16A16_UNORM, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07}},
    {"Rgb16GetsOpaqueAlpha", {1, 1, 16, kPngRgb, {}}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
        DXGI_FORMAT_R16G16B16A16_UNORM, {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0xFF, 0xFF}},
    {"SrgbChunkSelectsSrgbBgra", {1, 1, 8, kPngRgba, {Srgb()}}, {1, 2, 3, 4}, DXGI_FORMAT_B8G8R8A8_UNORM_SRGB,
        {3, 2, 1, 4}},
    {"SrgbGammaSelectsSrgbRgba", {1, 1, 8, kPngRgb, {Gamma(45455)}}, {1, 2, 3}, DXGI_FORMAT_R8G8B8A8_UNORM_SRGB,
        {1, 2, 3, 255}},
    {"OtherGammaStaysLinear", {1, 1, 8, kPngRgb, {Gamma(100000)}}, {1, 2, 3}, DXGI_FORMAT_R8G8B8A8_UNORM,
        {1, 2, 3, 255}},
    {"GreyHasNoSrgbVariant", {1, 1, 8, kPngGrey, {Srgb()}}, {42}, DXGI_FORMAT_R8_UNORM, {42}},
    {"AncillaryChunkWithBadChecksumIsIgnored", {1, 1, 8, kPngRgb, {PngChunk("sRGB", {0}, true)}}, {1, 2, 3},
        DXGI_FORMAT_R8G8B8A8_UNORM, {1, 2, 3, 255}},
};

class PngDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecodeTest, GivesTheFormatPixelsAndTextureOfItsKind)
{
    const DecodeCase& c = GetParam();
    const ScratchFile file(std::string(c.name) + ".png", MakePng(c.spec, c.scanlines));
    FakeDevice device;
    ID3D12Resource* texture = nullptr;
    std::unique_ptr<uint8_t[]> decoded;
    D3D12_SUBRESOURCE_DATA subresource{};

    ASSERT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), &texture, decoded, subresource, 0), S_OK);

    // Row pitch comes from the expected bytes: the 3 x 2 RGB case expects 24 bytes over 2 rows, so
    // 12 per row, which is 3 pixels of 4 bytes.
    const size_t rowPitch = c.texels.size() / c.spec.height;
    ASSERT_NE(texture, nullptr);
    // pData points into the buffer handed back in decoded, so decoded must stay alive for as long
    // as subresource is used.
    EXPECT_EQ(subresource.pData, decoded.get());
    EXPECT_EQ(subresource.RowPitch, static_cast<LONG_PTR>(rowPitch));
    EXPECT_EQ(subresource.SlicePitch, static_cast<LONG_PTR>(c.texels.size()));
    EXPECT_EQ(Bytes(decoded.get(), decoded.get() + c.texels.size()), c.texels);

    // The fake device records each creation call. Exactly one is expected, for a default-heap,
    // single-mip 2D texture in COPY_DEST with no clear value.
    ASSERT_EQ(device.requests.size(), 1u);
    const auto& request = device.requests[0];
    EXPECT_EQ(request.heap.Type, D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(request.heap.CreationNodeMask, 1u);
    EXPECT_EQ(request.heap.VisibleNodeMask, 1u);
    EXPECT_EQ(request.heapFlags, D3D12_HEAP_FLAG_NONE);
    EXPECT_EQ(request.desc.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE2D);
    EXPECT_EQ(request.desc.Width, c.spec.width);
    EXPECT_EQ(request.desc.Height, c.spec.height);
    EXPECT_EQ(request.desc.DepthOrArraySize, 1);
    EXPECT_EQ(request.desc.MipLevels, 1);
    EXPECT_EQ(request.desc.Format, c.format);
    EXPECT_EQ(request.desc.SampleDesc.Count, 1u);
    EXPECT_EQ(request.desc.Layout, D3D12_TEXTURE_LAYOUT_UNKNOWN);
    EXPECT_EQ(request.desc.Flags, D3D12_RESOURCE_FLAG_NONE);
    EXPECT_EQ(request.initialState, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_FALSE(request.hasClearValue);
    EXPECT_TRUE(request.asksForResource);
    EXPECT_EQ(texture->GetDesc().Format, c.format);

    // The texture comes back holding the only reference, so releasing it once leaves the fake
    // device with none alive.
    texture->Release();
    EXPECT_EQ(device.liveResources, 0);
}

// CaseName turns each case's name into the name of its test instance.
INSTANTIATE_TEST_SUITE_P(Kinds, PngDecodeTest, testing::ValuesIn(kDecodeCases), CaseName());

// A valid 2 x 1 RGBA file, cut short by the failure cases and loaded by the path, device and size
// tests.
Bytes SmallRgba() { return MakePng({2, 1, 8, kPngRgba, {}}, {1, 2, 3, 4, 5, 6, 7, 8}); }

// The 13 bytes of an IHDR chunk: width and height big-endian, then bit depth and colour type, then
// the compression, filter and interlace methods, all 0.
Bytes Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colour)
{
    return {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width), uint8_t(height >> 24),
        uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height), depth, colour, 0, 0, 0};
}

// count must not exceed the size of bytes.
Bytes WithoutLast(Bytes bytes, size_t count)
{
    bytes.resize(bytes.size() - count);
    return bytes;
}

// A 1 x 1 RGBA image whose compressed data is split over two IDAT chunks.
Bytes SplitImageData(bool secondChecksumWrong)
{
    // Five bytes of scanline: PNG's filter byte 0 and the RGBA pixel 1,2,3,4, which decodes blue
    // first as 3,2,1,4. The stream is split after its fourth byte, so neither IDAT chunk holds a
    // whole stream.
    const Bytes data = testing_support::StoredZlibStream({0, 1, 2, 3, 4});
    const Bytes first(data.begin(), data.begin() + 4);
    const Bytes second(data.begin() + 4, data.end());
    return PngFromChunks({PngChunk("IHDR", Header(1, 1, 8, kPngRgba)), PngChunk("IDAT", first),
        PngChunk("IDAT", second, secondChecksumWrong), PngChunk("IEND", {})});
}

Bytes Tga()
{
    return {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0x20, 1, 2, 3};
}

// CutBeforeEnd drops 12 bytes, exactly an IEND chunk with its length, type and checksum and no
// data. CutInsideSignature keeps 5 bytes, short of the 8-byte signature. TooFewPixels gives one
// row of 1 filter byte plus 8 pixel bytes where 2 x 2 RGBA needs 18 bytes. RGB allows only bit
// depths 8 and 16. CgBI is critical because its first letter is upper case, while sRGB is
// ancillary. 16385 is one past 16384, the largest side of a Direct3D 12 2D texture.
const FailureCase kFailureCases[] = {
    {"EmptyFile", {}, kUnknownImageFormat},
    {"TgaFile", Tga(), kUnknownImageFormat},
    {"CutInsideImageData", WithoutLast(SmallRgba(), 20), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)},
    {"CutBeforeEnd", WithoutLast(SmallRgba(), 12), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF)},
    {"CutInsideSignature", WithoutLast(SmallRgba(), SmallRgba().size() - 5), kUnknownImageFormat},
    {"ImageDataChecksumWrong", SplitImageData(true), E_FAIL},
    {"CompressedDataCorrupt",
        PngFromChunks({PngChunk("IHDR", Header(2, 1, 8, kPngRgba)), PngChunk("IDAT", {0x78, 0x01, 0x07, 0xFF, 0xFF}),
            PngChunk("IEND", {})}),
        E_FAIL},
    {"TooFewPixels",
        PngFromChunks({PngChunk("IHDR", Header(2, 2, 8, kPngRgba)),
            PngChunk("IDAT", testing_support::StoredZlibStream({0, 1, 2, 3, 4, 5, 6, 7, 8})), PngChunk("IEND", {})}),
        E_FAIL},
    {"ZeroWidth",
        PngFromChunks({PngChunk("IHDR", Header(0, 1, 8, kPngRgba)), PngChunk("IDAT", {}), PngChunk("IEND", {})}), E_FAIL},
    {"ImpossibleBitDepth",
        PngFromChunks({PngChunk("IHDR", Header(1, 1, 4, kPngRgb)), PngChunk("IDAT", {}), PngChunk("IEND", {})}), E_FAIL},
    {"NoImageData", PngFromChunks({PngChunk("IHDR", Header(1, 1, 8, kPngRgba)), PngChunk("IEND", {})}), E_FAIL},
    {"HeaderNotFirst",
        PngFromChunks({Srgb(), PngChunk("IHDR", Header(1, 1, 8, kPngRgba)), PngChunk("IDAT", {}), PngChunk("IEND", {})}),
        E_FAIL},
    {"PaletteMissing", MakePng({1, 1, 8, kPngPalette, {}}, {0}), E_FAIL},
    {"UnknownCriticalChunk", MakePng({1, 1, 8, kPngGrey, {PngChunk("CgBI", {0, 0, 0, 0})}}, {0}), E_FAIL},
    // Scaling down is not done here: the largest texture side is the limit.
    {"WiderThanTheLargestTexture",
        PngFromChunks({PngChunk("IHDR", Header(16385, 1, 8, kPngGrey)), PngChunk("IDAT", {}), PngChunk("IEND", {})}),
        E_NOTIMPL},
};

class PngFailureTest : public testing::TestWithParam<FailureCase> {};

// Every output starts in a state that a failing load must undo or leave alone. texture points at
// something, so it must be set back to null. The pitches 7 and 9 must survive, because only pData
// is expected to be reset.
TEST_P(PngFailureTest, FailsWithNothingCreatedOrHandedBack)
{
    const FailureCase& c = GetParam();
    const ScratchFile file(std::string(c.name) + ".png", c.file);
    FakeDevice device;
    ID3D12Resource* texture = reinterpret_cast<ID3D12Resource*>(&device);  // must be cleared
    std::unique_ptr<uint8_t[]> decoded;
    D3D12_SUBRESOURCE_DATA subresource{nullptr, 7, 9};

    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), &texture, decoded, subresource, 0),
        c.result);

    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(decoded, nullptr);
    EXPECT_EQ(subresource.pData, nullptr);
    EXPECT_EQ(subresource.RowPitch, 7);
    EXPECT_EQ(subresource.SlicePitch, 9);
    // No creation request means the file was refused before the device was asked for anything.
    EXPECT_TRUE(device.requests.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, PngFailureTest, testing::ValuesIn(kFailureCases), CaseName());

// The three outputs of a load, for the tests that need no per-case checks.
struct Outputs {
    ID3D12Resource* texture = nullptr;
    std::unique_ptr<uint8_t[]> decoded;
    D3D12_SUBRESOURCE_DATA subresource{};
};

TEST(PngLoading, ImageDataSplitOverChunksIsJoined)
{
    const ScratchFile file("split.png", SplitImageData(false));
    FakeDevice device;
    Outputs out;
    ASSERT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), &out.texture, out.decoded,
                  out.subresource),
        S_OK);
    EXPECT_EQ(Bytes(out.decoded.get(), out.decoded.get() + 4), (Bytes{3, 2, 1, 4}));
    out.texture->Release();
}

TEST(PngLoading, MissingFileReportsFileNotFound)
{
    FakeDevice device;
    Outputs out;
    // MissingFilePath gives a path where no file exists, and the Win32 not-found code is expected
    // back.
    const std::wstring path = testing_support::MissingFilePath("texture.png");
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, path.c_str(), &out.texture, out.decoded, out.subresource),
        HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(out.texture, nullptr);
    EXPECT_EQ(out.decoded, nullptr);
}

TEST(PngLoading, PathThatIsNotUnicodeIsRefused)
{
    FakeDevice device;
    Outputs out;
    // 0xD800 is a high surrogate with no low surrogate after it, and 0x110000 is one past
    // U+10FFFF, the last Unicode code point.
    const wchar_t surrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'.', L'p', L'n', L'g', 0};
    const wchar_t beyondUnicode[] = {L'a', static_cast<wchar_t>(0x110000), L'.', L'p', L'n', L'g', 0};
    for (const wchar_t* path : {surrogate, beyondUnicode}) {
        EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, path, &out.texture, out.decoded, out.subresource),
            E_INVALIDARG);
        EXPECT_EQ(out.texture, nullptr);
    }
}

TEST(PngLoading, APathIsFoundAsWindowsSpellsIt)
{
    struct Case {
        const char* what;
        std::string nameOnDisk;
        std::wstring name;   // as the program asks for it
        bool backslashes;
    };
    // U+DCFF is how the program asks for the single byte 0xFF that is not UTF-8: the byte added to
    // 0xDC00.
    const Case cases[] = {
        {"UTF-8 on disk, UTF-32 asked for", "t\xC3\xA9xture-\xE2\x98\x83.png", L"t\u00E9xture-\u2603.png", false},
        {"a byte that is not UTF-8", "texture-\xFF.png", L"texture-\xDCFF.png", false},
        {"backslashes between the folders", "texture.png", L"texture.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // WidePath widens byte by byte, so its last bytes are swapped for the name's characters.
        const ScratchFile file(c.nameOnDisk, SmallRgba());
        const std::wstring& bytewise = file.WidePath();
        // The bytewise path has one character per byte, so removing the name's byte count leaves
        // the folder part with its trailing separator. For texture.png that is 11 characters.
        std::wstring path = bytewise.substr(0, bytewise.size() - c.nameOnDisk.size());
        // Only the folder part changes, so the name must be found with either separator.
        if (c.backslashes) std::replace(path.begin(), path.end(), L'/', L'\\');
        path += c.name;
        FakeDevice device;
        Outputs out;
        ASSERT_EQ(DirectX::LoadWICTextureFromFile(&device, path.c_str(), &out.texture, out.decoded, out.subresource),
                  S_OK);
        out.texture->Release();
    }
}

TEST(PngLoading, DeviceFailureIsPassedOnAndNothingHandedBack)
{
    const ScratchFile file("device-failure.png", SmallRgba());
    FakeDevice device;
    // The fake device fails creation with this code. The loader must return it as is, with the
    // decoded bytes freed and nothing left alive.
    device.failCreation = E_OUTOFMEMORY;
    Outputs out;
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), &out.texture, out.decoded,
                  out.subresource),
        E_OUTOFMEMORY);
    EXPECT_EQ(out.texture, nullptr);
    EXPECT_EQ(out.decoded, nullptr);
    EXPECT_EQ(out.subresource.pData, nullptr);
    EXPECT_EQ(device.liveResources, 0);
}

TEST(PngLoading, MaximumSizeBelowTheImageIsRefused)
{
    const ScratchFile file("max-size.png", SmallRgba());
    FakeDevice device;
    Outputs out;
    // The last argument caps the texture side. The 2 x 1 image is refused with 1, with the same
    // E_NOTIMPL as an image wider than the largest texture, and it loads with 2.
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), &out.texture, out.decoded,
                  out.subresource, 1),
        E_NOTIMPL);
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), &out.texture, out.decoded,
                  out.subresource, 2),
        S_OK);
    out.texture->Release();
}

TEST(PngLoading, MissingArgumentsAreRefused)
{
    const ScratchFile file("arguments.png", SmallRgba());
    FakeDevice device;
    Outputs out;
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(nullptr, file.WidePath().c_str(), &out.texture, out.decoded,
                  out.subresource),
        E_INVALIDARG);
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, nullptr, &out.texture, out.decoded, out.subresource),
        E_INVALIDARG);
    EXPECT_EQ(DirectX::LoadWICTextureFromFile(&device, file.WidePath().c_str(), nullptr, out.decoded, out.subresource),
        E_INVALIDARG);
    // Each refusal comes before the device is asked for a texture.
    EXPECT_TRUE(device.requests.empty());
}

}  // namespace
