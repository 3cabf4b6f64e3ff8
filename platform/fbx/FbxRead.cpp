#include "fbx/FbxRead.h"

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/LogStream.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cstring>
#include <memory>

#include "fbx/FbxScene.h"
#include "fbx/FbxSceneCounts.h"
#include "fbx/FbxSizeCheck.h"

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

// What the reader's logger says in place of a message longer than it takes. Some of the reader's
// messages quote the whole rest of the file.
constexpr char kDiscardedMessage[] = "<fixme: long message discarded>";
constexpr size_t kMaxMessage = 160;
constexpr size_t kMessageEnd = 60;   // kept from the end of a long message: it says what was wrong

// The reader's message as one line of a readable length: unprintable characters as spaces, and
// the middle of a long one left out.
std::string OneLine(std::string message)
{
    for (char& c : message)
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7f) c = ' ';
    if (message.size() <= kMaxMessage) return message;
    return message.substr(0, kMaxMessage - kMessageEnd - 5) + " ... " + message.substr(message.size() - kMessageEnd);
}

// Why the reader refused the file: the first error it reported, or, when its logger discarded that
// as too long, the whole message it failed with.
std::string ReaderReason(const std::string& firstError, const Assimp::Importer& reader)
{
    if (firstError != kDiscardedMessage) return OneLine(firstError);
    const std::string message = reader.GetErrorString();
    return message.empty() ? "the reader refused it with a message too long to show" : OneLine(message);
}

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

}  // namespace

bool ReadFbxBytes(const uint8_t* data, size_t size, const std::string& fileName, FbxScene& scene, std::string& reason)
{
    auto reader = std::make_unique<Assimp::Importer>();
    // One node per FBX node: pivots and pre-rotations are folded into the node's own transform
    // instead of becoming helper nodes that the file never named.
    reader->SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    const aiScene* source = nullptr;
    {
        ErrorWatch watch;
        source = reader->ReadFileFromMemory(data, size, aiProcess_ValidateDataStructure | aiProcess_Triangulate,
                                            FormatHint(fileName).c_str());
        if (watch.Errors() > 0) {
            reason = ReaderReason(watch.FirstError(), *reader);
            return false;
        }
    }
    if (source == nullptr || source->mRootNode == nullptr) {
        reason = source == nullptr ? OneLine(reader->GetErrorString()) : "no scene in it";
        return false;
    }
    // Only FBX files are read, whatever their name says: the reader would take other formats too.
    aiString format;
    if (source->mMetaData == nullptr || !source->mMetaData->Get("SourceAsset_Format", format) ||
        std::strcmp(format.C_Str(), kFbxFormat) != 0) {
        reason = "not an FBX file";
        return false;
    }
    scene.Adopt(std::move(reader), source);
    return true;
}

bool ReadCheckedFbxBytes(const uint8_t* data, size_t size, const std::string& fileName, FbxScene& scene,
                         std::string& reason)
{
    // The reader believes what a file declares: a file that declares more than it holds, or more
    // than the reader should build, is refused before the reader sees it.
    return CheckFbxSizes(data, size, reason) && ReadFbxBytes(data, size, fileName, scene, reason) &&
           CheckFbxSceneCounts(CountFbxScene(scene), reason);
}
