// Importing FBX files into model and animation records: the store's maps, refused files (by the
// check of their bytes and by the trial of the reader in a child process), node names, animation
// spans, axis conversion and mesh keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <assimp/Importer.hpp>
#include <assimp/anim.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <fbxsdk.h>

#include "engine/FileProblemReport.h"
#include "models/FBXModelManager.h"
#include "models/LoadFbxFile.h"
#include "platform/testing/fbx_seams.h"
#include "platform/testing/win32_seams.h"
#include "support/binary_fbx.h"
#include "support/child_peak_memory.h"
#include "support/fbx_grid.h"
#include "support/text_fbx.h"
#include "support/fake_application.h"
#include "support/fbx_trial_children.h"
#include "support/fbx_fixtures.h"
#include "support/literal_pattern.h"
#include "support/temporary_directory.h"

using namespace testing_support;

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::filesystem::path SourceDir()
{
    const char* dir = std::getenv("LARKDASH_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// The bytes with the element count of the binary array stored under `name` replaced; empty when
// the file has no such array.
std::string WithArrayCount(std::string bytes, const std::string& name, uint32_t count)
{
    // A node's name is stored after its length byte; its first property follows: the array's
    // type code, then its element count.
    const size_t at = bytes.find(static_cast<char>(name.size()) + name);
    if (at == std::string::npos || at + 1 + name.size() + 5 > bytes.size()) return {};
    const size_t countAt = at + 1 + name.size() + 1;
    for (int i = 0; i < 4; ++i) bytes[countAt + i] = static_cast<char>(count >> (8 * i));
    return bytes;
}

FbxFixtureScene Skeleton(double seconds)
{
    FbxFixtureScene scene;
    scene.nodes = {{"Hips", "", {0, 1, 0}}, {"Spine", "Hips", {0, 0.5f, 0}}, {"Head", "Spine", {0, 0.25f, 0}}};
    scene.hasAnimation = seconds > 0.0;
    scene.animation.seconds = seconds;
    scene.animation.channels = {{"Spine", {{0.0, {0, 0.5f, 0}}, {seconds, {0, 0.75f, 0}}}, {}}};
    return scene;
}

// The trial's limits in these tests: small enough that a child passes them in a fraction of a
// second, roomy enough for the reader on the small files here.
constexpr uint64_t kTestBudget = kTrialTestBudget;
constexpr std::chrono::milliseconds kTestTime{500};
constexpr std::chrono::milliseconds kTestStall{300};

// Far past the cap in one allocation (where there is no cap, the watch sees it touched).
bool AskForFourTimesTheBudget(const uint8_t*, size_t, std::string&)
{
    TouchMemory(4 * kTestBudget, 4 * kTestBudget);
    WaitToBeEnded();
}

bool ExitWithThree(const uint8_t*, size_t, std::string&) { _exit(3); }

bool RefuseInTheTrial(const uint8_t*, size_t, std::string& reason)
{
    reason = "refused in the trial";
    return false;
}

int64_t ChangeTimeNs(const std::filesystem::path& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return static_cast<int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
}

class FbxImport : public testing::Test {
protected:
    void TearDown() override
    {
        store->models.clear();
        store->animations.clear();
        platform::testing::RestoreFbxTrialChild();
        platform::testing::RestoreFbxTrialLimits();
    }

    std::wstring Write(const std::string& file, const FbxFixtureScene& scene)
    {
        const std::filesystem::path path = directory.Path() / file;
        EXPECT_TRUE(WriteFbxFixture(scene, path.string()));
        return path.wstring();
    }

    FakeApplicationScope app;
    TemporaryDirectory directory;
    FBXModelManager* store = FBXModelManager::GetInstance();
};

TEST_F(FbxImport, LookupsOfUnknownNamesAddNothing)
{
    EXPECT_EQ(store->GetModel(L"Nothing"), nullptr);
    EXPECT_EQ(store->GetAnimation(L"Nothing"), nullptr);
    EXPECT_TRUE(store->models.empty());
    EXPECT_TRUE(store->animations.empty());
    store->UnloadModel(L"Nothing");
    store->UnloadAnimation(L"Nothing");
    EXPECT_EQ(FBXModelManager::GetInstance(), store);
}

TEST_F(FbxImport, UnreadableFilesFailAndLeaveTheStoresAsTheyWere)
{
    FbxFixtureScene good;
    good.meshes = {TriangleMesh("Body")};
    const std::wstring goodPath = Write("good.fbx", good);
    ASSERT_EQ(store->LoadModel(goodPath, L"Kept"), S_OK);
    const FBXModelData* kept = store->GetModel(L"Kept");
    const size_t vertexBuffers = app.Meshes().vertexBuffers.size();

    const std::string bytes = ReadText(goodPath);
    enum class Kind { File, Missing, Directory, Pipe, DeviceLink };
    struct Case {
        const char* name;
        std::string contents;
        Kind kind = Kind::File;
        const char* reason = ".+";  // a pattern; the FBX reader's own words by default
        // What the trial's child runs instead of the reader, on a file the reader would take.
        platform::testing::FbxTrialChild trialChild = nullptr;
    };
    const Case cases[] = {
        {"missing", "", Kind::Missing, "no such file"},
        {"directory", "", Kind::Directory, "is a directory"},
        // Opened without blocking on a writer that never comes, or reading a device for ever.
        {"pipe", "", Kind::Pipe, "is a pipe, not a regular file"},
        {"link to a device", "", Kind::DeviceLink, "is a device, not a regular file"},
        {"empty", "", Kind::File, "empty file"},
        {"truncated", bytes.substr(0, bytes.size() / 3)},
        {"header only", bytes.substr(0, 27)},
        {"png renamed", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"text", "solid nothing\nendsolid nothing\n"},
        // The reader quotes the rest of the file when an object's id is no number; its logger
        // drops a message that long, and the line shows its start and its end.
        {"object id of no number", kTextFbxHeader + std::string("FBXHeaderExtension:  {\n\tFBXVersion: 7400\n}\nObjects:  {\n\tModel: x1, \"Model::X\", \"Null\" {\n\t}\n}\n") +
                                       Repeated("; a comment to make the file long\n", 60),
         Kind::File, "The string \"x1, \"Model::X\", \"Null\" \\{[^\n]{40,120} cannot be converted into a value\\."},
        {"reader crashing", bytes, Kind::File, "the reader crashed with SIGSEGV", Raise<SIGSEGV>},
        {"reader growing past the budget", bytes, Kind::File, "the reader needed more than 32 MiB",
         GrowPastTheBudget},
        {"reader asking for four times the budget", bytes, Kind::File, "the reader needed more than 32 MiB",
         AskForFourTimesTheBudget},
        {"reader spinning", bytes, Kind::File, "the reader took more than 0.5 s of processor time", Spin},
        {"reader waiting for nothing", bytes, Kind::File, "cannot try the reader now: it made no progress for 0.3 s",
         WaitForNothing},
        {"reader ending with an exit code", bytes, Kind::File, "the reader ended with exit code 3", ExitWithThree},
        // Refused once, by the trial: the file is not read again in this process.
        {"reader refusing in the trial", bytes, Kind::File, "refused in the trial", RefuseInTheTrial},
    };
    platform::testing::SetFbxTrialLimits(kTestBudget, kTestTime, kTestStall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trialChild) {
            platform::testing::ReplaceFbxTrialChild(c.trialChild);
        } else {
            platform::testing::RestoreFbxTrialChild();
        }
        platform::testing::ClearDebuggerOutput();
        const std::filesystem::path path = directory.Path() / (std::string(c.name) + ".fbx");
        if (c.kind == Kind::File) WriteText(path, c.contents);
        if (c.kind == Kind::Directory) std::filesystem::create_directory(path);
        if (c.kind == Kind::Pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        }
        if (c.kind == Kind::DeviceLink) std::filesystem::create_symlink("/dev/zero", path);
        EXPECT_EQ(store->LoadModel(path.wstring(), L"Broken"), E_FAIL);
        EXPECT_EQ(store->LoadAnimation(path.wstring(), L"Broken"), E_FAIL);
        EXPECT_EQ(store->GetModel(L"Broken"), nullptr);
        EXPECT_EQ(store->GetAnimation(L"Broken"), nullptr);
        EXPECT_EQ(store->models.size(), 1u);
        EXPECT_EQ(app.Meshes().vertexBuffers.size(), vertexBuffers);
        // The same name as a stored model is refused, and the stored record stays usable.
        EXPECT_EQ(store->LoadModel(path.wstring(), L"Kept"), E_FAIL);
        EXPECT_EQ(store->GetModel(L"Kept"), kept);
        // Named once as a model and once as a clip, with why; a second try says nothing new.
        EXPECT_EQ(store->LoadModel(path.wstring(), L"Broken"), E_FAIL);
        const std::string file = Literally(path.string());
        EXPECT_THAT(platform::testing::DebuggerOutput(),
                    testing::MatchesRegex("cannot load model " + file + ": (" + c.reason + ")\ncannot load clip " +
                                          file + ": (" + c.reason + ")\n"));
    }
    // The reader still works after all of that.
    platform::testing::RestoreFbxTrialChild();
    EXPECT_EQ(store->LoadModel(goodPath, L"Again"), S_OK);
    EXPECT_TRUE(app.Meshes().vertexBuffers.count(L"Kept_00"));
}

// The trial is paid once per file: an unchanged file reuses its verdict, passed or refused, and a
// file that changes is tried again, even one rewritten to its old size with its old modification
// time put back.
TEST_F(FbxImport, ATrialVerdictIsReusedUntilTheFileChanges)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("Body")};
    const std::filesystem::path path = Write("model.fbx", scene);
    platform::testing::ForgetFbxTrialVerdicts();
    uint64_t trials = platform::testing::FbxTrialsRun();
    ASSERT_EQ(store->LoadModel(path.wstring(), L"First"), S_OK);
    EXPECT_EQ(platform::testing::FbxTrialsRun(), ++trials);
    ASSERT_EQ(store->LoadModel(path.wstring(), L"Second"), S_OK);
    ASSERT_EQ(store->LoadAnimation(path.wstring(), L"Clip"), S_OK);
    EXPECT_EQ(platform::testing::FbxTrialsRun(), trials);

    const auto rename = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    struct Change {
        const char* name;
        std::string contents;
        bool modificationTimePutBack;
        const char* node;   // what the import finds in the changed file
    };
    const std::string original = ReadText(path);
    const Change changes[] = {
        // Each change is to the file as the last row left it.
        {"same size, old modification time", rename(original, "Body", "Bone"), true, "Bone"},
        {"grown", rename(original, "Body", "Bodies"), false, "Bodies"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const auto modified = std::filesystem::last_write_time(path);
        const int64_t changed = ChangeTimeNs(path);
        // File times move on in clock ticks of a few milliseconds: write until the change shows.
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            WriteText(path, c.contents);
        } while (ChangeTimeNs(path) == changed);
        if (c.modificationTimePutBack) std::filesystem::last_write_time(path, modified);
        store->models.clear();
        ASSERT_EQ(store->LoadModel(path.wstring(), L"Changed"), S_OK);
        EXPECT_EQ(platform::testing::FbxTrialsRun(), ++trials);
        EXPECT_NE(store->GetModel(L"Changed")->scene->FindNode(c.node), nullptr);
    }

    // A refusal is reused as it was given, with no trial and no read.
    platform::testing::ReplaceFbxTrialChild(RefuseInTheTrial);
    for (int load = 0; load < 2; ++load) {
        platform::testing::ClearDebuggerOutput();
        ForgetReportedFileProblems();
        EXPECT_EQ(store->LoadModel(path.wstring(), L"Refused"), E_FAIL);
        EXPECT_EQ(platform::testing::DebuggerOutput(), "cannot load model " + path.string() + ": refused in the trial\n");
        EXPECT_EQ(platform::testing::FbxTrialsRun(), trials + 1);
    }
}

