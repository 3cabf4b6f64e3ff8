#pragma once

#include <windows.h>

#include <cstdint>

// Reads a whole file into a new buffer that the caller releases with free(). Returns S_OK, or
// throws UnknownException when the file cannot be opened, measured (4 GiB or more) or read in
// full, its text naming the file and why ("cannot open <path> (no such file)"); then nothing is
// allocated and *data and *size are left as they were.
HRESULT ReadWholeFile(const wchar_t* fileName, uint8_t** data, UINT* size);
