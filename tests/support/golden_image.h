// Rendered images compared with reference PNGs committed under tests/rendering/golden/.
//
// A reference is made (or remade) by running the test with LARKDASH_UPDATE_GOLDEN=1, and must then
// be looked at before it is committed. On a mismatch the rendered image is written next to the test
// program as <name>.actual.png, so that the two can be compared by eye.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Pixels as RGBA8, rows top to bottom with no padding.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

struct GoldenTolerance {
    int channel = 4;                 // the largest per-channel difference that counts as equal
    double differingShare = 0.0001;  // the share of pixels allowed beyond it (52 of 960 x 540)
};

// Empty (and a failure is reported) when the file cannot be read as a PNG.
RgbaImage ReadPng(const std::string& path);
bool WritePng(const std::string& path, const RgbaImage& image);

// Compares the image with tests/rendering/golden/<name>.png; adds a test failure describing the
// difference when it is beyond the tolerance.
void ExpectMatchesGolden(const std::string& name, const RgbaImage& image, GoldenTolerance tolerance = {});

}  // namespace testing_support
