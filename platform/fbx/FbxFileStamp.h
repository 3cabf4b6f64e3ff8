// What a file was when its bytes were read, so that a later read of the same unchanged file can
// reuse what was learnt from it.
#pragma once

#include <cstdint>
#include <string>

struct FbxFileStamp {
    std::string path;
    // Which file the path led to: two files of one size written together share their size and
    // times, so only the device and the inode tell them apart behind a path that changes.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    // A file's modification time can be set back by hand; its change time cannot, so a file
    // rewritten to the same size and stamped with its old time still counts as changed.
    int64_t changedNs = 0;
    // False when the file could not be stamped or changed while it was read: its bytes may match
    // no stamp.
    bool settled = false;

    bool SameFileAs(const FbxFileStamp& other) const;
};

// The stamp of the file open as `descriptor` now; unsettled when it cannot be had.
FbxFileStamp StampOpenFile(int descriptor, const std::string& path);
