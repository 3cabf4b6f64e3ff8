/*
 * Reads and writes RGBA PNGs through stb_image and compares a rendered image with its reference
 * file. ExpectMatchesGolden rewrites the reference when LARKDASH_UPDATE_GOLDEN is exactly "1".
 * Otherwise it reads the reference, checks the size and counts the pixels whose largest channel
 * difference exceeds the tolerance. It fails only when those pixels make up too large a share of
 * the image.
 */
#include "support/golden_image.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace {

std::filesystem::path GoldenPath(const std::string& name)
{
    // Without LARKDASH_SOURCE_DIR, the path is relative to the working directory.
    const char* source = std::getenv("LARKDASH_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "tests/rendering/golden" / (name + ".png");
}

}  // namespace

RgbaImage ReadPng(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    // The last argument makes stb convert any PNG, grey or paletted included, to four bytes per
    // pixel.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        ADD_FAILURE() << "cannot read " << path << ": " << stbi_failure_reason();
        return {};
    }
    RgbaImage image{static_cast<uint32_t>(width), static_cast<uint32_t>(height), {}};
    image.rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return image;
}

bool WritePng(const std::string& path, const RgbaImage& image)
{
    // The row stride is width * 4, matching the unpadded rows of RgbaImage.
    return stbi_write_png(path.c_str(), static_cast<int>(image.width), static_cast<int>(image.height), 4,
                          image.rgba.data(), static_cast<int>(image.width * 4)) != 0;
}

void ExpectMatchesGolden(const std::string& name, const RgbaImage& image, GoldenTolerance tolerance)
{
    const std::filesystem::path golden = GoldenPath(name);
    const char* update = std::getenv("LARKDASH_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        EXPECT_TRUE(WritePng(golden.string(), image)) << "cannot write " << golden;
        return;
    }
    const RgbaImage expected = ReadPng(golden.string());
    // ReadPng has already reported the failure, so nothing more is compared.
    if (expected.rgba.empty()) return;
    // ASSERT returns from this function, so the pixel loop never reads past the end of a smaller
    // reference.
    ASSERT_EQ(expected.width, image.width) << name;
    ASSERT_EQ(expected.height, image.height) << name;

    size_t differing = 0;
    int largest = 0;
    size_t firstX = 0, firstY = 0;
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(image.rgba[i + c]) - int(expected.rgba[i + c])));
        // Strictly greater: with channel 4, a difference of 4 still counts as equal; largest is
        // tracked over all pixels, even those within tolerance.
        if (worst > tolerance.channel) {
            if (differing == 0) {
                firstX = (i / 4) % image.width;
                firstY = (i / 4) / image.width;
            }
            ++differing;
        }
        largest = std::max(largest, worst);
    }
    // Example: a 100 x 100 image with the default share 0.0001 passes with one differing pixel
    // (exactly 0.0001) and fails with two.
    const double share = double(differing) / double(size_t(image.width) * image.height);
    if (share > tolerance.differingShare) {
        // Written relative to the working directory; the message shows the absolute path.
        const std::string actual = name + ".actual.png";
        WritePng(actual, image);
        ADD_FAILURE() << name << ": " << differing << " pixels (" << share * 100.0 << "%) differ by more than "
                      << tolerance.channel << " (largest " << largest << "; first at " << firstX << ", " << firstY
                      << "); the rendered image is " << std::filesystem::absolute(actual);
    }
}

}  // namespace testing_support