// The bytes as the trial's child names them: a 64-bit FNV-1a hash of them.
std::string BytesName(const uint8_t* data, size_t size)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    return "bytes " + std::to_string(hash) + " of " + std::to_string(size);
}

bool RefuseNamingTheBytes(const uint8_t* data, size_t size, std::string& reason)
{
    reason = BytesName(data, size);
    return false;
}

// The trial's child reads the very bytes Initialize read, which are also what is imported: a file
// replaced in between changes neither.
TEST_F(FbxImport, TheTrialTriesTheBytesThatAreImported)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("Body")};
    const std::filesystem::path path = Write("model.fbx", scene);
    const std::string read = ReadText(path);
    const std::string other = ReadText(Write("other.fbx", Skeleton(1.0)));
    const auto importAfterReplacing = [&](FbxScene* imported, FbxImporter* importer) {
        WriteText(path, read);
        EXPECT_TRUE(importer->Initialize(path.string().c_str(), -1, nullptr));
        WriteText(path, other);
        return importer->Import(imported, false);
    };
    FbxImporter* importer = FbxImporter::Create(g_fbxManager, "model");
    FbxScene* imported = FbxScene::Create(g_fbxManager, "model");

    platform::testing::ReplaceFbxTrialChild(RefuseNamingTheBytes);
    EXPECT_FALSE(importAfterReplacing(imported, importer));
    EXPECT_EQ(importer->GetStatus().GetErrorString(),
              BytesName(reinterpret_cast<const uint8_t*>(read.data()), read.size()));

    platform::testing::RestoreFbxTrialChild();
    EXPECT_TRUE(importAfterReplacing(imported, importer)) << importer->GetStatus().GetErrorString();
    EXPECT_NE(imported->FindNode("Body"), nullptr);
    importer->Destroy();
    imported->Destroy();
}

