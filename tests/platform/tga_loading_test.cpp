// TGA files through LoadFromTGAFile and their textures through CreateTexture: the format, pitches
// and top-down bytes each kind of TGA gives, and clean failures for broken or foreign files.
#include <DirectXTex.h>

#include "support/case_name.h"
#include "support/fake_d3d12_device.h"
#include "support/image_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testing_support::Bytes;
using testing_support::FailureCase;
using testing_support::FakeDevice;
using testing_support::kPngSignature;
using testing_support::kTgaRightToLeft;
using testing_support::kTgaTopDown;
using testing_support::MakeTga;
using testing_support::ScratchFile;
using testing_support::TgaSpec;
using testing_support::WithTgaGamma;

namespace {

// One decoding case: the TGA file's bytes, the width, height and DXGI format the loader must
// report, and the texels it must give, top row first with no padding between rows.
struct DecodeCase {
    const char* name;
    Bytes file;
    size_t width;
    size_t height;
    DXGI_FORMAT format;
    Bytes texels;
};

// Lets googletest name a failing parameter by its case name instead of printing the file and texel
// bytes.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

// Sets up uncompressed truecolour at the given pixel depth. The descriptor defaults to
// kTgaTopDown, so rows are stored top row first; cases pass 0 to store them bottom-up and expect
// the loader to flip them.
TgaSpec Truecolour(uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor = kTgaTopDown)
{
    TgaSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixelBits = bits;
    spec.descriptor = descriptor;
    return spec;
}

// In TGA, adding 8 to an image type gives the run-length encoded form of the same kind. So this
// wraps Truecolour, Grey or Mapped: 1, 2 and 3 become 9, 10 and 11.
TgaSpec RunLength(TgaSpec spec)
{
    spec.imageType += 8;
    return spec;
}

// TGA image type 3 is greyscale: 8 bits per pixel, loaded as R8_UNORM with one byte per texel. The
// descriptor has no default, so each grey case states its own row order.
TgaSpec Grey(uint16_t width, uint16_t height, uint8_t descriptor)
{
    TgaSpec spec = Truecolour(width, height, 8, descriptor);
    spec.imageType = 3;
    return spec;
}

// Colour-mapped TGA, image type 1 with colour map type 1. The pixels are 8-bit indices into length
// entries of entryBits bits each, and the first stored entry has index first. So index first + k
// reads entry k, e.g. first 5 makes index 6 read entry 1.
TgaSpec Mapped(uint16_t width, uint16_t height, uint16_t first, uint16_t length, uint8_t entryBits, Bytes map)
{
    TgaSpec spec = Truecolour(width, height, 8);
    spec.imageType = 1;
    spec.colourMapType = 1;
    spec.mapFirst = first;
    spec.mapLength = length;
    spec.mapEntryBits = entryBits;
    spec.colourMap = std::move(map);
    return spec;
}

// The ID field lies between the 18-byte header and the colour map, so its bytes must be skipped
// rather than read as pixels.
TgaSpec WithId(TgaSpec spec, Bytes id)
{
    spec.id = std::move(id);
    return spec;
}

// Gives a truecolour file a colour map its pixels never use: two 24-bit entries, six bytes. The
// loader must step over exactly those bytes to reach the pixels.
TgaSpec WithUnusedColourMap(TgaSpec spec)
{
    spec.colourMapType = 1;
    spec.mapLength = 2;
    spec.mapEntryBits = 24;
    spec.colourMap = {9, 9, 9, 9, 9, 9};
    return spec;
}

// 8-bit grey loads as R8_UNORM, and 15- and 16-bit truecolour stays packed as B5G5R5A1_UNORM with
// bit 15 as alpha. Other kinds load as 8-bit RGBA. A gamma ratio of 22/10 or 12/5 picks the _SRGB
// variant of RGBA, while 1/1 keeps it linear and grey has none.
constexpr DXGI_FORMAT kRgba = DXGI_FORMAT_R8G8B8A8_UNORM;

// Stored pixels are BGR or BGRA and come out RGBA, with 255 added for 24-bit: stored {1, 2, 3}
// gives {3, 2, 1, 255}. Bottom-up storage puts the second stored row first. Alpha that is zero in
// every pixel counts as absent and becomes 255, but a single nonzero alpha keeps them all.
// Run-length byte 0x83 repeats the next pixel four times, while 0x01 starts a raw packet of two
// pixels. Mapped 16-bit entries 0x801F and 0x7C00 give opaque blue and transparent red.
const DecodeCase kDecodeCases[] = {
    {"Truecolour24BottomUpIsFlipped", MakeTga(Truecolour(2, 2, 24, 0), {1, 2, 3, 4, 5, 6, /**/ 7, 8, 9, 10, 11, 12}),
        2, 2, kRgba, {9, 8, 7, 255, 12, 11, 10, 255, /**/ 3, 2, 1, 255, 6, 5, 4, 255}},
    {"Truecolour32TopDown",
        MakeTga(Truecolour(2, 2, 32), {1, 2, 3, 4, 5, 6, 7, 8, /**/ 9, 10, 11, 12, 13, 14, 15, 16}), 2, 2, kRgba,
        {3, 2, 1, 4, 7, 6, 5, 8, /**/ 11, 10, 9, 12, 15, 14, 13, 16}},
    {"AllZeroAlphaIsMadeOpaque", MakeTga(Truecolour(2, 1, 32), {1, 2, 3, 0, 4, 5, 6, 0}), 2, 1, kRgba,
        {3, 2, 1, 255, 6, 5, 4, 255}},
    {"PartlyZeroAlphaIsKept", MakeTga(Truecolour(2, 1, 32), {1, 2, 3, 0, 4, 5, 6, 1}), 2, 1, kRgba,
        {3, 2, 1, 0, 6, 5, 4, 1}},
    {"RightToLeftIsMirrored", MakeTga(Truecolour(3, 1, 24, kTgaTopDown | kTgaRightToLeft), {1, 1, 1, 2, 2, 2, 3, 3, 3}),
        3, 1, kRgba, {3, 3, 3, 255, 2, 2, 2, 255, 1, 1, 1, 255}},
    {"Grey8BottomUpIsFlipped", MakeTga(Grey(3, 2, 0), {1, 2, 3, /**/ 4, 5, 6}), 3, 2, DXGI_FORMAT_R8_UNORM,
        {4, 5, 6, /**/ 1, 2, 3}},
    // A run of four pixels crosses into the second row; then a raw packet of two.
    {"RunLengthPacketsRunAcrossRows",
        MakeTga(RunLength(Truecolour(3, 2, 24)), {0x83, 1, 2, 3, /**/ 0x01, 4, 5, 6, 7, 8, 9}), 3, 2, kRgba,
        {3, 2, 1, 255, 3, 2, 1, 255, 3, 2, 1, 255, /**/ 3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255}},
    {"RunLengthGreyBottomUp", MakeTga(RunLength(Grey(2, 2, 0)), {0x00, 10, /**/ 0x82, 20}), 2, 2,
        DXGI_FORMAT_R8_UNORM, {20, 20, /**/ 10, 20}},
    {"ColourMapped24", MakeTga(Mapped(3, 1, 0, 3, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0}), {2, 0, 1}), 3, 1, kRgba,
        {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
    {"ColourMapFirstEntryOffsetsIndices", MakeTga(Mapped(2, 1, 5, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8}), {6, 5}), 2, 1,
        kRgba, {7, 6, 5, 8, 3, 2, 1, 4}},
    // Entries 0x801F (opaque blue) and 0x7C00 (transparent red).
    {"ColourMappedRunLength16BitEntries",
        MakeTga(RunLength(Mapped(3, 1, 0, 2, 16, {0x1F, 0x80, 0x00, 0x7C})), {0x81, 0, /**/ 0x00, 1}), 3, 1, kRgba,
        {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
    {"Truecolour16KeepsItsBits", MakeTga(Truecolour(2, 1, 16), {0x1F, 0x80, 0xE0, 0x03}), 2, 1,
        DXGI_FORMAT_B5G5R5A1_UNORM, {0x1F, 0x80, 0xE0, 0x03}},
    {"Truecolour16AllZeroAlphaIsMadeOpaque", MakeTga(Truecolour(2, 1, 16), {0x1F, 0x00, 0xE0, 0x03}), 2, 1,
        DXGI_FORMAT_B5G5R5A1_UNORM, {0x1F, 0x80, 0xE0, 0x83}},
    {"Truecolour15IsOpaque", MakeTga(Truecolour(1, 1, 15), {0x1F, 0x00}), 1, 1, DXGI_FORMAT_B5G5R5A1_UNORM,
        {0x1F, 0x80}},
    {"IdFieldIsSkipped", MakeTga(WithId(Truecolour(1, 1, 24), {'a', 'b', 'c'}), {1, 2, 3}), 1, 1, kRgba,
        {3, 2, 1, 255}},
    {"ColourMapOfTruecolourFileIsSkipped", MakeTga(WithUnusedColourMap(Truecolour(1, 1, 24)), {1, 2, 3}), 1, 1,
        kRgba, {3, 2, 1, 255}},
    {"GammaTwoPointTwoIsSrgb", WithTgaGamma(MakeTga(Truecolour(1, 1, 24), {1, 2, 3}), 22, 10), 1, 1,
        DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, {3, 2, 1, 255}},
    {"GammaTwoPointFourIsSrgb", WithTgaGamma(MakeTga(Truecolour(1, 1, 32), {1, 2, 3, 4}), 12, 5), 1, 1,
        DXGI_FORMAT_R8G8B8A8_UNORM_SRGB, {3, 2, 1, 4}},
    {"GammaOneIsLinear", WithTgaGamma(MakeTga(Truecolour(1, 1, 24), {1, 2, 3}), 1, 1), 1, 1, kRgba, {3, 2, 1, 255}},
    {"GreyHasNoSrgbVariant", WithTgaGamma(MakeTga(Grey(1, 1, kTgaTopDown), {7}), 22, 10), 1, 1, DXGI_FORMAT_R8_UNORM,
        {7}},
};

class TgaDecodeTest : public testing::TestWithParam<DecodeCase> {};

// Loads each case with no flags and checks the metadata, the single subresource and its pitches.
// It then hands the same metadata to CreateTexture and checks the one resource request the fake
// device recorded.
TEST_P(TgaDecodeTest, GivesTopDownTexelsAndATextureOfThatFormat)
{
    const DecodeCase& c = GetParam();
    const ScratchFile file(std::string(c.name) + ".tga", c.file);
    DirectX::TexMetadata metadata;
    DirectX::ScratchImage image;

    // Asserted, because after a failed load the image is empty and the checks below would read
    // nothing.
    ASSERT_EQ(DirectX::LoadFromTGAFile(file.WidePath().c_str(), DirectX::TGA_FLAGS_NONE, &metadata, image), S_OK);

    EXPECT_EQ(metadata.width, c.width);
    EXPECT_EQ(metadata.height, c.height);
    EXPECT_EQ(metadata.depth, 1u);
    EXPECT_EQ(metadata.arraySize, 1u);
    EXPECT_EQ(metadata.mipLevels, 1u);
    EXPECT_EQ(metadata.format, c.format);
    EXPECT_EQ(metadata.dimension, DirectX::TEX_DIMENSION_TEXTURE2D);
    // The pixel buffer holds exactly the texels, so no padding and no second subresource hides
    // after them.
    ASSERT_EQ(image.GetPixelsSize(), c.texels.size());
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + c.texels.size()), c.texels);
    const DirectX::Image* surface = image.GetImage(0, 0, 0);
    ASSERT_NE(surface, nullptr);
    // The row pitch is the texel bytes divided by the height. A 2x2 RGBA case has 16 bytes and so
    // 8 per row; a 3x2 grey case has 6 bytes and so 3 per row.
    EXPECT_EQ(surface->rowPitch, c.texels.size() / c.height);
    EXPECT_EQ(surface->slicePitch, c.texels.size());
    EXPECT_EQ(surface->pixels, image.GetPixels());

    // The fake device records each creation request. liveResources counts the resources it handed
    // out that are still referenced.
    FakeDevice device;
    ID3D12Resource* texture = nullptr;
    // CreateTexture must ask for a committed resource in the default heap, in the COPY_DEST state
    // so pixels can be copied in, with no clear value.
    ASSERT_EQ(DirectX::CreateTexture(&device, metadata, &texture), S_OK);
    ASSERT_EQ(device.requests.size(), 1u);
    const auto& request = device.requests[0];
    EXPECT_EQ(request.heap.Type, D3D12_HEAP_TYPE_DEFAULT);
    EXPECT_EQ(request.heapFlags, D3D12_HEAP_FLAG_NONE);
    EXPECT_EQ(request.desc.Dimension, D3D12_RESOURCE_DIMENSION_TEXTURE2D);
    EXPECT_EQ(request.desc.Width, c.width);
    EXPECT_EQ(request.desc.Height, c.height);
    EXPECT_EQ(request.desc.DepthOrArraySize, 1);
    EXPECT_EQ(request.desc.MipLevels, 1);
    EXPECT_EQ(request.desc.Format, c.format);
    EXPECT_EQ(request.desc.Flags, D3D12_RESOURCE_FLAG_NONE);
    EXPECT_EQ(request.initialState, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_FALSE(request.hasClearValue);
    // The test holds the only reference it was given. The count falling to 0 shows that
    // CreateTexture kept no extra reference of its own.
    texture->Release();
    EXPECT_EQ(device.liveResources, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TgaDecodeTest, testing::ValuesIn(kDecodeCases), CaseName());

// At 256 columns of 4 bytes, a row is 1024 bytes. Reading texel (1, 1) at offset 1024 + 4 shows
// that rows follow each other with no padding.
TEST(TgaLoading, RowsOfAWideImageArePackedWithoutPadding)
{
    Bytes stored;
    // Pixel i stores the low byte of i as blue and the high byte as green. So each of the 32768
    // pixels differs, and a texel's position can be read back from its value.
    for (int i = 0; i < 256 * 128; ++i) stored.insert(stored.end(), {uint8_t(i), uint8_t(i >> 8), 0, 255});
    const ScratchFile file("wide.tga", MakeTga(Truecolour(256, 128, 32), stored));
    DirectX::TexMetadata metadata;
    DirectX::ScratchImage image;
    ASSERT_EQ(DirectX::LoadFromTGAFile(file.WidePath().c_str(), DirectX::TGA_FLAGS_NONE, &metadata, image), S_OK);
    // 256 × 128 pixels × 4 bytes = 131072.
    EXPECT_EQ(image.GetPixelsSize(), 131072u);
    EXPECT_EQ(image.GetPixelsSize() / metadata.height, 1024u);
    // Texel (x = 1, y = 1) is stored pixel 257: blue 1, green 1, red 0.
    const uint8_t* texel = image.GetPixels() + 1024 + 4;
    EXPECT_EQ(Bytes(texel, texel + 4), (Bytes{0, 1, 1, 255}));
}

// A PNG signature plus the start of an IHDR chunk: 24 bytes, more than the 18-byte TGA header. So
// the refusal must come from the header's values, not from running out of bytes.
Bytes Png()
{
    Bytes file = kPngSignature;
    file.insert(file.end(), {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1});
    return file;
}

// Overwrites one byte of the TGA header. The cases use offset 1 (colour map type), 2 (image type)
// and 16 (pixel depth).
Bytes WithHeaderByte(Bytes file, size_t offset, uint8_t value)
{
    file[offset] = value;
    return file;
}

// Drops the last count bytes of the file.
Bytes Without(Bytes file, size_t count)
{
    file.resize(file.size() - count);
    return file;
}

const Bytes kTruecolour = MakeTga(Truecolour(2, 2, 24), Bytes(12, 1));
// Files that end too early give ERROR_HANDLE_EOF as an HRESULT. Headers that are understood but
// cannot be loaded give ERROR_NOT_SUPPORTED, and malformed or foreign files give E_FAIL.
constexpr HRESULT kEndOfFile = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
constexpr HRESULT kNotSupported = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);

// Some traces: 17 bytes is one short of the header. 0x81 needs one 3-byte pixel for its two-pixel
// run, but only 2 bytes follow. A run of two in a 3-pixel row leaves the row short. 0x82 runs
// three pixels into a 2-pixel image, which gives E_FAIL rather than EOF. Three 24-bit entries need
// 9 map bytes but only 4 are given. A 2-entry map has no index 2, and index 3 lies below first
// entry 4. Width 16385 is one past the Direct3D 12 limit of 16384.
const FailureCase kFailureCases[] = {
    {"EmptyFile", {}, kEndOfFile},
    {"ShortHeader", Bytes(kTruecolour.begin(), kTruecolour.begin() + 17), kEndOfFile},
    {"PixelsCutShort", Without(kTruecolour, 1), kEndOfFile},
    {"RunLengthCutInsidePacket", MakeTga(RunLength(Truecolour(2, 1, 24)), {0x81, 1, 2}), kEndOfFile},
    {"RunLengthPacketsEndEarly", MakeTga(RunLength(Truecolour(3, 1, 24)), {0x81, 1, 2, 3}), kEndOfFile},
    {"RunLengthPacketPastLastPixel", MakeTga(RunLength(Truecolour(2, 1, 24)), {0x82, 1, 2, 3}), E_FAIL},
    {"ColourMapCutShort", MakeTga(Mapped(1, 1, 0, 3, 24, {1, 2, 3, 4}), {}), kEndOfFile},
    {"ColourIndexOutsideMap", MakeTga(Mapped(2, 1, 0, 2, 24, Bytes(6, 0)), {0, 2}), E_FAIL},
    {"ColourIndexBelowFirstEntry", MakeTga(Mapped(1, 1, 4, 2, 24, Bytes(6, 0)), {3}), E_FAIL},
    {"ColourMappedWithoutMap", WithHeaderByte(MakeTga(Mapped(1, 1, 0, 1, 24, {1, 2, 3}), {0}), 1, 0), E_FAIL},
    {"PngFile", Png(), E_FAIL},
    {"NoImageData", WithHeaderByte(kTruecolour, 2, 0), E_FAIL},
    {"UnknownImageType", WithHeaderByte(kTruecolour, 2, 4), E_FAIL},
    {"ZeroWidth", MakeTga(Truecolour(0, 1, 24), {}), E_FAIL},
    {"WiderThanTheLargestTexture", MakeTga(Truecolour(16385, 1, 24), {}), kNotSupported},
    {"Grey16", WithHeaderByte(MakeTga(Grey(1, 1, 0), {1, 2}), 16, 16), kNotSupported},
    {"Truecolour8", MakeTga(Truecolour(1, 1, 8), {1}), kNotSupported},
    {"InterleavedRows", MakeTga(Truecolour(1, 1, 24, 0x40), {1, 2, 3}), kNotSupported},
};

class TgaFailureTest : public testing::TestWithParam<FailureCase> {};

// A failed load must leave the metadata unwritten, which width 77 marks. It must also release what
// the image already held, which is why the image is filled beforehand rather than left empty.
TEST_P(TgaFailureTest, FailsWithAnEmptyImageAndMetadataUntouched)
{
    const FailureCase& c = GetParam();
    const ScratchFile file(std::string(c.name) + ".tga", c.file);
    DirectX::TexMetadata metadata;
    metadata.width = 77;
    DirectX::ScratchImage image;
    ASSERT_EQ(image.Initialize2D(DXGI_FORMAT_R8G8B8A8_UNORM, 4, 4, 1, 1), S_OK);

    // EXPECT rather than ASSERT, so the state checks below still run when the HRESULT is wrong.
    EXPECT_EQ(DirectX::LoadFromTGAFile(file.WidePath().c_str(), DirectX::TGA_FLAGS_NONE, &metadata, image), c.result);

    EXPECT_EQ(metadata.width, 77u);
    EXPECT_EQ(image.GetPixels(), nullptr);
    EXPECT_EQ(image.GetPixelsSize(), 0u);
    EXPECT_EQ(image.GetImageCount(), 0u);
    EXPECT_EQ(image.GetImage(0, 0, 0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, TgaFailureTest, testing::ValuesIn(kFailureCases), CaseName());

// A path that does not exist reports ERROR_FILE_NOT_FOUND, not the EOF error of an empty file.
// Null metadata is allowed here as well.
TEST(TgaLoading, MissingFileReportsFileNotFound)
{
    DirectX::ScratchImage image;
    const std::wstring path = testing_support::MissingFilePath("texture.tga");
    EXPECT_EQ(DirectX::LoadFromTGAFile(path.c_str(), DirectX::TGA_FLAGS_NONE, nullptr, image),
        HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(image.GetPixels(), nullptr);
}

// The loader's own call site takes a path as Windows spells it, with either separator.
TEST(TgaLoading, APathIsFoundWithEitherSeparator)
{
    const ScratchFile file("separators.tga", kTruecolour);
    std::wstring backslashes = file.WidePath();
    // Every separator as a backslash.
    std::replace(backslashes.begin(), backslashes.end(), L'/', L'\\');
    std::wstring both = file.WidePath();
    // Only the last separator turned into a backslash, so the directories keep '/' and the two
    // separators are mixed.
    both[both.rfind(L'/')] = L'\\';
    for (const std::wstring& path : {file.WidePath(), backslashes, both}) {
        // Labels each failure with the spelling of the path that failed.
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        DirectX::ScratchImage image;
        EXPECT_EQ(DirectX::LoadFromTGAFile(path.c_str(), DirectX::TGA_FLAGS_NONE, nullptr, image), S_OK);
        EXPECT_EQ(image.GetMetadata().width, 2u);
    }
}

// With null metadata, the loader still fills in the image's own metadata.
TEST(TgaLoading, MetadataIsOptional)
{
    const ScratchFile file("no-metadata.tga", kTruecolour);
    DirectX::ScratchImage image;
    ASSERT_EQ(DirectX::LoadFromTGAFile(file.WidePath().c_str(), DirectX::TGA_FLAGS_NONE, nullptr, image), S_OK);
    EXPECT_EQ(image.GetMetadata().width, 2u);
}

// Any flags value other than TGA_FLAGS_NONE is refused with E_NOTIMPL, and no pixels are
// allocated.
TEST(TgaLoading, FlagsOtherThanNoneAreNotImplemented)
{
    const ScratchFile file("flags.tga", kTruecolour);
    DirectX::ScratchImage image;
    EXPECT_EQ(DirectX::LoadFromTGAFile(file.WidePath().c_str(), static_cast<DirectX::TGA_FLAGS>(0x2), nullptr, image),
        E_NOTIMPL);
    EXPECT_EQ(image.GetPixels(), nullptr);
}

// A valid one-mip, one-slice 2D RGBA8 description. Each refusal case below changes one field of
// it.
DirectX::TexMetadata Texture2D(size_t width, size_t height)
{
    DirectX::TexMetadata metadata;
    metadata.width = width;
    metadata.height = height;
    metadata.depth = 1;
    metadata.arraySize = 1;
    metadata.mipLevels = 1;
    metadata.format = DXGI_FORMAT_R8G8B8A8_UNORM;
    metadata.dimension = DirectX::TEX_DIMENSION_TEXTURE2D;
    return metadata;
}

TEST(CreateTexture, RefusesDescriptionsItCannotCreate)
{
    DirectX::TexMetadata volume = Texture2D(4, 4);
    volume.dimension = DirectX::TEX_DIMENSION_TEXTURE3D;
    DirectX::TexMetadata noFormat = Texture2D(4, 4);
    noFormat.format = DXGI_FORMAT_UNKNOWN;
    const struct {
        const char* name;
        DirectX::TexMetadata metadata;
        HRESULT result;
    } cases[] = {
        {"volume", volume, E_NOTIMPL},
        {"no width", Texture2D(0, 4), E_INVALIDARG},
        {"no format", noFormat, E_INVALIDARG},
        {"too wide", Texture2D(16385, 4), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
    };
    for (const auto& c : cases) {
        FakeDevice device;
        // The out pointer starts non-null (the device's address, never used as a resource). The
        // nullptr check below then proves that a refusal clears it.
        ID3D12Resource* texture = reinterpret_cast<ID3D12Resource*>(&device);
        EXPECT_EQ(DirectX::CreateTexture(&device, c.metadata, &texture), c.result) << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
        // Each refusal happens before any request reaches the device.
        EXPECT_TRUE(device.requests.empty()) << c.name;
    }
    ID3D12Resource* texture = nullptr;
    // A null device is refused with E_INVALIDARG.
    EXPECT_EQ(DirectX::CreateTexture(nullptr, Texture2D(4, 4), &texture), E_INVALIDARG);
}

// failCreation makes the fake return that HRESULT. CreateTexture must pass it on unchanged, leave
// the out pointer null and keep nothing alive.
TEST(CreateTexture, DeviceFailureIsPassedOn)
{
    FakeDevice device;
    device.failCreation = E_OUTOFMEMORY;
    ID3D12Resource* texture = nullptr;
    EXPECT_EQ(DirectX::CreateTexture(&device, Texture2D(4, 4), &texture), E_OUTOFMEMORY);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(device.liveResources, 0);
}

// A move keeps the same pixel buffer and image table, here 3 × 2 one-byte texels with a row pitch
// of 3. The moved-from object is left with no pixels, so only one owner holds the buffer.
TEST(ScratchImage, MoveHandsThePixelsOver)
{
    DirectX::ScratchImage first;
    ASSERT_EQ(first.Initialize2D(DXGI_FORMAT_R8_UNORM, 3, 2, 1, 1), S_OK);
    uint8_t* const pixels = first.GetPixels();

    DirectX::ScratchImage second(std::move(first));
    EXPECT_EQ(second.GetPixels(), pixels);
    EXPECT_EQ(second.GetImage(0, 0, 0)->pixels, pixels);
    EXPECT_EQ(second.GetPixelsSize(), 6u);
    EXPECT_EQ(first.GetPixels(), nullptr);
    EXPECT_EQ(first.GetPixelsSize(), 0u);

    DirectX::ScratchImage third;
    // Move assignment hands the images over in the same way, leaving second without an image
    // table.
    third = std::move(second);
    EXPECT_EQ(third.GetMetadata().width, 3u);
    EXPECT_EQ(third.GetImages()->rowPitch, 3u);
    EXPECT_EQ(second.GetImages(), nullptr);
}

}  // namespace
