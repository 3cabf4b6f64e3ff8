// The texture store on the real device: PNG and TGA files loaded, uploaded in one batch and read
// back byte for byte; failed loads that leave nothing behind; the render texture's own view.
#include "engine/TextureManager.h"

#include "engine/FileProblemReport.h"

#include "support/case_name.h"
#include "support/d3d12_test.h"
#include "support/image_fixtures.h"

#include <optional>
#include <string>

using testing_support::Bytes;
using testing_support::kPngGrey;
using testing_support::kPngRgb;
using testing_support::kPngRgba;
using testing_support::kTgaBottomUp;
using testing_support::kTgaTopDown;
using testing_support::MakePng;
using testing_support::MakeTga;
using testing_support::MissingFilePath;
using testing_support::PngSpec;
using testing_support::ScratchFile;
using testing_support::TgaSpec;

namespace {

// Pixel values that differ in every channel, row and column.
uint8_t Channel(uint32_t x, uint32_t y, uint32_t c) { return static_cast<uint8_t>(x * 7 + y * 31 + c * 67 + 1); }

// One row of the upload table: the file's bytes and extension, and what the loaded texture must
// hold, namely its size, its DXGI format and its mip 0 bytes.
struct UploadCase {
    const char* name;
    const char* extension;
    Bytes file;
    uint32_t width;
    uint32_t height;
    DXGI_FORMAT format;
    Bytes texels;  // rows top to bottom, in the texture's own channel order
};

// Prints only the case name, so a failing parameter is shown by its name and not as a dump of its
// file and texel bytes.
std::ostream& operator<<(std::ostream& out, const UploadCase& c) { return out << c.name; }

// A PNG of the given colour type whose channels are Channel(x, y, c); expected texels in the
// format the loader gives: alpha images as BGRA, colour images as RGBA made opaque, grey as R8.
UploadCase PngCase(const char* name, uint8_t colourType, uint32_t width, uint32_t height)
{
    // Three cases by colour type: RGBA stores 4 channels, RGB stores 3, and any other type, here
    // grey, stores 1.
    const uint32_t channels = colourType == kPngRgba ? 4 : colourType == kPngRgb ? 3 : 1;
    Bytes scanlines, texels;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // The scanlines hold the channels in file order, while the texels hold what the loader
            // should produce. For RGBA, R and B swap places: pixel (0,0) stores 1, 68, 135, 202
            // and is expected as 135, 68, 1, 202.
            for (uint32_t c = 0; c < channels; ++c) scanlines.push_back(Channel(x, y, c));
            if (colourType == kPngRgba) {
                texels.insert(texels.end(), {Channel(x, y, 2), Channel(x, y, 1), Channel(x, y, 0), Channel(x, y, 3)});
            } else if (colourType == kPngRgb) {
                // RGB has no alpha in the file, so every expected texel gets 255 as its fourth
                // byte.
                texels.insert(texels.end(), {Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2), 255});
            } else {
                texels.push_back(Channel(x, y, 0));
            }
        }
    }
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = colourType;
    // Uses the same three-way split as the channel count, so the format always matches the texel
    // layout built above.
    const DXGI_FORMAT format = colourType == kPngRgba  ? DXGI_FORMAT_B8G8R8A8_UNORM
                               : colourType == kPngRgb ? DXGI_FORMAT_R8G8B8A8_UNORM
                                                       : DXGI_FORMAT_R8_UNORM;
    return {name, ".png", MakePng(spec, scanlines), width, height, format, texels};
}