// An honest model of 200,704 vertices (1.2 million polygon vertices once its quads are split)
// passes the trial under the real budget and time limit and loads whole.
TEST_F(FbxImport, AnHonestModelOfTwoHundredThousandVerticesLoads)
{
    const std::filesystem::path path = directory.Write("grid.fbx", BinaryGrid(MakeGrid(448)));
    ASSERT_EQ(store->LoadModel(path.wstring(), L"Grid"), S_OK) << platform::testing::DebuggerOutput();
    const FBXModelData* grid = store->GetModel(L"Grid");
    ASSERT_EQ(grid->meshes.size(), 1u);
    EXPECT_EQ(grid->meshes[0]->vertexCount, 447 * 447 * 6);
    EXPECT_EQ(grid->meshes[0]->materialName, L"Gold");
    EXPECT_EQ(grid->boundsMax.x - grid->boundsMin.x, 223.5f);
    EXPECT_TRUE(app.Meshes().vertexBuffers.count(L"Grid_00"));
}

TEST_F(FbxImport, AStoredModelNameIsRefusedUntilItIsUnloaded)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("Body")};
    const std::wstring path = Write("model.fbx", scene);
    ASSERT_EQ(store->LoadModel(path, L"Lark"), S_OK);
    FBXModelData* first = store->GetModel(L"Lark");
    EXPECT_EQ(store->LoadModel(path, L"Lark"), E_FAIL);
    EXPECT_EQ(store->GetModel(L"Lark"), first);
    EXPECT_TRUE(app.Meshes().vertexBuffers.count(L"Lark_00"));

    store->UnloadModel(L"Lark");
    EXPECT_FALSE(app.Meshes().vertexBuffers.count(L"Lark_00"));
    EXPECT_FALSE(app.Meshes().indexBuffers.count(L"Lark_00"));
    store->UnloadModel(L"Lark");
    EXPECT_EQ(store->LoadModel(path, L"Lark"), S_OK);
    EXPECT_TRUE(app.Meshes().vertexBuffers.count(L"Lark_00"));
}

