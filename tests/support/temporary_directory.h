// A directory of its own for a test's files, removed with everything in it at the end.
#pragma once

#include <filesystem>
#include <string>

class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes a file (and the folders on its way) below the directory; returns its full path.
    std::filesystem::path Write(const std::string& relativePath, const std::string& contents) const;

private:
    std::filesystem::path path_;
};
