// Which files below a directory the process read, as the kernel reports them (inotify): a file
// counts once some of its bytes were read. Opening a file only to look at its size and times does
// not count. Files reached through a symbolic link
// are reported where the link points, so the watched files must be real ones.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <unordered_map>

namespace testing_support {

class FileReadWatch {
public:
    // Watches the directory and the folders below it as they are now.
    explicit FileReadWatch(const std::filesystem::path& directory);
    ~FileReadWatch();
    FileReadWatch(const FileReadWatch&) = delete;
    FileReadWatch& operator=(const FileReadWatch&) = delete;

    // The files read since the last call (or since the watch began), each once, as paths
    // relative to the directory.
    std::set<std::string> Read();

private:
    int descriptor_ = -1;
    std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder relative to the directory
};

}  // namespace testing_support
