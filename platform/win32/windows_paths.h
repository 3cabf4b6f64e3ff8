// The one place where paths change between their Windows form, which the program is given and
// passes in, and their POSIX form, which Linux opens. Windows writes backslashes and accepts
// either separator; its names are wide text, Linux's are bytes (see FileNameToWide).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A POSIX path as Windows hands it out: backslashes between the names.
std::wstring WindowsPath(std::string_view posixPath);

// A wide Windows path as Linux opens it, with either separator taken as '/'. Nothing when a name
// in it holds a code point that stands for no byte (see WideToFileName): no file here has it.
std::optional<std::string> PosixPath(std::wstring_view windowsPath);

// The same for a narrow (UTF-8) Windows path.
std::string PosixPath(std::string_view windowsPath);

}  // namespace platform
