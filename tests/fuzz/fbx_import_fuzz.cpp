// Any bytes read as an FBX model either fail to load or load into a record that can be unloaded,
// with the same store and fake device the CPU-only tests use.
#include "models/FBXModelManager.h"
#include "support/fake_application.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The importer reads files by path: one scratch file per fuzzing process.
    static const std::string path = "/tmp/larkdash-fuzz-" + std::to_string(getpid()) + ".fbx";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written) {
        return 0;
    }

    testing_support::FakeApplicationScope application;
    FBXModelManager* store = FBXModelManager::GetInstance();
    const std::wstring widePath(path.begin(), path.end());
    if (SUCCEEDED(store->LoadModel(widePath, L"Fuzz"))) {
        store->UnloadModel(L"Fuzz");
    }
    if (SUCCEEDED(store->LoadAnimation(widePath, L"FuzzClip"))) {
        store->UnloadAnimation(L"FuzzClip");
    }
    return 0;
}
