// Byte buffers handed out through ID3DBlob: serialized root signatures, compiled shaders and the
// messages that explain why one could not be made.
#pragma once

#include <d3d12.h>

#include <string_view>

namespace platform::d3d12 {

// A new blob holding a copy of `size` bytes at `data`, or `size` zero bytes when `data` is null.
// E_POINTER when `blob` is null, E_OUTOFMEMORY when the bytes cannot be had.
HRESULT CreateBlob(const void* data, SIZE_T size, ID3DBlob** blob);

// A blob holding `text` and a terminating NUL, as error blobs carry their messages: callers print
// GetBufferPointer() as a C string.
HRESULT CreateTextBlob(std::string_view text, ID3DBlob** blob);

}  // namespace platform::d3d12
