/*
 * Makes a uniquely named folder under the system's temporary directory, writes files below it on
 * request, and removes the whole tree when the object is destroyed.
 */
#include "support/temporary_directory.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

TemporaryDirectory::TemporaryDirectory()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "larkdash-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX inside the buffer and creates the folder, so afterwards
    // the pattern holds the folder's real name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory()
{
    std::error_code ignored;
    // The error_code overload reports failure through `ignored` instead of throwing, so the
    // destructor cannot throw.
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TemporaryDirectory::Write(const std::string& relativePath, const std::string& contents) const
{
    const std::filesystem::path file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
}
