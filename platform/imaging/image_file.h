// Whole-file reads for the image loaders, from the wide paths the program passes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace platform::imaging {

// Reads the whole file; the path takes either separator. Fails with E_INVALIDARG for a path that no
// file here can have (see PosixPath), with the Win32 error of a file that cannot be opened
// (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...) and with ERROR_NOT_SUPPORTED for files of
// 2 GiB or more, which no texture here comes near.
HRESULT ReadImageFile(const wchar_t* path, std::vector<uint8_t>& bytes) noexcept;

}  // namespace platform::imaging
