// Reads one FBX file (binary or ASCII) into a scene.
#pragma once

#include <string>

#include "FbxFileBytes.h"
#include "FbxFileStamp.h"
#include "FbxStatus.h"
#include "FbxTrial.h"

class FbxManager;
class FbxScene;

class FbxImporter {
public:
    static FbxImporter* Create(FbxManager* manager, const char* name);
    void Destroy(bool recursive = false);

    // True when the file can be opened: a regular file no larger than the whole-file limit
    // (FbxFileBytes.h). Its bytes are read for the import, unless a verdict remembered for the
    // unchanged file already refuses it, which costs no read at all. The format is always detected
    // (-1).
    bool Initialize(const char* fileName, int fileFormat = -1, void* ioSettings = nullptr);
    // Fills the scene with the file's content; false when the file is not a readable FBX file, or
    // when the reader, tried on it in a child process, crashed, needed more than its budget or its
    // time limit, or made more than the game may build (FbxTrial.h); or when it could not be tried
    // now, in which case it is tried again later. The bytes are given back either way.
    bool Import(FbxScene* scene, bool nonBlocking = false);
    // The number of animation stacks in the file that was imported.
    int GetAnimStackCount() const { return m_animStackCount; }
    // Why the last Initialize or Import failed, where the importer can tell.
    FbxStatus& GetStatus() { return m_status; }

private:
    FbxImporter() = default;
    ~FbxImporter() = default;

    FbxStatus::EStatusCode Read(FbxScene& scene, std::string& reason);

    std::string m_fileName;
    FbxFileStamp m_file;   // what the file was when it was opened, and still was once read
    FbxFileBytes m_bytes;
    FbxVerdict m_recalled = FbxVerdict::Unknown;   // what was known of the file before it was read
    std::string m_recalledReason;
    bool m_initialized = false;
    int m_animStackCount = 0;
    FbxStatus m_status;
};