TEST_F(FbxImport, PathsTakeEitherSeparatorAsOnWindows)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("Body")};
    std::wstring path = Write("model.fbx", scene);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    EXPECT_EQ(store->LoadModel(path, L"Lark"), S_OK);
    EXPECT_EQ(store->LoadAnimation(path, L"Lark"), S_OK);
}

TEST_F(FbxImport, OneNameServesAModelAndAnAnimationApart)
{
    const std::wstring path = Write("clip.fbx", Skeleton(2.0));
    ASSERT_EQ(store->LoadModel(path, L"Walk"), S_OK);
    ASSERT_EQ(store->LoadAnimation(path, L"Walk"), S_OK);
    FBXModelData* model = store->GetModel(L"Walk");
    FBXModelData* animation = store->GetAnimation(L"Walk");
    ASSERT_NE(model, nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(model, animation);
    EXPECT_NE(model->scene, animation->scene);

    // An animation is replaced by a later successful load of its name.
    ASSERT_EQ(store->LoadAnimation(path, L"Walk"), S_OK);
    EXPECT_EQ(store->animations.size(), 1u);
    store->UnloadAnimation(L"Walk");
    EXPECT_EQ(store->GetAnimation(L"Walk"), nullptr);
    EXPECT_EQ(store->GetModel(L"Walk"), model);
}

TEST_F(FbxImport, AnimationRecordsHoldTheSceneSpanAndNodeNamesOnly)
{
    FbxFixtureScene scene = Skeleton(2.0);
    scene.meshes = {TriangleMesh("Body", 0, -5, 0)};
    scene.materials = {FbxFixtureMaterial("Skin")};
    ASSERT_EQ(store->LoadAnimation(Write("clip.fbx", scene), L"Jump"), S_OK);
    const FBXModelData* clip = store->GetAnimation(L"Jump");
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(clip->scene, nullptr);
    ASSERT_NE(clip->animStack, nullptr);
    EXPECT_EQ(clip->scene->GetCurrentAnimationStack(), clip->animStack);
    EXPECT_EQ(clip->frameCount, 120);
    EXPECT_EQ(clip->frameTime, 1.0 / 60.0);
    EXPECT_EQ(clip->startTime, 0.0);
    EXPECT_EQ(clip->stopTime, 2.0);
    EXPECT_TRUE(clip->meshes.empty());
    EXPECT_TRUE(clip->materials.empty());
    EXPECT_TRUE(clip->boneNames.empty());
    EXPECT_EQ(clip->boneCount, 0);
    EXPECT_EQ(clip->boundsMin.x, 0.0f);
    EXPECT_EQ(clip->boundsMax.y, 0.0f);
    EXPECT_TRUE(app.Meshes().vertexBuffers.empty());

    // Node names in scene order: the root first, then depth first.
    std::vector<std::string> names(clip->nodeNames.begin(), clip->nodeNames.end());
    const std::vector<std::string> expected = {"RootNode", "Hips", "Spine", "Head", "Body"};
    EXPECT_EQ(names, expected);
    for (int i = 0; i < clip->scene->GetNodeCount(); ++i) EXPECT_EQ(clip->nodeNames[i], clip->scene->GetNode(i)->GetName());
}

TEST_F(FbxImport, FrameCountsAreWholeFramesOfTheSpan)
{
    struct Case {
        double seconds;
        int frames;
    };
    for (const Case c : {Case{2.0, 120}, Case{0.9999, 59}, Case{1.0, 60}, Case{0.01, 0}}) {
        SCOPED_TRACE(c.seconds);
        ASSERT_EQ(store->LoadAnimation(Write("span.fbx", Skeleton(c.seconds)), L"Span"), S_OK);
        EXPECT_EQ(store->GetAnimation(L"Span")->frameCount, c.frames);
    }

    ASSERT_EQ(store->LoadModel(Write("still.fbx", Skeleton(0.0)), L"Still"), S_OK);
    const FBXModelData* still = store->GetModel(L"Still");
    EXPECT_EQ(still->frameCount, 0);
    EXPECT_EQ(still->animStack, nullptr);
    EXPECT_EQ(still->frameTime, 0.0);
    EXPECT_EQ(still->startTime, 0.0);
    EXPECT_EQ(still->stopTime, 0.0);
}

TEST(WholeFrames, AnySpanGivesACountWithoutOverflow)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        int32_t frames;
    };
    const Case cases[] = {
        {2.0, 120},
        {1.0, 60},
        {0.9999, 59},
        {0.01, 0},
        {0.0, 0},
        {-0.5, 0},
        {-1e300, 0},
        {-kInfinity, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {35791394.0, 2147483640},  // a little short of the largest count
        {35791395.0, INT32_MAX},
        {1e300, INT32_MAX},
        {kInfinity, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(WholeFramesIn(c.seconds), c.frames) << c.seconds;
}

// A clip whose custom frame rate (time mode 14) is infinite and whose stack starts one tick before
// 0: the reader gives the stack an infinite tick rate, an infinite duration and keys at NaN and
// infinite ticks.
constexpr char kClipOfInfiniteFrameRate[] = R"(; FBX 7.4.0 project file
FBXHeaderExtension:  {
    FBXVersion: 7400
}
GlobalSettings:  {
    Properties70:  {
        P: "TimeMode", "enum", "", "",14
        P: "CustomFrameRate", "double", "Number", "",inf
    }
}
Objects:  {
    Model: 100, "Model::Bone", "Null" {
    }
    AnimationStack: 1000, "AnimStack::Take", "" {
        Properties70:  {
            P: "LocalStart", "KTime", "Time", "",-1
            P: "LocalStop", "KTime", "Time", "",46186158000
        }
    }
    AnimationLayer: 2000, "AnimLayer::Layer", "" {
    }
    AnimationCurveNode: 3000, "AnimCurveNode::T", "" {
        Properties70:  {
            P: "d|X", "Number", "", "A",0
        }
    }
    AnimationCurve: 4000, "AnimCurve::", "" {
        KeyVer: 4009
        KeyTime: *2 {
            a: 0,46186158000
        }
        KeyValueFloat: *2 {
            a: 0.5,1
        }
    }
}
Connections:  {
    C: "OO",100,0
    C: "OO",2000,1000
    C: "OO",3000,2000
    C: "OP",3000,100, "Lcl Translation"
    C: "OP",4000,3000, "d|X"
}
)";

// A stack's span comes from the reader's tick rate and duration; a pair that makes no length gives
// an empty span, never NaN or infinite seconds.
TEST(AnimationStack, ARateOrDurationThatIsNoLengthGivesAnEmptySpan)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double ticksPerSecond;
        double duration;
        double seconds;
    };
    const Case cases[] = {
        {30.0, 60.0, 2.0},
        {0.0, 50.0, 2.0},  // no rate given: the reader's 25
        {30.0, 0.0, 0.0},
        {30.0, -60.0, 0.0},
        {-30.0, 60.0, 0.0},
        {kInfinity, kInfinity, 0.0},
        {kInfinity, 60.0, 0.0},
        {kNaN, 60.0, 0.0},
        {30.0, kNaN, 0.0},
        {30.0, kInfinity, 0.0},
        {1e-300, 1e300, 0.0},  // each finite, their quotient not
    };
    FbxScene* scene = FbxScene::Create(nullptr, "empty");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ticksPerSecond << " ticks a second, " << c.duration << " ticks");
        aiAnimation source;
        source.mTicksPerSecond = c.ticksPerSecond;
        source.mDuration = c.duration;
        const FbxAnimStack stack(scene, &source);
        EXPECT_EQ(stack.GetLocalTimeSpan().GetStart().GetSecondDouble(), 0.0);
        EXPECT_EQ(stack.GetLocalTimeSpan().GetStop().GetSecondDouble(), c.seconds);
    }
    scene->Destroy();

    // The same through a file, read here without the importer's checks of what a file may
    // declare: the span is empty and the one time in it poses the node at its first key.
    auto reader = std::make_unique<Assimp::Importer>();
    const aiScene* source = reader->ReadFileFromMemory(kClipOfInfiniteFrameRate, sizeof kClipOfInfiniteFrameRate - 1,
                                                       aiProcess_ValidateDataStructure | aiProcess_Triangulate, "fbx");
    ASSERT_NE(source, nullptr) << reader->GetErrorString();
    ASSERT_EQ(source->mNumAnimations, 1u);
    ASSERT_TRUE(std::isinf(source->mAnimations[0]->mTicksPerSecond)) << "the file no longer makes what it is for";
    scene = FbxScene::Create(nullptr, "clip");
    scene->Adopt(std::move(reader), source);
    const FbxAnimStack* stack = scene->GetAnimStack(0);
    ASSERT_NE(stack, nullptr);
    const FbxTimeSpan span = stack->GetLocalTimeSpan();
    EXPECT_EQ(span.GetStop().GetSecondDouble(), 0.0);
    EXPECT_EQ(WholeFramesIn(span.GetStop().GetSecondDouble() - span.GetStart().GetSecondDouble()), 0);
    FbxAMatrix local;
    ASSERT_TRUE(stack->EvaluateLocal(scene->FindNode("Bone")->GetIndex(), span.GetStart(), local));
    EXPECT_EQ(local.mData[3][0], 0.5);
    EXPECT_TRUE(std::all_of(&local.mData[0][0], &local.mData[0][0] + 16, [](double v) { return std::isfinite(v); }));
    scene->Destroy();
}

