/*
 * Sets up the pieces a whole-game test needs: a scratch working directory whose Resources links
 * back to the build's data, and a fixture that runs a KestrelScene inside the application harness.
 * The fixture installs a fresh scene right after the base SetUp and again in StopGame. Each time a
 * game ends, it first clears the model store, the light lists, the two game globals and the
 * reported file problems, because those outlive the application. The input helpers push Windows
 * messages through the window procedure and run a frame after each one. The rule shortcuts write
 * the game manager's fields directly and then run a frame.
 */
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include "engine/FileProblemReport.h"
#include "engine/PipelineGroup.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/PlayAssets.h"
#include "models/FBXModelManager.h"
#include "rendering/LightManager.h"

namespace testing_support {

namespace fs = std::filesystem;

// previous_ is taken before anything changes, so Resources is found in the directory the process
// started in, and the destructor can go back there.
ScratchRuntime::ScratchRuntime(const std::set<std::string>& missingFbx) : previous_(fs::current_path())
{
    const fs::path resources = fs::absolute(previous_ / "Resources");
    // Canonical, so each fbx link targets the real file rather than another link.
    sourceFbx_ = fs::canonical(resources / "fbx");
    const fs::path target = directory_.Path() / "Resources";
    fs::create_directories(target / "fbx");
    // These three folders are linked whole; only fbx is mirrored file by file, so that single
    // model files can be left out.
    for (const char* folder : {"shaders", "sounds", "textures"})
        fs::create_directory_symlink(fs::canonical(resources / folder), target / folder);
    // Keys of missingFbx are matched as forward-slash paths relative to fbx: a file at
    // fbx/props/a.fbx is left out by "props/a.fbx", while its folder is still created.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(sourceFbx_)) {
        const fs::path relative = fs::relative(entry.path(), sourceFbx_);
        if (entry.is_directory()) {
            fs::create_directories(target / "fbx" / relative);
        } else if (missingFbx.count(relative.generic_string()) == 0) {
            fs::create_symlink(entry.path(), target / "fbx" / relative);
        }
    }
    // The working directory changes last, so a throw while building the links leaves it where it
    // was.
    fs::current_path(directory_.Path());
}

// The body runs before the members are destroyed, so the process leaves the scratch directory
// before directory_ goes.
ScratchRuntime::~ScratchRuntime() { fs::current_path(previous_); }

void ScratchRuntime::Restore(const std::string& fbxFile)
{
    // The link must not exist yet: create_symlink throws on an existing path. Its folder already
    // exists, since the constructor created every folder.
    fs::create_symlink(sourceFbx_ / fbxFile, directory_.Path() / "Resources" / "fbx" / fbxFile);
}

std::set<std::string> ScratchRuntime::Files() const
{
    std::set<std::string> files;
    for (auto it = fs::recursive_directory_iterator(directory_.Path()); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == "Resources") {
            // Any entry named Resources, at any depth, is skipped and not entered, so the linked
            // data never shows up among the listed files.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.insert(fs::relative(it->path(), directory_.Path()).generic_string());
    }
    return files;
}

void GameHarness::SetUp()
{
    ApplicationHarness::SetUp();
    // The application takes ownership through scene.reset, so game is only a borrowed pointer and
    // is never deleted here.
    game = new KestrelScene;
    app->scene.reset(game);
    scene = nullptr;
}

void ForgetProcessWideState(Application* app)
{
    // Queued GPU work may still use the models, so the wait comes before the unloads; an app
    // without a queue or fence is not waited on.
    if (app != nullptr && app->commandQueue && app->fence) app->WaitForGpu(app->frameIndex);
    FBXModelManager* models = FBXModelManager::GetInstance();
    for (const wchar_t* name : kPlayModelUnloadOrder) models->UnloadModel(name);
    for (const wchar_t* name : kPlayAnimationUnloadOrder) models->UnloadAnimation(name);
    LightManager::GetInstance()->ambientLights.clear();
    LightManager::GetInstance()->directionalLights.clear();
    g_gameManager = nullptr;
    g_player = nullptr;
    ForgetReportedFileProblems();
}

void GameHarness::TearDown()
{
    // Done while app still exists, so the GPU wait is possible; the base TearDown ends it
    // afterwards.
    if (app) ForgetProcessWideState(app.get());
    ApplicationHarness::TearDown();
    // The scene was owned by the application, so the pointer is only dropped.
    game = nullptr;
}

void GameHarness::StopGame()
{
    ForgetProcessWideState(app.get());
    Stop();
    // A fresh scene is installed exactly as in SetUp, so StartGame can run again.
    game = new KestrelScene;
    app->scene.reset(game);
    scene = nullptr;
}

void GameHarness::StartGame()
{
    Start();
    ASSERT_EQ(game->state, 2);
}

void GameHarness::PressKey(WPARAM key)
{
    // A frame runs between the down and up messages, so the game sees the key held for one whole
    // frame.
    Application::WindowProc(window, WM_KEYDOWN, key, 0);
    NextFrame();
    Application::WindowProc(window, WM_KEYUP, key, 0);
    NextFrame();
}

void GameHarness::ClickLeft()
{
    Application::WindowProc(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    NextFrame();
    Application::WindowProc(window, WM_LBUTTONUP, 0, 0);
    NextFrame();
}

void GameHarness::Frames(int count)
{
    for (int i = 0; i < count; ++i) NextFrame();
}

void GameHarness::EnterPlayFromTitle()
{
    Frames(2);
    PressKey(VK_SPACE);
    ASSERT_EQ(game->state, 3);
}

void GameHarness::ClearRun(float timeLeft)
{
    // A negative countdown and five items, with time set so that the frame's step of kGameStep
    // leaves exactly timeLeft: ClearRun(12) stores 12 + kGameStep.
    g_gameManager->countdown = -0.01f;
    g_gameManager->time = timeLeft + kGameStep;
    g_gameManager->items = 5;
    NextFrame();
    ASSERT_EQ(game->state, 5);
}

void GameHarness::RunOutOfTime()
{
    g_gameManager->countdown = -0.01f;
    // Just below zero, so the next frame finds the time gone.
    g_gameManager->time = -0.001f;
    NextFrame();
    ASSERT_EQ(game->state, 4);
}

std::vector<std::wstring> GameHarness::PipelineNames(const PipelineGroup& group)
{
    std::vector<std::wstring> names;
    // For each pipeline in drawing order, the name map is searched by pointer; a pipeline held
    // under no name adds nothing.
    for (const RenderPipeline* pipeline : group.order) {
        for (const auto& [name, held] : group.pipelines) {
            if (held.get() == pipeline) names.push_back(name);
        }
    }
    return names;
}

}  // namespace testing_support
