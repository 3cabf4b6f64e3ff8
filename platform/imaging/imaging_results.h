// Failure results shared by the image readers.
#pragma once

#include <windows.h>

namespace platform::imaging {

// What WIC reports when no decoder recognises a file (WINCODEC_ERR_COMPONENTNOTFOUND).
inline constexpr HRESULT kUnknownImageFormat = static_cast<HRESULT>(0x88982F50u);
// The file ends before the image does.
inline constexpr HRESULT kTruncatedImage = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
// A well-formed image of a kind these readers do not take (too large, interleaved, ...).
inline constexpr HRESULT kUnsupportedImage = HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
// Contents that contradict themselves: bad checksums, impossible fields, corrupt pixel data.
inline constexpr HRESULT kMalformedImage = E_FAIL;

}  // namespace platform::imaging
