#include "fbx/FbxImporter.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fbx/FbxSizeCheck.h"
#include "fbx/FbxManager.h"
#include "fbx/FbxScene.h"
#include "win32/windows_paths.h"

FbxManager* g_fbxManager = nullptr;

namespace {

// How the reader names the format it read a file in.
constexpr const char* kFbxFormat = "Autodesk FBX Importer";

// The logger's line without its severity and thread ("Error, T0: ") and its line break.
std::string WithoutLogDecoration(std::string line)
{
    if (line.rfind("Error, T", 0) == 0) {
        const size_t text = line.find(": ");
        if (text != std::string::npos) line.erase(0, text + 2);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// Counts the errors the reader reports while it reads, keeping the first. It goes on past parts of
// a file it cannot make sense of (a colour layer without colours drops its whole mesh), which
// would load a model with data missing; any such error fails the import instead.
class ErrorCount : public Assimp::LogStream {
public:
    ErrorCount(int& count, std::string& first) : m_count(count), m_first(first) {}
    void write(const char* message) override
    {
        if (m_count++ == 0 && message != nullptr) m_first = WithoutLogDecoration(message);
    }

private:
    int& m_count;
    std::string& m_first;
};

class ErrorWatch {
public:
    ErrorWatch() : m_ownLogger(Assimp::DefaultLogger::isNullLogger())
    {
        if (m_ownLogger) Assimp::DefaultLogger::create(nullptr, Assimp::Logger::NORMAL, 0);
        m_stream = new ErrorCount(m_errors, m_firstError);
        Assimp::DefaultLogger::get()->attachStream(m_stream, Assimp::Logger::Err);
    }
    ~ErrorWatch()
    {
        if (m_ownLogger) {
            Assimp::DefaultLogger::kill();   // frees the attached stream
        } else {
            Assimp::DefaultLogger::get()->detachStream(m_stream, Assimp::Logger::Err);
            delete m_stream;
        }
    }
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;

    int Errors() const { return m_errors; }
    const std::string& FirstError() const { return m_firstError; }

private:
    bool m_ownLogger;
    int m_errors = 0;
    std::string m_firstError;
    ErrorCount* m_stream = nullptr;
};

// The reader picks a format by the end of the file's name before it looks at the content. Read
// from memory, it sees a name ending in the hint: everything after the first dot of the file's
// own name gives it the same choice.
std::string FormatHint(const std::string& fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos || fileName.size() - dot - 1 > Assimp::Importer::MaxLenHint) return std::string();
    return fileName.substr(dot + 1);
}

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
    uint8_t block[65536];
    size_t read = 0;
    while ((read = std::fread(block, 1, sizeof block, file)) > 0) m_bytes.insert(m_bytes.end(), block, block + read);
    const int error = errno;
    const bool complete = std::ferror(file) == 0;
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
    auto reader = std::make_unique<Assimp::Importer>();
    // One node per FBX node: pivots and pre-rotations are folded into the node's own transform
    // instead of becoming helper nodes that the file never named.
    reader->SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const aiScene* source = nullptr;
    {
        ErrorWatch watch;
        source = reader->ReadFileFromMemory(m_bytes.data(), m_bytes.size(),
                                            aiProcess_ValidateDataStructure | aiProcess_Triangulate,
                                            FormatHint(m_fileName).c_str());
        if (watch.Errors() > 0) {
            m_status.SetCode(FbxStatus::eInvalidFile, watch.FirstError().c_str());
            return false;
        }
    }
    if (source == nullptr || source->mRootNode == nullptr) {
        m_status.SetCode(FbxStatus::eInvalidFile, source == nullptr ? reader->GetErrorString() : "no scene in it");
        return false;
    }
    // Only FBX files are read, whatever their name says: the reader would take other formats too.
    aiString format;
    if (source->mMetaData == nullptr || !source->mMetaData->Get("SourceAsset_Format", format) ||
        std::strcmp(format.C_Str(), kFbxFormat) != 0) {
        m_status.SetCode(FbxStatus::eInvalidFile, "not an FBX file");
        return false;
    }
    m_animStackCount = static_cast<int>(source->mNumAnimations);
    scene->Adopt(std::move(reader), source);
    return true;
}