TEST_F(FbxImport, ScenesInOtherAxisSystemsAreTurnedIntoTheEngines)
{
    const std::wstring path = Write("axes.fbx", Skeleton(0.0));
    // The writer declares Y up and +Z to the front; the same file declaring Z up and -Y to the
    // front is that scene turned so that its up axis is Z.
    std::string zUp = ReadText(path);
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = zUp.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        zUp.replace(at, from.size(), to);
    };
    replace("\"UpAxis\", \"int\", \"Integer\", \"\", 1", "\"UpAxis\", \"int\", \"Integer\", \"\", 2");
    replace("\"FrontAxis\", \"int\", \"Integer\", \"\", 2", "\"FrontAxis\", \"int\", \"Integer\", \"\", 1");
    replace("\"FrontAxisSign\", \"int\", \"Integer\", \"\", 1", "\"FrontAxisSign\", \"int\", \"Integer\", \"\", -1");
    const std::filesystem::path zUpPath = directory.Path() / "zup.fbx";
    WriteText(zUpPath, zUp);

    ASSERT_EQ(store->LoadModel(path, L"YUp"), S_OK);
    ASSERT_EQ(store->LoadModel(zUpPath.wstring(), L"ZUp"), S_OK);
    const FbxAMatrix y = store->GetModel(L"YUp")->scene->FindNode("Hips")->EvaluateGlobalTransform(FbxTime::Infinite());
    const FbxAMatrix z = store->GetModel(L"ZUp")->scene->FindNode("Hips")->EvaluateGlobalTransform(FbxTime::Infinite());
    // Hips sit one unit along the file's own Y axis. In the Y-up file that is up and stays; in
    // the Z-up file Y is the back, which becomes -Z.
    EXPECT_EQ(y.mData[3][0], 0.0);
    EXPECT_EQ(y.mData[3][1], 1.0);
    EXPECT_EQ(y.mData[3][2], 0.0);
    EXPECT_NEAR(z.mData[3][0], 0.0, 1e-12);
    EXPECT_NEAR(z.mData[3][1], 0.0, 1e-12);
    EXPECT_NEAR(z.mData[3][2], -1.0, 1e-12);
}

