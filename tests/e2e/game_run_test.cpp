// The game run as the program runs it (Application::Run with KestrelScene, the message loop, keys
// and clicks arriving as window messages) in a working directory of its own: closing the window on
// every screen, a shader object missing or damaged at start-up, a model missing or damaged when
// play is built, no sound files at all, and other data the game goes on without; each file that
// cannot be used named once on the debugger output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "engine/SoundManager.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/LarkPlayer.h"
#include "game/PlayAssets.h"
#include "models/FBXModelManager.h"
#include "platform/testing/win32_seams.h"
#include "platform/win32/window_registry.h"
#include "rendering/LightManager.h"
#include "support/application_harness.h"
#include "support/case_name.h"
#include "support/file_read_watch.h"
#include "support/game_harness.h"
#include "support/literal_pattern.h"
#include "support/temporary_directory.h"
#include "support/text_fbx.h"

namespace {

namespace fs = std::filesystem;
namespace seams = platform::testing;
using testing_support::ApplicationHarness;

// A working directory with Resources/ linked in file by file from the build's data, leaving out
// the files named (paths below Resources/); the process works there while the object lives. The
// model files are copies, so that a FileReadWatch on Resources/fbx sees them read.
class GameDirectory {
public:
    explicit GameDirectory(const std::set<std::string>& missing) : previous_(fs::current_path())
    {
        source_ = fs::canonical(previous_ / "Resources");
        for (auto it = fs::recursive_directory_iterator(source_, fs::directory_options::follow_directory_symlink);
             it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            const std::string relative = it->path().lexically_relative(source_).generic_string();
            if (missing.count(relative) == 0) Restore(relative);
        }
        fs::current_path(directory_.Path());
    }
    ~GameDirectory() { fs::current_path(previous_); }

