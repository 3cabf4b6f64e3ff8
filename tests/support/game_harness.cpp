#include "support/game_harness.h"

#include <gtest/gtest.h>

#include "engine/PipelineGroup.h"
#include "game/GameGlobals.h"
#include "game/KestrelScene.h"
#include "game/PlayAssets.h"
#include "models/FBXModelManager.h"
#include "rendering/LightManager.h"

namespace testing_support {

void GameHarness::SetUp()
{
    ApplicationHarness::SetUp();
    game = new KestrelScene;
    app->scene.reset(game);
    scene = nullptr;
}

void GameHarness::TearDown()
{
    // The process-wide stores outlive the application: what this game put there goes with it, so
    // the next test starts as a new process would.
    if (app && app->commandQueue && app->fence) app->WaitForGpu(app->frameIndex);
    FBXModelManager* models = FBXModelManager::GetInstance();
    for (const wchar_t* name : kPlayModelUnloadOrder) models->UnloadModel(name);
    for (const wchar_t* name : kPlayAnimationUnloadOrder) models->UnloadAnimation(name);
    ApplicationHarness::TearDown();
    LightManager::GetInstance()->ambientLights.clear();
    LightManager::GetInstance()->directionalLights.clear();
    g_gameManager = nullptr;
    g_player = nullptr;
    game = nullptr;
}

void GameHarness::StartGame()
{
    Start();
    ASSERT_EQ(game->state, 2);
}

void GameHarness::PressKey(WPARAM key)
{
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

std::vector<std::wstring> GameHarness::PipelineNames(const PipelineGroup& group)
{
    std::vector<std::wstring> names;
    for (const GraphicsPipeLineObjectBase* pipeline : group.order) {
        for (const auto& [name, held] : group.pipelines) {
            if (held.get() == pipeline) names.push_back(name);
        }
    }
    return names;
}

}  // namespace testing_support