TEST_F(FbxImport, MeshKeysCountTheMeshesOfTheModel)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("A"), TriangleMesh("B", 2), TriangleMesh("C", 4)};
    ASSERT_EQ(store->LoadModel(Write("platform.fbx", scene), L"Platform"), S_OK);
    const FBXModelData* model = store->GetModel(L"Platform");
    ASSERT_EQ(model->meshes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::wstring key = L"Platform_0" + std::to_wstring(i);
        EXPECT_EQ(model->meshes[i]->meshKey, key);
        EXPECT_TRUE(app.Meshes().vertexBuffers.count(key));
        EXPECT_TRUE(app.Meshes().indexBuffers.count(key));
    }

    struct KeyCase {
        std::wstring name;
        int index;
        const wchar_t* key;   // null: does not fit the 128-character buffer
    };
    const KeyCase keys[] = {
        {L"Platform", 0, L"Platform_00"},
        {L"Platform", 7, L"Platform_07"},
        {L"Platform", 100, L"Platform_100"},
        {std::wstring(124, L'n'), 100, nullptr},
        {std::wstring(125, L'n'), 0, nullptr},
    };
    for (const KeyCase& c : keys) {
        std::wstring key;
        const bool fits = FormatMeshKey(c.name, c.index, key);
        EXPECT_EQ(fits, c.key != nullptr) << c.name.size() << " " << c.index;
        if (c.key != nullptr) {
            EXPECT_EQ(key, c.key);
        }
    }
    // The longest names that fit: 124 characters with two digits, 123 with three.
    std::wstring key;
    EXPECT_TRUE(FormatMeshKey(std::wstring(124, L'n'), 99, key));
    EXPECT_EQ(key, std::wstring(124, L'n') + L"_99");
    EXPECT_TRUE(FormatMeshKey(std::wstring(123, L'n'), 100, key));
    EXPECT_EQ(key.size(), 127u);

    // A model whose name leaves no room for its keys is refused whole.
    EXPECT_EQ(store->LoadModel(Write("long.fbx", scene), std::wstring(125, L'n')), E_FAIL);
    EXPECT_EQ(app.Meshes().vertexBuffers.size(), 3u);
}

