/*
 * Converts paths by swapping separators. The wide overloads first change the text encoding through
 * FileNameToWide or WideToFileName, then turn every '/' into '\\' or every '\\' into '/'. The
 * narrow PosixPath only swaps separators.
 */
#include "win32/windows_paths.h"

#include "win32/text.h"

#include <algorithm>

namespace platform {

std::wstring WindowsPath(std::string_view posixPath)
{
    std::wstring path = FileNameToWide(posixPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

std::optional<std::string> PosixPath(std::wstring_view windowsPath)
{
    std::optional<std::string> path = WideToFileName(windowsPath);
    if (path) std::replace(path->begin(), path->end(), '\\', '/');
    return path;
}

std::string PosixPath(std::string_view windowsPath)
{
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace platform
