// Any bytes handed to the TGA reader either fail or decode into one complete surface.
#include "imaging/tga_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DirectX::ScratchImage image;
    if (FAILED(platform::imaging::DecodeTga(std::span<const uint8_t>(data, size), image))) {
        return 0;
    }
    const DirectX::Image* surface = image.GetImage(0, 0, 0);
    if (surface == nullptr || surface->pixels == nullptr) {
        std::abort();
    }
    volatile uint8_t sink = 0;
    for (size_t i = 0; i < surface->rowPitch * surface->height; ++i) {
        sink = sink ^ surface->pixels[i];
    }
    return 0;
}
