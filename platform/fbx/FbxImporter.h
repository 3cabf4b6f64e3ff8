// Reads one FBX file (binary or ASCII) into a scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FbxFileStamp.h"
#include "FbxStatus.h"

class FbxManager;
class FbxScene;

class FbxImporter {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);
    void Destroy(bool recursive = false);

    // True when the file can be opened and read; its bytes are kept for the import. The format is
    // always detected (-1).
    bool Initialize(const char* fileName, int fileFormat = -1, void* ioSettings = nullptr);
    // Fills the scene with the file's content; false when the file is not a readable FBX file, or
    // when the reader, tried on it in a child process, crashed or needed more than its budget or
    // its time limit (FbxTrial.h).
    bool Import(FbxScene* scene, bool nonBlocking = false);
    // The number of animation stacks in the file that was imported.
    int GetAnimStackCount() const { return m_animStackCount; }
    // Why the last Initialize or Import failed, where the importer can tell.
    FbxStatus& GetStatus() { return m_status; }

private:
    FbxImporter() = default;
    ~FbxImporter() = default;

    std::string m_fileName;
    FbxFileStamp m_file;   // what the file was when its bytes were read
    std::vector<uint8_t> m_bytes;
    bool m_initialized = false;
    int m_animStackCount = 0;
    FbxStatus m_status;
};
