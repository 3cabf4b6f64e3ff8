// Loading the play screen's models and clips (meshes, materials, textures) against Assimp's own
// import of the same files with the same processing. Run from the build tree, beside Resources/.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "models/FBXModelManager.h"
#include "support/fake_application.h"

namespace {

struct GameFile {
    const char* path;
    const wchar_t* name;
    bool clip;
};

const GameFile kFiles[] = {
    {"./Resources/fbx/TerrainSample.fbx", L"TerrainSample", false},
    {"./Resources/fbx/Platform.fbx", L"Platform", false},
    {"./Resources/fbx/SkyDome001.fbx", L"SkyDome", false},
    {"./Resources/fbx/lark.fbx", L"Lark", false},
    {"./Resources/fbx/LarkAnime/lark_WAIT00.fbx", L"WAIT00", true},
    {"./Resources/fbx/LarkAnime/lark_WALK00_F.fbx", L"WALK_F", true},
    {"./Resources/fbx/LarkAnime/lark_UMATOBI00.fbx", L"JUMP", true},
    {"./Resources/fbx/Heart.fbx", L"GoldenHeart", false},
};

std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// One play screen's loads and unloads; false when a file does not load.
bool LoadAll()
{
    FBXModelManager* store = FBXModelManager::GetInstance();
    bool loaded = true;
    for (const GameFile& file : kFiles)
        loaded &= SUCCEEDED(file.clip ? store->LoadAnimation(Wide(file.path), file.name)
                                      : store->LoadModel(Wide(file.path), file.name));
    for (const GameFile& file : kFiles) {
        if (file.clip) store->UnloadAnimation(file.name);
        else store->UnloadModel(file.name);
    }
    return loaded;
}

bool ImportAll()
{
    bool loaded = true;
    for (const GameFile& file : kFiles) {
        Assimp::Importer importer;
        importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        loaded &= importer.ReadFile(file.path, aiProcess_ValidateDataStructure | aiProcess_Triangulate) != nullptr;
    }
    return loaded;
}

void BM_PlayScreenModels(benchmark::State& state)
{
    testing_support::FakeApplicationScope app;
    for (auto _ : state)
        if (!LoadAll()) state.SkipWithError("a game file did not load");
}
BENCHMARK(BM_PlayScreenModels)->Unit(benchmark::kMillisecond);

void BM_AssimpImportOnly(benchmark::State& state)
{
    for (auto _ : state)
        if (!ImportAll()) state.SkipWithError("a game file did not import");
}
BENCHMARK(BM_AssimpImportOnly)->Unit(benchmark::kMillisecond);

// The play screen retrying a model file that is refused, as it does every frame until the file is
// mended: the heart cut in half, which the reader refuses, loaded again and again.
void BM_RetryOfARefusedModel(benchmark::State& state)
{
    testing_support::FakeApplicationScope app;
    std::ifstream in("./Resources/fbx/Heart.fbx", std::ios::binary);
    const std::string heart((std::istreambuf_iterator<char>(in)), {});
    const std::string path = (std::filesystem::temp_directory_path() / "larkdash-bench-cut-heart.fbx").string();
    std::ofstream(path, std::ios::binary) << heart.substr(0, heart.size() / 2);
    FBXModelManager* store = FBXModelManager::GetInstance();
    for (auto _ : state)
        if (SUCCEEDED(store->LoadModel(Wide(path.c_str()), L"Cut"))) state.SkipWithError("the cut heart loaded");
    std::filesystem::remove(path);
}
BENCHMARK(BM_RetryOfARefusedModel)->Unit(benchmark::kMicrosecond);

// The two measured in turns in this run, for the ratio; the quickest round of each counts, which
// keeps other work on a shared machine out of the figure.
void ReportRatio()
{
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 15;
    testing_support::FakeApplicationScope app;
    double ours = 1e30;
    double bare = 1e30;
    for (int i = 0; i < kRounds; ++i) {
        const auto a = Clock::now();
        LoadAll();
        const auto b = Clock::now();
        ImportAll();
        const auto c = Clock::now();
        ours = std::min(ours, std::chrono::duration<double, std::milli>(b - a).count());
        bare = std::min(bare, std::chrono::duration<double, std::milli>(c - b).count());
    }
    std::printf("play-screen models: %.2f ms, Assimp import alone: %.2f ms, ratio %.2f\n", ours, bare,
                bare > 0.0 ? ours / bare : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ReportRatio();
    benchmark::Shutdown();
    return 0;
}
