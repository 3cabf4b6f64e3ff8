/*
 * Records an open file's identity, size and times through fstat and compares two such records;
 * only stamps that both succeeded and match in every field count as the same file.
 */
#include "fbx/FbxFileStamp.h"

#include <sys/stat.h>

namespace {

// Seconds times 10^9 plus the nanoseconds: 2 s and 5 ns give 2000000005.
int64_t Nanoseconds(const timespec& time) { return static_cast<int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec; }

}  // namespace

bool FbxFileStamp::SameFileAs(const FbxFileStamp& other) const
{
    return settled && other.settled && path == other.path && device == other.device && inode == other.inode &&
           size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

FbxFileStamp StampOpenFile(int descriptor, const std::string& path)
{
    FbxFileStamp stamp;
    stamp.path = path;
    struct stat status {};
    // On failure the stamp keeps only its path and stays unsettled, so SameFileAs rejects it.
    if (fstat(descriptor, &status) != 0) return stamp;
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.size = static_cast<uint64_t>(status.st_size);
    stamp.modifiedNs = Nanoseconds(status.st_mtim);
    stamp.changedNs = Nanoseconds(status.st_ctim);
    stamp.settled = true;
    return stamp;
}