// A TGA (24- or 32-bit BGR(A), or 8-bit grey) stored top-down or bottom-up; the texture is always
// top-down, colour as RGBA and grey as R8.
UploadCase TgaCase(const char* name, uint8_t bits, bool grey, uint8_t descriptor, uint32_t width, uint32_t height)
{
    Bytes stored, texels;
    for (uint32_t row = 0; row < height; ++row) {
        // Bottom-up files store the last image row first. For height 3, the stored rows are y = 2,
        // 1, 0.
        const uint32_t y = descriptor == kTgaTopDown ? row : height - 1 - row;  // y of the stored row
        for (uint32_t x = 0; x < width; ++x) {
            if (grey) {
                stored.push_back(Channel(x, y, 0));
            } else {
                // Colour pixels are stored as B, G, R, which is Channel 2, 1, 0, followed by alpha
                // only at 32 bits.
                stored.insert(stored.end(), {Channel(x, y, 2), Channel(x, y, 1), Channel(x, y, 0)});
                if (bits == 32) stored.push_back(Channel(x, y, 3));
            }
        }
    }
    // The expected texels are always built top to bottom in R, G, B, A order, whatever the
    // descriptor says. This is how the test checks that bottom-up files are flipped and BGR is
    // reordered.
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (grey) {
                texels.push_back(Channel(x, y, 0));
            } else {
                texels.insert(texels.end(), {Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2),
                                             bits == 32 ? Channel(x, y, 3) : uint8_t{255}});
            }
        }
    }
    TgaSpec spec;
    // Picks the TGA image type: 3 for uncompressed grey and 2 for uncompressed true colour.
    spec.imageType = grey ? 3 : 2;
    spec.pixelBits = bits;
    // The header fields are 16 bits wide. Every case here is far below 65535, so the casts lose
    // nothing.
    spec.width = static_cast<uint16_t>(width);
    spec.height = static_cast<uint16_t>(height);
    spec.descriptor = descriptor;
    return {name, ".tga", MakeTga(spec, stored), width, height,
            grey ? DXGI_FORMAT_R8_UNORM : DXGI_FORMAT_R8G8B8A8_UNORM, texels};
}

// Odd sizes, so that no row fills the 256-byte pitch of the staging buffer; one 100 x 100 image
// with rows of 400 bytes.
const UploadCase kUploadCases[] = {
    PngCase("PngRgba", kPngRgba, 3, 2),
    PngCase("PngRgb", kPngRgb, 100, 100),
    PngCase("PngGrey", kPngGrey, 5, 3),
    TgaCase("Tga32TopDown", 32, false, kTgaTopDown, 3, 2),
    TgaCase("Tga24BottomUp", 24, false, kTgaBottomUp, 5, 3),
    TgaCase("TgaGreyBottomUp", 8, true, kTgaBottomUp, 3, 4),
    TgaCase("TgaGreyTopDown", 8, true, kTgaTopDown, 7, 2),
};

// Fixture shared by the texture tests. Device, list, queue and the list helpers come from
// D3D12Test. Each test gets a fresh TextureManager, so entries never carry over between tests.
class TextureManagerGpuTest : public D3D12Test {
protected:
    // Uploads whatever is pending and waits for the GPU.
    void Upload()
    {
        // No Execute follows here. The open list goes to UploadPending together with the queue,
        // and WaitForGpu then blocks until that work is done, so the texels can be read back right
        // after.
        BeginList();
        textures.UploadPending(list.Get(), queue.Get());
        WaitForGpu();
    }

    // Mip 0 of a texture as its bytes, rows top to bottom without padding; the texture is in
    // state before and after.
    Bytes ReadTexels(ID3D12Resource* texture, D3D12_RESOURCE_STATES state)
    {
        // GetCopyableFootprints gives the 256-byte-aligned row pitch and the offset of subresource
        // 0, its row count, its unpadded row size and the total buffer size. For a 3 x 2 BGRA
        // texture that is rowBytes 12, rows 2 and RowPitch 256.
        const D3D12_RESOURCE_DESC desc = texture->GetDesc();
        D3D12_PLACED_SUBRESOURCE_FOOTPRINT footprint{};
        UINT rows = 0;
        UINT64 rowBytes = 0;
        UINT64 total = 0;
        device->GetCopyableFootprints(&desc, 0, 1, 0, &footprint, &rows, &rowBytes, &total);
        const ComPtr<ID3D12Resource> readback = ReadbackBuffer(total);
        // An empty result makes the caller's byte comparison fail instead of crashing.
        if (!readback) return {};
        BeginList();
        // The texture goes to COPY_SOURCE for the copy and back to the given state, so it leaves
        // in the state the manager and later reads expect.
        Transition(texture, state, D3D12_RESOURCE_STATE_COPY_SOURCE);
        const CD3DX12_TEXTURE_COPY_LOCATION to(readback.Get(), footprint);
        const CD3DX12_TEXTURE_COPY_LOCATION from(texture, 0);
        // A null source box copies the whole subresource into the placed footprint.
        list->CopyTextureRegion(&to, 0, 0, 0, &from, nullptr);
        Transition(texture, D3D12_RESOURCE_STATE_COPY_SOURCE, state);
        Execute();
        WaitForGpu();

        void* mapped = nullptr;
        // The CPU reads the whole buffer and writes nothing, so the range on Unmap is empty.
        const D3D12_RANGE everything{0, static_cast<SIZE_T>(total)};
        EXPECT_HRESULT_SUCCEEDED(readback->Map(0, &everything, &mapped));
        if (mapped == nullptr) return {};
        Bytes texels;
        // Takes rowBytes from each padded row, so the 244 pad bytes after every 12 texel bytes of
        // a 3-wide BGRA row are dropped.
        for (UINT row = 0; row < rows; ++row) {
            const auto* start = static_cast<const uint8_t*>(mapped) + footprint.Offset + size_t{row} * footprint.Footprint.RowPitch;
            texels.insert(texels.end(), start, start + rowBytes);
        }
        const D3D12_RANGE nothing{0, 0};
        readback->Unmap(0, &nothing);
        return texels;
    }

