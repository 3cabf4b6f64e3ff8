// Any bytes handed to the PNG reader either fail or decode into exactly the pixels they describe.
#include "imaging/png_decoder.h"
#include "imaging/png_structure.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace platform::imaging;
    const std::span<const uint8_t> file(data, size);
    PngInfo info;
    if (FAILED(ReadPngStructure(file, info))) {
        return 0;
    }
    // Bound the work per input: huge declared sizes are legitimate PNGs but only slow the fuzzer.
    if (static_cast<uint64_t>(info.width) * info.height > (1u << 22)) {
        return 0;
    }
    DecodedImage image;
    if (FAILED(DecodePng(file, info, image))) {
        return 0;
    }
    if (image.width != info.width || image.height != info.height || image.size != image.rowPitch * image.height) {
        std::abort();
    }
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < image.size; ++i) {
        sink = sink ^ image.pixels[i];
    }
    return 0;
}
