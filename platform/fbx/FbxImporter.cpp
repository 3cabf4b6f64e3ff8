#include "fbx/FbxImporter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "fbx/FbxManager.h"
#include "fbx/FbxRead.h"
#include "fbx/FbxScene.h"
#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxTrial.h"
#include "win32/windows_paths.h"

FbxManager* g_fbxManager = nullptr;

namespace {

// Why a file could not be opened or read, in a few words.
const char* FileErrorWords(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return "no such file";
    case EACCES:
    case EPERM: return "permission denied";
    case EISDIR: return "is a directory";
    default: return std::strerror(error);
    }
}

}  // namespace

FbxImporter* FbxImporter::Create(FbxManager*, const char*) { return new FbxImporter(); }

void FbxImporter::Destroy(bool) { delete this; }

bool FbxImporter::Initialize(const char* fileName, int, void*)
{
    m_initialized = false;
    m_status.Clear();
    m_bytes.clear();
    if (fileName == nullptr) {
        m_status.SetCode(FbxStatus::eInvalidParameter, "no file name");
        return false;
    }
    const std::string path = platform::PosixPath(std::string_view(fileName));
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        m_status.SetCode(FbxStatus::eFailure, FileErrorWords(errno));
        return false;
    }
    // The file as it was before and after its bytes were read: a file changing meanwhile gets no
    // stamp that a trial's verdict could be remembered under.
    m_file = StampOpenFile(fileno(file), path);
    uint8_t block[65536];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) m_bytes.insert(m_bytes.end(), block, block + read);
    const int error = errno;
    const bool complete = std::ferror(file) == 0;
    m_file.settled = m_file.SameFileAs(StampOpenFile(fileno(file), path)) && m_file.size == m_bytes.size();
    std::fclose(file);
    if (!complete || m_bytes.empty()) {
        m_status.SetCode(FbxStatus::eInvalidFile, complete ? "empty file" : FileErrorWords(error));
        return false;
    }
    m_fileName = path;
    m_initialized = true;
    return true;
}

bool FbxImporter::Import(FbxScene* scene, bool)
{
    m_status.Clear();
    if (!m_initialized || scene == nullptr) {
        m_status.SetCode(FbxStatus::eInvalidParameter, m_initialized ? "no scene to import into" : "not initialised");
        return false;
    }
    // The reader believes what a file declares: a file that declares more than it holds, or
    // more than the reader should build, is refused before the reader sees it.
    std::string reason;
    if (!CheckFbxSizes(m_bytes.data(), m_bytes.size(), reason)) {
        m_status.SetCode(FbxStatus::eInvalidFile, reason.c_str());
        return false;
    }
    // What the reader builds from a file is limited only by trying it: in a child process, on the
    // very bytes read here, under a memory budget and a time limit.
    if (!TryFbxReader(m_file, m_bytes, reason) || !ReadFbxBytes(m_bytes.data(), m_bytes.size(), m_fileName, *scene, reason)) {
        m_status.SetCode(FbxStatus::eInvalidFile, reason.c_str());
        return false;
    }
    m_animStackCount = scene->GetAnimStackCount();
    return true;
}
