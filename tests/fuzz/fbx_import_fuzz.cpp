// Any bytes read as an FBX model either fail to load or load into a record that can be unloaded,
// with the same store and fake device the CPU-only tests use. The size check and the reader run in
// this process, with no trial in a child first: a trial would turn the reader's crashes and
// overruns into refusals, and hide from the fuzzer exactly what it is here to find.
#include "models/FBXModelManager.h"
#include "platform/testing/fbx_seams.h"
#include "support/fake_application.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The importer reads files by path, and the reader picks the format by the name's ending as the
// game's files have it: each input is written to one scratch file of this process in $TMPDIR,
// removed once the input has been tried. (An input that crashes the process leaves it behind;
// tools/fuzz.sh points $TMPDIR into its own folder.)
std::string ScratchFolder()
{
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

class ScratchFile {
public:
    ScratchFile(const uint8_t* data, size_t size)
        : m_path(ScratchFolder() + "/larkdash-fuzz-" + std::to_string(getpid()) + ".fbx")
    {
        FILE* file = std::fopen(m_path.c_str(), "wb");
        if (file == nullptr) return;
        m_written = std::fwrite(data, 1, size, file) == size;
        m_written = std::fclose(file) == 0 && m_written;
    }
    ~ScratchFile() { std::remove(m_path.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool Written() const { return m_written; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_written = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::testing::ReadFbxWithoutTrial(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ScratchFile file(data, size);
    if (!file.Written()) return 0;

    testing_support::FakeApplicationScope application;
    FBXModelManager* store = FBXModelManager::GetInstance();
    const std::wstring widePath(file.Path().begin(), file.Path().end());
    if (SUCCEEDED(store->LoadModel(widePath, L"Fuzz"))) {
        store->UnloadModel(L"Fuzz");
    }
    if (SUCCEEDED(store->LoadAnimation(widePath, L"FuzzClip"))) {
        store->UnloadAnimation(L"FuzzClip");
    }
    return 0;
}