    // The same texels as ReadTexture gives them: RGBA8, from RGBA8 or BGRA8.
    static std::optional<Bytes> AsRgba(const Bytes& texels, DXGI_FORMAT format)
    {
        // RGBA is returned unchanged. Any format other than BGRA, such as R8 for grey, yields
        // nullopt, and the ReadTexture check is then skipped.
        if (format == DXGI_FORMAT_R8G8B8A8_UNORM) return texels;
        if (format != DXGI_FORMAT_B8G8R8A8_UNORM) return std::nullopt;
        Bytes rgba = texels;
        // Swaps bytes 0 and 2 of each 4-byte texel to turn BGRA into RGBA. The i + 3 bound stops
        // before a partial trailing texel.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
        return rgba;
    }

    // Besides calling its methods, the tests also inspect its public textures map directly.
    TextureManager textures;
};

class TextureUploadTest : public TextureManagerGpuTest, public testing::WithParamInterface<UploadCase> {};

TEST_P(TextureUploadTest, LoadedFileReachesTheTextureExactly)
{
    const UploadCase& c = GetParam();
    const ScratchFile file(std::string(c.name) + c.extension, c.file);

    // A load only stages the data: the entry exists with its texture and upload buffer, and the
    // copy waits for Upload.
    ASSERT_EQ(textures.LoadTexture(device.Get(), L"Fixture", file.WidePath().c_str()), S_OK);
    TextureEntry* entry = textures.Get(L"Fixture");
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->texture, nullptr);
    EXPECT_TRUE(entry->uploadPending);
    EXPECT_EQ(entry->width, static_cast<float>(c.width));
    EXPECT_EQ(entry->height, static_cast<float>(c.height));
    EXPECT_EQ(entry->format, c.format);
    ASSERT_NE(entry->uploadBuffer, nullptr);
    // The staging buffer must be exactly the intermediate size D3D12 reports for mip 0. For the
    // 100 x 100 RGB case, the 400-byte rows round up to a 512-byte pitch.
    EXPECT_EQ(entry->uploadBuffer->GetDesc().Width, GetRequiredIntermediateSize(entry->texture.Get(), 0, 1));

    Upload();

    EXPECT_FALSE(entry->uploadPending);
    EXPECT_NE(entry->uploadBuffer, nullptr);  // kept until the texture is released
    // After upload the texture must be in PIXEL_SHADER_RESOURCE state. The exact byte comparison
    // also covers row order and channel order.
    EXPECT_EQ(ReadTexels(entry->texture.Get(), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE), c.texels);
    if (const auto rgba = AsRgba(c.texels, c.format)) {
        const platform::testing::Pixels pixels = platform::testing::ReadTexture(entry->texture.Get());
        EXPECT_EQ(pixels.width, c.width);
        EXPECT_EQ(pixels.height, c.height);
        EXPECT_EQ(pixels.rgba, *rgba);
    }
}

// CaseName makes each instance carry its case's name, such as Tga24BottomUp.
INSTANTIATE_TEST_SUITE_P(Fixtures, TextureUploadTest, testing::ValuesIn(kUploadCases), CaseName());

