// Opening a model file and holding its bytes. Only a regular file within the whole-file limit is
// read at all, and its bytes are read once into memory that a trial's child maps as it is: the
// game pays for a file's bytes once, before anything has judged them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "FbxFileStamp.h"

// The largest model file that is read. The largest honest model the game takes is near the limit
// on polygon vertices (FbxSceneCounts.h): the 200,704-vertex grid, 1.2 million polygon vertices.
// As binary FBX with every layer an exporter writes given by polygon vertex (normals, tangents,
// binormals, colours) and nothing compressed, its arrays alone are 98 MB. As text, with normals
// and UVs only, it is 71 MB, and the reader needs more than its 256 MiB budget to read that, so no
// larger text file could be a model the game takes. A file past this is refused before one byte of
// it is read, so that no file costs the game more than this before it has been tried.
constexpr uint64_t kMaxFbxFileBytes = 128ull << 20;

// Opens the file at `path` without blocking on it and stamps it. -1, with the reason, when it
// cannot be opened, is not a regular file (a directory, a pipe, a device, a socket), is empty, or
// is larger than kMaxFbxFileBytes.
int OpenFbxFile(const std::string& path, FbxFileStamp& stamp, std::string& reason);

// A file's bytes in memory that can be shared with another process as a file descriptor.
class FbxFileBytes {
public:
    FbxFileBytes() = default;
    ~FbxFileBytes() { Release(); }
    FbxFileBytes(const FbxFileBytes&) = delete;
    FbxFileBytes& operator=(const FbxFileBytes&) = delete;

    // Reads exactly `size` bytes from the open file. False, with the reason, when it cannot or the
    // file is shorter; a file that turns out longer is read as far as `size` and said to have
    // changed (`complete` false).
    bool Read(int file, uint64_t size, bool& complete, std::string& reason);
    void Release();

    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    // The bytes as a file a child process can map; -1 when nothing is held.
    int Descriptor() const { return m_descriptor; }

private:
    int m_descriptor = -1;
    uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// For the test seams: what runs once, between the next file's opening and the reading of its bytes.
void BeforeNextFbxFileRead(std::function<void()> action);