// Each mesh costs a model its buffers, so a model may have only so many: 1,024. A clip holds its
// meshes in its scene too, and is refused the same way.
TEST_F(FbxImport, AModelOfMoreMeshesThanTheLimitIsRefusedBeforeAnyBufferIsMade)
{
    const auto triangles = [&](const std::string& file, int count) {
        FbxFixtureScene scene;
        scene.materials = {FbxFixtureMaterial("Gold")};
        for (int i = 0; i < count; ++i) scene.meshes.push_back(TriangleMesh("T" + std::to_string(i), static_cast<float>(i)));
        return Write(file, scene);
    };
    const std::wstring over = triangles("over.fbx", 1025);
    platform::testing::ClearDebuggerOutput();
    EXPECT_EQ(store->LoadModel(over, L"Over"), E_FAIL);
    EXPECT_EQ(store->LoadAnimation(over, L"Over"), E_FAIL);
    const std::string file = std::filesystem::path(over).string();
    EXPECT_EQ(platform::testing::DebuggerOutput(),
              "cannot load model " + file + ": 1025 meshes, more than the 1024 a model may have\n"
              "cannot load clip " + file + ": 1025 meshes, more than the 1024 a model may have\n");
    EXPECT_EQ(store->GetModel(L"Over"), nullptr);
    EXPECT_TRUE(app.Meshes().vertexBuffers.empty());
    EXPECT_TRUE(app.Meshes().indexBuffers.empty());

    ASSERT_EQ(store->LoadModel(triangles("limit.fbx", 1024), L"Limit"), S_OK);
    EXPECT_EQ(store->GetModel(L"Limit")->meshes.size(), 1024u);
    EXPECT_EQ(app.Meshes().vertexBuffers.size(), 1024u);
}