    void Restore(const std::string& relative)
    {
        const fs::path link = directory_.Path() / "Resources" / relative;
        fs::remove(link);
        fs::create_directories(link.parent_path());
        if (relative.rfind("fbx/", 0) == 0) {
            fs::copy_file(source_ / relative, link);
        } else {
            fs::create_symlink(fs::canonical(source_ / relative), link);
        }
    }
    // Puts other contents in the place of a file (a path below Resources/).
    void Damage(const std::string& relative, const std::string& contents)
    {
        const fs::path file = directory_.Path() / "Resources" / relative;
        fs::remove(file);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }
    // A file as the build has it (a path below Resources/).
    std::string Contents(const std::string& relative) const
    {
        std::ifstream file(source_ / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    std::string FirstHalfOf(const std::string& relative) const
    {
        std::string contents = Contents(relative);
        contents.resize(contents.size() / 2);
        return contents;
    }
    bool Has(const std::string& file) const { return fs::exists(directory_.Path() / file); }

private:
    TemporaryDirectory directory_;
    fs::path previous_;
    fs::path source_;
};

// The same noise on every run.
std::string RandomBytes(size_t count)
{
    std::mt19937 generator(20240611);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Runs a script once per frame, after the rules have updated, and moves the virtual clock on so
// that the next paint message runs the next frame.
class ScriptComponent : public GameComponent {
public:
    explicit ScriptComponent(std::function<void(int)> script) : script_(std::move(script)) {}
    bool Update() override
    {
        seams::AdvancePerformanceCounterSeconds(0.017);
        script_(++frame_);
        return true;
    }

private:
    std::function<void(int)> script_;
    int frame_ = 0;
};

// The game's scene controller with the script object joining the live list right after the two
// system objects, and every screen change counted.
class ScriptedGame : public KestrelScene {
public:
    explicit ScriptedGame(std::function<void(int)> script) : script_(std::move(script)) {}

    HRESULT Initialize() override
    {
        const HRESULT hr = KestrelScene::Initialize();
        if (SUCCEEDED(hr)) {
            driver = std::make_unique<GameObject>(nullptr);
            driver->AddComponent(new ScriptComponent(script_));
            g_application->AddGameObject(driver.get());
        }
        return hr;
    }
    HRESULT ChangeState(int32_t newState) override
    {
        const HRESULT hr = KestrelScene::ChangeState(newState);
        changes.push_back({newState, SUCCEEDED(hr)});
        return hr;
    }

    struct Change {
        int32_t state;
        bool succeeded;
        bool operator==(const Change&) const = default;
        friend void PrintTo(const Change& change, std::ostream* out)
        {
            *out << change.state << (change.succeeded ? " built" : " failed");
        }
    };
    std::vector<Change> changes;
    std::unique_ptr<GameObject> driver;  // finalised by the application, freed here

private:
    std::function<void(int)> script_;
};

class GameRunTest : public ApplicationHarness {
protected:
    void TearDown() override
    {
        ForgetTheGame();
        ApplicationHarness::TearDown();
    }

    // Runs the game to the end with the script, returning the exit code.
    int Play(std::function<void(int)> script)
    {
        game = new ScriptedGame(std::move(script));
        app->scene.reset(game);
        scene = nullptr;
        return app->Run(nullptr, SW_SHOWNORMAL);
    }

    // Back to a fresh process for the next run: the process-wide stores forget this game.
    void ForgetTheGame()
    {
        testing_support::ForgetProcessWideState(nullptr);
        game = nullptr;
    }

    static void Key(UINT message, WPARAM key) { seams::PostWindowMessage(g_mainWindow, message, key, 0); }
    static void Close() { seams::PostWindowMessage(g_mainWindow, WM_CLOSE, 0, 0); }

    static bool WindowIsShown()
    {
        SDL_Window* window = platform::FindSdlWindow(g_mainWindow);
        return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    }

    ScriptedGame* game = nullptr;  // owned by app
};

using Change = ScriptedGame::Change;

TEST_F(GameRunTest, ClosingTheWindowOnEveryScreenEndsWithZeroAndWritesTheLayout)
{
    // Each case reaches its screen by the keys, or by the rules' own numbers where a whole run
    // would be needed (clearing on foot is played through elsewhere).
    struct Case {
        const char* screen;
        int32_t state;
        std::function<void(int)> reach;  // frame by frame until the screen is current
    };
    const std::vector<Case> cases{
        {"title", 2, [](int) {}},
        {"play", 3,
         [](int frame) {
             if (frame == 2) Key(WM_KEYDOWN, VK_SPACE);
             if (frame == 3) Key(WM_KEYUP, VK_SPACE);
         }},
        {"game over", 4,
         [](int frame) {
             if (frame == 2) Key(WM_KEYDOWN, VK_SPACE);
             if (frame == 3) Key(WM_KEYUP, VK_SPACE);
             if (frame == 6) {
                 g_gameManager->countdown = -1.0f;
                 g_gameManager->time = -0.001f;
             }
         }},
        {"result", 5,
         [](int frame) {
             if (frame == 2) Key(WM_KEYDOWN, VK_SPACE);
             if (frame == 3) Key(WM_KEYUP, VK_SPACE);
             if (frame == 6) g_gameManager->items = 5;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        GameDirectory directory({});
        bool shown = false;
        int32_t closedOn = 0;
        const int result = Play([&](int frame) {
            if (frame == 1) shown = WindowIsShown();
            c.reach(frame);
            if (frame == 12) {
                closedOn = game->state;
                Close();
            }
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(shown);
        EXPECT_EQ(closedOn, c.state);
        EXPECT_TRUE(directory.Has("imgui.ini"));
        EXPECT_EQ(seams::DebuggerOutput(), "");
        ForgetTheGame();
        Stop();
    }
}

// A shader file that is missing or not a whole compiled shader is named, with why, before any
// pipeline is made from it; two whole files the device refuses together are named as a pair.
TEST_F(GameRunTest, AMissingOrDamagedShaderObjectEndsStartUpWithOneNamingTheFile)
{
    const std::string vertexShader = "shaders/SpriteVertexShader.cso";
    const std::string pixelShader = "shaders/ColorMixPixelShader.cso";
    const auto built = [](const std::string& relative) {
        std::ifstream file(fs::path("Resources") / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const std::string vertexBytes = built(vertexShader);
    struct Case {
        const char* name;
        std::string file;                     // below Resources/
        std::optional<std::string> contents;  // what takes its place; none: the file is missing
        std::string debuggerOutput;
    };
    const std::string refused = "Application hit a problem: HRESULT of 0x80070057\nTerminating.\n";
    const Case cases[] = {
        {"missing", vertexShader, std::nullopt,
         "Application hit a problem: Unknown exception: cannot open Resources/shaders/SpriteVertexShader.cso "
         "(no such file)\nTerminating.\n"},
        {"text", vertexShader, std::string(64, 'x'),
         "cannot load shader Resources/shaders/SpriteVertexShader.cso: not a shader object\n" + refused},
        {"empty", vertexShader, "",
         "cannot load shader Resources/shaders/SpriteVertexShader.cso: not a shader object\n" + refused},
        {"cut short", vertexShader, vertexBytes.substr(0, vertexBytes.size() / 2),
         "cannot load shader Resources/shaders/SpriteVertexShader.cso: cut short\n" + refused},
        {"random bytes", pixelShader, RandomBytes(4000),
         "cannot load shader Resources/shaders/ColorMixPixelShader.cso: not a shader object\n" + refused},
        // Each file whole, but a pixel shader where the vertex shader belongs.
        {"wrong stage", vertexShader, built(pixelShader),
         "cannot create a pipeline state from Resources/shaders/SpriteVertexShader.cso and "
         "Resources/shaders/ColorMixPixelShader.cso\n" + refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameDirectory directory({c.file});
        if (c.contents) directory.Damage(c.file, *c.contents);
        int frames = 0;
        EXPECT_EQ(Play([&](int) { ++frames; }), 1);
        EXPECT_EQ(seams::DebuggerOutput(), c.debuggerOutput);
        EXPECT_FALSE(WindowIsShown());
        EXPECT_EQ(frames, 0);
        EXPECT_FALSE(directory.Has("imgui.ini"));
        ForgetTheGame();
        Stop();
    }
}

// A model file missing or damaged when play is built, or a clip without meshes in the place of a
// model the player stands on or collects: every frame tries again, keeping what earlier attempts
// loaded, until the file is back. A damaged file or a clip is read once: its refusal stands until the
// file changes, so the attempts after look at the file but read none of it. The file is named once,
// with why, however many attempts fail.
enum class Fault { Missing, CutShort, RandomBytes, DeeplyNestedText, ClipWithoutMeshes };

struct MissingModelCase {
    const char* name;
    std::string file;                       // below Resources/fbx/
    std::set<std::string> firstAttemptReads;  // the model files the first failed build reads
    std::set<std::string> lastAttemptReads;   // and the build once the file is back
    Fault fault = Fault::Missing;
    // Why the file cannot be loaded (a pattern): a damaged file is described in the FBX reader's
    // own words.
    std::string reason = "no such file";
    friend void PrintTo(const MissingModelCase& c, std::ostream* out) { *out << c.file << " " << c.name; }
};

const std::set<std::string> kPlayModelFiles{
    "TerrainSample.fbx",          "Platform.fbx",
    "SkyDome001.fbx",             "lark.fbx",
    "LarkAnime/lark_WAIT00.fbx",  "LarkAnime/lark_WALK00_F.fbx",
    "LarkAnime/lark_UMATOBI00.fbx", "Heart.fbx",
};

std::set<std::string> AllBut(const std::string& file)
{
    std::set<std::string> files = kPlayModelFiles;
    files.erase(file);
    return files;
}

class MissingModelTest : public GameRunTest, public testing::WithParamInterface<MissingModelCase> {};

TEST_P(MissingModelTest, RetriesThePlayBuildEveryFrameReadingOnlyWhatIsMissingUntilTheFileIsBack)
{
    const MissingModelCase& c = GetParam();
    GameDirectory directory({"fbx/" + c.file});
    if (c.fault == Fault::CutShort) directory.Damage("fbx/" + c.file, directory.FirstHalfOf("fbx/" + c.file));
    if (c.fault == Fault::RandomBytes) directory.Damage("fbx/" + c.file, RandomBytes(20000));
    // A text model whose braces nest 50,000 deep: the reader would take one call per brace.
    if (c.fault == Fault::DeeplyNestedText)
        directory.Damage("fbx/" + c.file, testing_support::TextFbxNested(50000));
    if (c.fault == Fault::ClipWithoutMeshes)
        directory.Damage("fbx/" + c.file, directory.Contents("fbx/LarkAnime/lark_WAIT00.fbx"));
    testing_support::FileReadWatch modelFiles(fs::current_path() / "Resources" / "fbx");
    std::map<int, std::set<std::string>> reads;  // by frame, the model files its screen change read
    int32_t stateWhileMissing = 0;
    size_t liveWhileMissing = 0;
    const int result = Play([&](int frame) {
        // What the change at the end of the frame before read.
        std::set<std::string> read = modelFiles.Read();
        if (!read.empty()) reads[frame - 1] = std::move(read);
        if (frame == 2) Key(WM_KEYDOWN, VK_SPACE);
        if (frame == 3) Key(WM_KEYUP, VK_SPACE);
        if (frame == 20) {
            stateWhileMissing = game->state;
            liveWhileMissing = g_application->gameObjects.size();
            directory.Restore("fbx/" + c.file);
        }
        if (frame == 30) Close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(stateWhileMissing, 2);
    EXPECT_EQ(liveWhileMissing, 3u) << "the system objects and the script: the title is gone, nothing else came";
    // Start-up reaches the title from inside its own change. Space is seen in frame 3 and asked
    // for in frame 4: one failed build at the end of each frame from 4 to 19, then in frame 20,
    // with the file back, the one that succeeds.
    std::vector<Change> expected{{2, true}, {1, true}};
    for (int frame = 4; frame <= 19; ++frame) expected.push_back({3, false});
    expected.push_back({3, true});
    EXPECT_EQ(game->changes, expected);
    EXPECT_EQ(game->state, 3);
    // The retries from frame 5 to 19 read no model file.
    std::map<int, std::set<std::string>> expectedReads{{20, c.lastAttemptReads}};
    if (!c.firstAttemptReads.empty()) expectedReads[4] = c.firstAttemptReads;
    EXPECT_EQ(reads, expectedReads);
    const std::string file = testing_support::Literally("./Resources/fbx/" + c.file);
    EXPECT_THAT(seams::DebuggerOutput(), testing::MatchesRegex("cannot load model " + file + ": " + c.reason + "\n"));
    EXPECT_TRUE(directory.Has("imgui.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Model, MissingModelTest,
    testing::Values(
        // The first file the build reads: nothing is loaded before it fails.
        MissingModelCase{"Terrain", "TerrainSample.fbx", {}, kPlayModelFiles},
        // The last one: everything else is loaded by the first attempt and kept.
        MissingModelCase{"Heart", "Heart.fbx", AllBut("Heart.fbx"), {"Heart.fbx"}},
        // Damaged files are read by the first attempt only.
        MissingModelCase{"TerrainCutShort", "TerrainSample.fbx", {"TerrainSample.fbx"}, kPlayModelFiles,
                         Fault::CutShort, "[^\n]+"},
        MissingModelCase{"TerrainOfRandomBytes", "TerrainSample.fbx", {"TerrainSample.fbx"}, kPlayModelFiles,
                         Fault::RandomBytes, "[^\n]+"},
        MissingModelCase{"HeartOfDeeplyNestedText", "Heart.fbx", kPlayModelFiles, {"Heart.fbx"},
                         Fault::DeeplyNestedText, "records nested more than 64 deep at line 2"},
        // Read whole, then given back: a heart without a size would be collected from anywhere, and
        // ground without triangles would let the player fall forever.
        MissingModelCase{"HeartAsAClip", "Heart.fbx", kPlayModelFiles, {"Heart.fbx"}, Fault::ClipWithoutMeshes,
                         "no mesh in it"},
        MissingModelCase{"TerrainAsAClip", "TerrainSample.fbx", {"TerrainSample.fbx"}, kPlayModelFiles,
                         Fault::ClipWithoutMeshes, "no mesh in it"}),
    CaseName());

TEST_F(GameRunTest, WithoutSoundFilesTheGameIsSilentAndPlaysOnNamingEachOnce)
{
    std::set<std::string> sounds;
    for (const auto& entry : fs::directory_iterator(fs::path("Resources") / "sounds"))
        sounds.insert("sounds/" + entry.path().filename().string());
    ASSERT_EQ(sounds.size(), 9u);
    GameDirectory directory(sounds);

    int playingVoices = 0;
    size_t soundIds = 0;
    std::vector<int32_t> screens;
    const int result = Play([&](int frame) {
        for (const auto& voice : g_application->soundManager->voices) playingVoices += voice->playing ? 1 : 0;
        soundIds = g_application->soundManager->sounds.size();
        if (screens.empty() || screens.back() != game->state) screens.push_back(game->state);
        // Play, a cleared run, the title, play again and a lost run: every sound is asked for.
        if (frame == 2 || frame == 20 || frame == 30) Key(WM_KEYDOWN, VK_SPACE);
        if (frame == 3 || frame == 21 || frame == 31) Key(WM_KEYUP, VK_SPACE);
        if (frame == 10) {
            g_gameManager->countdown = -1.0f;
            g_player->OnHit(nullptr, nullptr);  // a heart's bell
            g_gameManager->items = 5;
        }
        if (frame == 40) {
            g_gameManager->countdown = -1.0f;
            g_gameManager->time = -0.001f;
        }
        if (frame == 45) Close();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 5, 2, 3, 4}), screens);
    EXPECT_EQ(soundIds, 9u) << "every sound keeps its id";
    EXPECT_EQ(playingVoices, 0);
    // Each file named once, in the order of loading, though the screens that play them come again.
    std::string said;
    for (const char* name : {"InGameBGM", "GameClearJingle", "GameOverJingle", "getHeartBell0", "getHeartBell1",
                             "getHeartBell2", "getHeartBell3", "getHeartBell4", "getHeartBell5"})
        said += std::string("cannot load sound ./Resources/sounds/") + name + ".wav: no such file\n";
    EXPECT_EQ(seams::DebuggerOutput(), said);
    EXPECT_TRUE(directory.Has("imgui.ini"));
}

// Data the game goes on without: the screens come as ever, and the file is named once, though the
// title and the play screen that load it come twice.
TEST_F(GameRunTest, DataTheGameGoesOnWithoutIsNamedOnce)
{
    struct Case {
        const char* file;  // below Resources/
        const char* said;
    };
    const Case cases[] = {
        {"textures/Title/TitleSample.png",
         "cannot load texture ./Resources/textures/Title/TitleSample.png: no such file"},
        {"textures/HUD/UITexture.png", "cannot load texture ./Resources/textures/HUD/UITexture.png: no such file"},
        // Named by the terrain's material.
        {"textures/TerrainSample/grass.png",
         "cannot load texture Resources/textures/TerrainSample/grass.png: no such file"},
        {"fbx/lark.fbx", "cannot load model ./Resources/fbx/lark.fbx: no such file"},
        {"fbx/LarkAnime/lark_WAIT00.fbx", "cannot load clip ./Resources/fbx/LarkAnime/lark_WAIT00.fbx: no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GameDirectory directory({c.file});
        std::vector<int32_t> screens;
        const int result = Play([&](int frame) {
            if (screens.empty() || screens.back() != game->state) screens.push_back(game->state);
            // Play, a lost run, the title and play again.
            if (frame == 2 || frame == 14 || frame == 20) Key(WM_KEYDOWN, VK_SPACE);
            if (frame == 3 || frame == 15 || frame == 21) Key(WM_KEYUP, VK_SPACE);
            if (frame == 8) {
                g_gameManager->countdown = -1.0f;
                g_gameManager->time = -0.001f;
            }
            if (frame == 26) Close();
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 2, 3}), screens);
        EXPECT_EQ(seams::DebuggerOutput(), std::string(c.said) + "\n");
        ForgetTheGame();
        Stop();
    }
}

}  // namespace
