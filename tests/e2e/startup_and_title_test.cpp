// The game from start-up to the title screen and out of it: what the start-up loading registers
// and how Space leaves the title.
#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "engine/CollisionManager.h"
#include "engine/GameObject.h"
#include "engine/PipelineGroup.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"
#include "engine/WAVFileReader.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/TitleSceneSample.h"
#include "rendering/LightManager.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

class StartupTest : public GameHarness {};

TEST_F(StartupTest, TitleIsCurrentWithTheSystemObjectsLiveAndTheTitleObjectWaiting)
{
    StartGame();
    EXPECT_EQ(game->state, 2);
    EXPECT_EQ(game->requestedState, 2);
    ASSERT_EQ(app->gameObjects.size(), 2u);
    EXPECT_EQ(app->gameObjects.front(), game->keyBindObject.get());
    EXPECT_EQ(app->gameObjects.back(), game->gameManagerObject.get());
    EXPECT_EQ(g_gameManager, game->gameManager);
    ASSERT_EQ(app->pendingGameObjects.size(), 1u);
    GameObject* title = app->pendingGameObjects.front();
    ASSERT_EQ(game->objects.size(), 1u);
    EXPECT_EQ(game->objects.front().get(), title);
    EXPECT_NE(game->GetCamera(L"TitleCamera"), nullptr);
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), nullptr);

    NextFrame();
    ASSERT_EQ(app->gameObjects.size(), 3u);
    EXPECT_EQ(app->gameObjects.back(), title);
    EXPECT_TRUE(app->pendingGameObjects.empty());
    EXPECT_EQ(g_gameManager->state, 2);
}

TEST_F(StartupTest, RegistersPipelinesCollisionPairsSoundsAndLights)
{
    StartGame();

    EXPECT_EQ(PipelineNames(*app->prePassPipelines),
              (std::vector<std::wstring>{L"GBuffReset", L"StaticShadowMap", L"SkeltalShadowMap"}));
    const std::vector<std::wstring> mainPass{L"Sprite",        L"AlphaSprite",    L"StaticFBX",    L"AnimationFBX",
                                             L"StaticLambert", L"SkeltalLambert", L"StaticPhong",  L"SkeltalPhong",
                                             L"StaticBlinn",   L"SkeltalBlinn",   L"StaticToon",   L"SkeltalToon"};
    EXPECT_EQ(PipelineNames(*app->mainPipelines), mainPass);
    EXPECT_EQ(PipelineNames(*app->postPassPipelines), (std::vector<std::wstring>{L"EdgeDraw"}));

    EXPECT_EQ(app->collisionManager->layers.size(), 7u);
    EXPECT_EQ(app->collisionManager->layerPairs,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {1, 3}, {4, 2}, {4, 0}, {0, 3}, {0, 6}}));

    EXPECT_EQ(app->soundManager->soundCount, 9);
    ASSERT_EQ(app->soundManager->sounds.size(), 9u);
    // Each id holds its file: the same wave data as reading that file directly.
    const wchar_t* const files[9] = {L"InGameBGM",    L"GameClearJingle", L"GameOverJingle",
                                     L"getHeartBell0", L"getHeartBell1",  L"getHeartBell2",
                                     L"getHeartBell3", L"getHeartBell4",  L"getHeartBell5"};
    for (size_t id = 0; id < 9; ++id) {
        SCOPED_TRACE(id);
        const std::wstring path = std::wstring(L"./Resources/sounds/") + files[id] + L".wav";
        std::unique_ptr<uint8_t[]> bytes;
        WaveInfo expected{};
        ASSERT_EQ(LoadWAVAudioFromFile(path.c_str(), bytes, expected), S_OK);
        const WaveInfo& loaded = app->soundManager->sounds[id]->waveInfo;
        ASSERT_NE(loaded.audioData, nullptr);
        ASSERT_EQ(loaded.audioBytes, expected.audioBytes);
        EXPECT_EQ(std::memcmp(loaded.audioData, expected.audioData, expected.audioBytes), 0);
    }

    for (const wchar_t* name : {L"HUDTexture", L"TitleTexture", L"ToneTexture", L"NormalBuffer"}) {
        const TextureEntry* texture = app->textureManager->Get(name);
        ASSERT_NE(texture, nullptr) << std::string(name, name + std::wcslen(name));
        EXPECT_NE(texture->texture, nullptr);
    }
    const TextureEntry* normals = app->textureManager->Get(L"NormalBuffer");
    EXPECT_EQ(normals->width, 960.0f);
    EXPECT_EQ(normals->height, 540.0f);

    LightManager* lights = LightManager::GetInstance();
    ASSERT_NE(lights->GetAmbientLight(L"SCENE_AMBIENT"), nullptr);
    ASSERT_NE(lights->GetDirectionalLight(L"SCENE_DIRECTIONAL"), nullptr);
}

TEST_F(StartupTest, SpaceOnTheTitleRequestsPlayOneFrameLaterAndClicksDoNothing)
{
    StartGame();
    Frames(2);
    GameObject* title = game->objects.front().get();
    auto* menu = dynamic_cast<TitleSceneSample*>(title->components.front());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->nextState, 3);

    ClickLeft();
    Application::WindowProc(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    NextFrame();
    Application::WindowProc(window, WM_RBUTTONUP, 0, 0);
    Frames(2);
    EXPECT_EQ(menu->leaving, 0);
    EXPECT_EQ(game->requestedState, 2);

    Application::WindowProc(window, WM_KEYDOWN, VK_SPACE, 0);
    NextFrame();  // frame N: the flag only
    EXPECT_EQ(menu->leaving, 1);
    EXPECT_EQ(game->requestedState, 2);
    EXPECT_EQ(game->state, 2);
    Application::WindowProc(window, WM_KEYUP, VK_SPACE, 0);
    // Frame N + 1 requests the play screen and ends by building it.
    NextFrame();
    EXPECT_EQ(game->requestedState, 3);
    EXPECT_EQ(game->state, 3);
    EXPECT_EQ(g_gameManager->state, 3);
    EXPECT_EQ(game->GetCamera(L"TitleCamera"), nullptr);
}

}  // namespace
