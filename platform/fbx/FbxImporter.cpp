#include "fbx/FbxImporter.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "fbx/FbxManager.h"
#include "fbx/FbxRead.h"
#include "fbx/FbxScene.h"
#include "win32/windows_paths.h"

FbxManager* g_fbxManager = nullptr;

namespace {

// A verdict that the bytes of the file need not be read for.
bool NeedsNoBytes(FbxVerdict verdict) { return verdict == FbxVerdict::Refused || verdict == FbxVerdict::Untried; }

}  // namespace

FbxImporter* FbxImporter::Create(FbxManager*, const char*) { return new FbxImporter(); }

void FbxImporter::Destroy(bool) { delete this; }

bool FbxImporter::Initialize(const char* fileName, int, void*)
{
    m_initialized = false;
    m_status.Clear();
    m_bytes.Release();
    m_recalled = FbxVerdict::Unknown;
    m_recalledReason.clear();
    if (fileName == nullptr) {
        m_status.SetCode(FbxStatus::eInvalidParameter, "no file name");
        return false;
    }
    const std::string path = platform::PosixPath(std::string_view(fileName));
    std::string reason;
    const int file = OpenFbxFile(path, m_file, reason);
    if (file < 0) {
        m_status.SetCode(FbxStatus::eFailure, reason.c_str());
        return false;
    }
    // A file already judged is not read again to be refused: its verdict stands while its stamp
    // does, and the import gives it.
    if (!FbxTrialsSkipped()) m_recalled = RecallFbxVerdict(m_file, m_recalledReason);
    bool complete = true;
    const bool read = NeedsNoBytes(m_recalled) || m_bytes.Read(file, m_file.size, complete, reason);
    // The file as it was before and after its bytes were read: a file changing meanwhile gets no
    // stamp that a trial's verdict could be remembered under.
    m_file.settled = complete && m_file.SameFileAs(StampOpenFile(file, path));
    close(file);
    // Bytes read from a file that changed meanwhile are not the ones its verdict was given on.
    if (!m_file.settled && m_recalled == FbxVerdict::Accepted) m_recalled = FbxVerdict::Unknown;
    if (!read) {
        m_status.SetCode(FbxStatus::eFailure, reason.c_str());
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
    std::string reason;
    const FbxStatus::EStatusCode code = Read(*scene, reason);
    // The scene holds all it needs of the bytes; the game builds from it without them.
    m_bytes.Release();
    m_initialized = false;
    if (code != FbxStatus::eSuccess) {
        m_status.SetCode(code, reason.c_str());
        return false;
    }
    m_animStackCount = scene->GetAnimStackCount();
    return true;
}

// The file's scene, read as its verdict allows: with no trial when trials are skipped (the size
// check and the counts then run here), as a verdict remembered for it says, or after a trial. A
// file refused is an invalid file; one that could not be tried now is a failure, not the file's.
FbxStatus::EStatusCode FbxImporter::Read(FbxScene& scene, std::string& reason)
{
    const uint8_t* data = m_bytes.Data();
    const size_t size = m_bytes.Size();
    if (FbxTrialsSkipped())
        return ReadCheckedFbxBytes(data, size, m_fileName, scene, reason) ? FbxStatus::eSuccess : FbxStatus::eInvalidFile;
    FbxVerdict verdict = m_recalled;
    reason = m_recalledReason;
    if (verdict == FbxVerdict::Unknown) verdict = TryFbxReader(m_file, m_bytes, reason);
    switch (verdict) {
    case FbxVerdict::Accepted:
        return ReadFbxBytes(data, size, m_fileName, scene, reason) ? FbxStatus::eSuccess : FbxStatus::eInvalidFile;
    case FbxVerdict::Refused: return FbxStatus::eInvalidFile;
    default: return FbxStatus::eFailure;
    }
}
