// Whole-file reads for the image loaders, from the wide paths the program passes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::imaging {

// The path as a UTF-8 file name, with backslashes as separators like forward slashes. False when
// the wide string holds a value that is not a Unicode scalar value (a surrogate or beyond
// U+10FFFF), which no UTF-8 name can carry.
bool WidePathToUtf8(const wchar_t* path, std::string& utf8);

// Reads the whole file. Fails with E_INVALIDARG for a path that cannot be converted, with the
// Win32 error of a file that cannot be opened (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ...)
// and with ERROR_NOT_SUPPORTED for files of 2 GiB or more, which no texture here comes near.
HRESULT ReadImageFile(const wchar_t* path, std::vector<uint8_t>& bytes) noexcept;

}  // namespace platform::imaging
