/*
 * Reads the whole TGA file into memory and decodes it into image, copying its metadata out on
 * success; only TGA_FLAGS_NONE is handled.
 */
#include <DirectXTex.h>

#include "imaging/image_file.h"
#include "imaging/tga_decoder.h"
#include "unimplemented.h"

#include <cstdio>
#include <vector>

namespace DirectX {

HRESULT LoadFromTGAFile(const wchar_t* fileName, TGA_FLAGS flags, TexMetadata* metadata, ScratchImage& image) noexcept
{
    // Emptied first, so the image is empty on every failure, bad arguments included.
    image.Release();
    if (fileName == nullptr) return E_INVALIDARG;
    if (flags != TGA_FLAGS_NONE) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "flags 0x%lx are not implemented", static_cast<unsigned long>(flags));
        return platform::NotImplemented("imaging", "DirectX::LoadFromTGAFile", reason);
    }

    std::vector<uint8_t> file;
    HRESULT result = platform::imaging::ReadImageFile(fileName, file);
    if (FAILED(result)) return result;
    result = platform::imaging::DecodeTga(file, image);
    if (FAILED(result)) return result;
    // metadata is optional; a null pointer only skips the copy.
    if (metadata != nullptr) *metadata = image.GetMetadata();
    return S_OK;
}

}  // namespace DirectX