struct FailureCase {
    const char* name;
    const char* fileName;
    std::optional<Bytes> contents;  // none: no file at all
    const char* reason;             // what the debugger output says of it
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

// Keeps the first half of the bytes, which cuts the 8 x 8 fixtures off partway through their pixel
// data.
Bytes Truncated(Bytes file)
{
    file.resize(file.size() / 2);
    return file;
}

// A TGA header with width 4 and height 0 and no pixel bytes. The other header fields keep
// TgaSpec's defaults.
Bytes TgaOfZeroHeight()
{
    TgaSpec spec;
    spec.width = 4;
    spec.height = 0;
    return MakeTga(spec, {});
}

// Each reason is the text the loader must log for that file. The cases include a valid PNG with a
// capital extension and one with .bmp, which are rejected by name; a TGA named .png, which is
// rejected by content; and an empty file, whose reason differs between .png and .tga.
const FailureCase kFailureCases[] = {
    {"TruncatedPng", "truncated.png", Truncated(PngCase("", kPngRgba, 8, 8).file), "cut short"},
    {"EmptyPng", "empty.png", Bytes{}, "unknown image format"},
    {"MissingPng", "missing.png", std::nullopt, "no such file"},
    {"TruncatedTga", "truncated.tga", Truncated(TgaCase("", 24, false, kTgaTopDown, 8, 8).file), "cut short"},
    {"EmptyTga", "empty.tga", Bytes{}, "cut short"},
    {"MissingTga", "missing.tga", std::nullopt, "no such file"},
    {"TgaOfZeroHeight", "flat.tga", TgaOfZeroHeight(), "damaged"},
    {"TgaNamedPng", "disguised.png", TgaCase("", 24, false, kTgaTopDown, 2, 2).file, "unknown image format"},
    {"CapitalExtension", "shouting.PNG", PngCase("", kPngRgb, 2, 2).file, "neither a .png nor a .tga file"},
    {"UnknownExtension", "image.bmp", PngCase("", kPngRgb, 2, 2).file, "neither a .png nor a .tga file"},
};

class TextureFailureTest : public TextureManagerGpuTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(TextureFailureTest, FailsCleanlyStoresNothingSaysWhyOnceAndLaterLoadsTryAgain)
{
    const FailureCase& c = GetParam();
    // Clears the record of files already reported, so this case's first failure is logged even if
    // the same path failed in an earlier test.
    ForgetReportedFileProblems();
    std::optional<ScratchFile> file;
    // Missing-file cases create no file. MissingFilePath supplies a path under that name where
    // nothing exists.
    if (c.contents) file.emplace(c.fileName, *c.contents);
    const std::wstring path = file ? file->WidePath() : MissingFilePath(c.fileName);

    // A failed load must leave neither an entry reachable through Get nor a key in the map.
    EXPECT_TRUE(FAILED(textures.LoadTexture(device.Get(), L"Broken", path.c_str())));
    EXPECT_EQ(textures.Get(L"Broken"), nullptr);
    EXPECT_EQ(textures.textures.count(L"Broken"), 0u);
    Upload();  // nothing pending: an empty list still closes and runs
    // Said once, however often the same file fails.
    EXPECT_TRUE(FAILED(textures.LoadTexture(device.Get(), L"Broken", path.c_str())));
    // After two failures on the same path, exactly one line is expected, made of the path as
    // PathText formats it and the case's reason.
    EXPECT_EQ(platform::testing::DebuggerOutput(),
              "cannot load texture " + PathText(path.c_str()) + ": " + c.reason + "\n");