// Files that declare far more than they hold, or than the reader should build: a few flipped bits
// in a binary array's element count or a compressed array's count, a damaged file found by
// fuzzing, text nested or nodes chained deep enough to exhaust the reader's stack (also under a
// root written in twenty digits, which the reader takes for 0), a text array count of two billion
// or of no number, nodes whose paths from the root number in the tens of millions or that each
// copy a large template, stacks and links that make the reader build the same keys hundreds of
// times, layers looked up over each other, a frame rate of infinity, and a gigabyte of honest zeros
// compressed into a megabyte. Each is refused as a bad file, with one line naming it, before the
// reader builds anything.
TEST_F(FbxImport, DamagedAndHostileFilesAreRefusedCheaply)
{
    const std::string heart = ReadText("Resources/fbx/Heart.fbx");
    if (heart.empty()) GTEST_SKIP() << "the game's data is not in place";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"heart with a huge index count", WithArrayCount(heart, "PolygonVertexIndex", 268435456),
         "array of 268435456 elements declared in 857 stored bytes"},
        {"fuzzed key times", ReadText(SourceDir() / "tests/fuzz/regressions/fbx/huge-array-count.fbx"),
         "array of 150994985 elements declared in 253 stored bytes"},
        {"heart whose compressed normals count one too many", WithArrayCount(heart, "Normals", 1801),
         "compressed array of 1801 elements at byte 16113 holds 14400 bytes, not their 14408"},
        {"text nested 50,000 deep", TextFbxNested(50000), "records nested more than 64 deep at line 2"},
        {"text count of two billion over the heart's 774 values",
         kTextFbxHeader + std::string("Objects: {\nGeometry: 1, \"Geometry::\", \"Mesh\" {\nVertices: *2000000000 {\na: 0") +
             Repeated(",0", 773) + "\n}\n}\n}\n",
         "array of 2000000000 elements declared in the"},
        {"text of null models chained 20,000 deep", TextFbxOfNullModels(Chain(20000)),
         "objects connected more than 256 deep"},
        {"text of null models joining and parting 26 levels", TextFbxOfNullModels(Lattice(26)),
         "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},
        {"null models looped under a twenty-digit root",
         WithRootWrittenAs(TextFbxOfNullModels({{1, 0}, {2, 1}, {1, 2}}), kTwentyDigitRoot), "objects connected in a loop"},
        {"null models chained 100,000 deep under a twenty-digit root",
         WithRootWrittenAs(TextFbxOfNullModels(Chain(100000)), kTwentyDigitRoot), "objects connected more than 256 deep"},
        {"null models joining and parting 40 levels under twenty-digit roots",
         WithRootWrittenAs(TextFbxOfNullModels(Lattice(40)), kTwentyDigitRoot), "objects connected into nodes"},
        {"99,990 null models reading a template of 71 properties", TextFbxOfNullModels(Star(99990), 71),
         "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},
        {"501 stacks sharing a layer with a 100,000-key curve", TextFbxOfAnimation(501, 1, 100000),
         "animation from which the reader would build 50100000 keys"},
        {"a curve node linked 1,001 times to its layer", TextFbxOfAnimation(1, 1001, 100000),
         "animation from which the reader would build 100100000 keys"},
        {"13,000 one-triangle meshes under one model", TextFbxOfMeshesUnderOneModel(13000),
         "objects connected into nodes and meshes that would cost the reader more than 128 MiB"},
        {"40,000 UV layers on one mesh", TextFbxOfLayeredMesh(40000, 40000),
         "geometry 11 has 40000 layer references over its layer elements"},
        {"a custom frame rate of infinity", TextFbxOfFrameRate("inf"), "a custom frame rate of inf"},
        {"an array count of minus one", kTextFbxHeader + std::string("Vertices: *-1 {\n\ta: 0\n}\n") + std::string(2000, ';'),
         "array count \"*-1\" is not a number"},
        {"honest gigabyte in a megabyte",
         BinaryFbx().Record("Vertices", {ArrayProperty('d', 1u << 27, 1, DeflatedZeros(1ull << 30))}).Bytes(),
         "arrays hold more than 256 MiB in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const std::filesystem::path path = directory.Write("damaged.fbx", c.bytes);
        const ChildPeak peak = MeasurePeakInChild([&] { return static_cast<int>(store->LoadModel(path.wstring(), L"Damaged")); });
        ASSERT_TRUE(peak.finished) << "the import crashed";
        EXPECT_EQ(peak.result, E_FAIL);
        ASSERT_LT(peak.growthKb, 100 * 1024) << "kB above the size before the import";

        // Cheap, so safe to repeat here: the store is left as it was, one line says why, and so
        // does the importer.
        platform::testing::ClearDebuggerOutput();
        ForgetReportedFileProblems();
        EXPECT_EQ(store->LoadModel(path.wstring(), L"Damaged"), E_FAIL);
        const std::string said = platform::testing::DebuggerOutput();
        EXPECT_THAT(said, testing::StartsWith("cannot load model " + path.string() + ": "));
        EXPECT_THAT(said, testing::HasSubstr(c.reason));
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(store->LoadAnimation(path.wstring(), L"Damaged"), E_FAIL);
        EXPECT_EQ(store->GetAnimation(L"Damaged"), nullptr);
        FbxImporter* importer = FbxImporter::Create(g_fbxManager, "damaged");
        FbxScene* scene = FbxScene::Create(g_fbxManager, "damaged");
        ASSERT_TRUE(importer->Initialize(path.string().c_str(), -1, nullptr));
        EXPECT_FALSE(importer->Import(scene, false));
        EXPECT_TRUE(importer->GetStatus().Error());
        EXPECT_THAT(importer->GetStatus().GetErrorString(), testing::HasSubstr(c.reason));
        importer->Destroy();
        scene->Destroy();
    }
}

}  // namespace