    // The name is free, so a good file loads under it.
    const UploadCase& good = kUploadCases[0];
    const ScratchFile goodFile("good.png", good.file);
    ASSERT_EQ(textures.LoadTexture(device.Get(), L"Broken", goodFile.WidePath().c_str()), S_OK);
    TextureEntry* entry = textures.Get(L"Broken");
    ASSERT_NE(entry, nullptr);
    Upload();
    EXPECT_EQ(ReadTexels(entry->texture.Get(), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE), good.texels);
}

INSTANTIATE_TEST_SUITE_P(Files, TextureFailureTest, testing::ValuesIn(kFailureCases), CaseName());

// A second load under a stored name still returns S_OK but keeps the first texture. Only Release
// frees the name, so the next load reads the other file and stages it again. ReleaseAll empties
// the whole map.
TEST_F(TextureManagerGpuTest, AStoredNameIsNotReadAgainUntilReleased)
{
    const UploadCase& first = kUploadCases[0];
    // This is Tga32TopDown, whose texels differ from the first case's, so the readback shows which
    // file is stored.
    const UploadCase& second = kUploadCases[3];
    const ScratchFile firstFile("first.png", first.file);
    const ScratchFile secondFile("second.tga", second.file);

    ASSERT_EQ(textures.LoadTexture(device.Get(), L"Name", firstFile.WidePath().c_str()), S_OK);
    ASSERT_EQ(textures.LoadTexture(device.Get(), L"Name", secondFile.WidePath().c_str()), S_OK);
    Upload();
    ASSERT_NE(textures.Get(L"Name"), nullptr);
    EXPECT_EQ(ReadTexels(textures.Get(L"Name")->texture.Get(), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE),
              first.texels);

    textures.Release(L"Name");
    EXPECT_EQ(textures.Get(L"Name"), nullptr);
    ASSERT_EQ(textures.LoadTexture(device.Get(), L"Name", secondFile.WidePath().c_str()), S_OK);
    ASSERT_NE(textures.Get(L"Name"), nullptr);
    EXPECT_TRUE(textures.Get(L"Name")->uploadPending);
    Upload();
    EXPECT_EQ(ReadTexels(textures.Get(L"Name")->texture.Get(), D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE),
              second.texels);

    textures.ReleaseAll();
    EXPECT_TRUE(textures.textures.empty());
}

TEST_F(TextureManagerGpuTest, RenderTextureClearsThroughItsOwnViewToItsOptimisedColour)
{
    // A 6 x 4 render texture is created as R32G32B32A32_FLOAT with nothing to upload, and its
    // render target view sits at the start of its own descriptor heap.
    ASSERT_EQ(textures.CreateRenderTexture(device.Get(), L"NormalBuffer", 6, 4), S_OK);
    TextureEntry* entry = textures.Get(L"NormalBuffer");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->format, DXGI_FORMAT_R32G32B32A32_FLOAT);
    EXPECT_EQ(entry->width, 6.0f);
    EXPECT_EQ(entry->height, 4.0f);
    EXPECT_FALSE(entry->uploadPending);
    ASSERT_NE(entry->rtvHeap, nullptr);
    EXPECT_EQ(entry->rtvHandle.ptr, entry->rtvHeap->GetCPUDescriptorHandleForHeapStart().ptr);

    // The clears assume the render texture is kept in the combined non-pixel and pixel shader
    // resource state, and each clear returns it there.
    constexpr D3D12_RESOURCE_STATES kShaderResource =
        D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
    // Each clear moves the texture to render target, clears it through the entry's RTV, moves it
    // back, runs and waits, then reads the texture back as RGBA8.
    auto clearTo = [&](const float colour[4]) {
        BeginList();
        Transition(entry->texture.Get(), kShaderResource, D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->ClearRenderTargetView(entry->rtvHandle, colour, 0, nullptr);
        Transition(entry->texture.Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, kShaderResource);
        Execute();
        WaitForGpu();
        return platform::testing::ReadTexture(entry->texture.Get());
    };
    // Checks the 6 x 4 size first, then compares every pixel as one packed RGBA value.
    auto everyPixelIs = [](const platform::testing::Pixels& pixels, uint32_t rgba) {
        if (pixels.width != 6 || pixels.height != 4) return false;
        for (UINT y = 0; y < pixels.height; ++y) {
            for (UINT x = 0; x < pixels.width; ++x) {
                if (pixels.At(x, y) != rgba) return false;
            }
        }
        return true;
    };

    // Another colour first, so that the optimised clear is seen to write.
    const float other[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    // Magenta, 1, 0, 1, 1, packed with Rgba, differs from the zero clear that follows, so that the
    // second clear is seen to overwrite the texture.
    EXPECT_TRUE(everyPixelIs(clearTo(other), Rgba(1, 0, 1, 1)));
    const float optimised[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(everyPixelIs(clearTo(optimised), 0x00000000u));

    // Uploads leave a render texture alone.
    Upload();
    // The render texture was never marked pending, and UploadPending leaves the flag false.
    EXPECT_FALSE(entry->uploadPending);
}

}  // namespace
