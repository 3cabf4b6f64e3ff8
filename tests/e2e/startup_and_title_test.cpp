// The game from start-up to the title screen and out of it: what the start-up loading registers,
// with which settings, and how Space leaves the title.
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
#include "rendering/AmbientLight.h"
#include "rendering/DirectionalLight.h"
#include "rendering/EdgeDrawPipeline.h"
#include "rendering/GBufferResetCommand.h"
#include "rendering/LightManager.h"
#include "rendering/ShadowMapPipeline.h"
#include "rendering/SpriteRenderPipeline.h"
#include "rendering/StandardLightingPipeline.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;

// Adds nothing to GameHarness, which provides StartGame, frame stepping, input and the app and
// game pointers.
class StartupTest : public GameHarness {};

TEST_F(StartupTest, TitleIsCurrentWithTheSystemObjectsLiveAndTheTitleObjectWaiting)
{
    // Start-up ends on the title (2), with the current and requested states equal. The two system
    // objects are live, and the title object is owned by game->objects but still waits in the
    // pending list.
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

    // One frame moves the title object into the live list after the system objects, and the game
    // manager's state mirrors the scene's title state.
    NextFrame();
    ASSERT_EQ(app->gameObjects.size(), 3u);
    EXPECT_EQ(app->gameObjects.back(), title);
    EXPECT_TRUE(app->pendingGameObjects.empty());
    EXPECT_EQ(g_gameManager->state, 2);
}

TEST_F(StartupTest, RegistersPipelinesCollisionPairsSoundsAndLights)
{
    StartGame();

    // PipelineNames lists each group's pipelines in registration order, so each expected vector
    // also fixes the order.
    EXPECT_EQ(PipelineNames(*app->prePassPipelines),
              (std::vector<std::wstring>{L"GBuffReset", L"StaticShadowMap", L"SkeltalShadowMap"}));
    const std::vector<std::wstring> mainPass{L"Sprite",        L"AlphaSprite",    L"StaticFBX",    L"AnimationFBX",
                                             L"StaticLambert", L"SkeltalLambert", L"StaticPhong",  L"SkeltalPhong",
                                             L"StaticBlinn",   L"SkeltalBlinn",   L"StaticToon",   L"SkeltalToon"};
    EXPECT_EQ(PipelineNames(*app->mainPipelines), mainPass);
    EXPECT_EQ(PipelineNames(*app->postPassPipelines), (std::vector<std::wstring>{L"EdgeDraw"}));

    EXPECT_EQ(app->collisionManager->layers.size(), 7u);
    // The pairs are compared as an ordered vector, so both the pairing and its registration order
    // are checked.
    EXPECT_EQ(app->collisionManager->layerPairs,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {1, 3}, {4, 2}, {4, 0}, {0, 3}, {0, 6}}));

    EXPECT_EQ(app->soundManager->soundCount, 9);
    ASSERT_EQ(app->soundManager->sounds.size(), 9u);
    // Each id holds its file: the same wave data as reading that file directly.
    const wchar_t* const files[9] = {L"InGameBGM",    L"GameClearJingle", L"GameOverJingle",
                                     L"getHeartBell0", L"getHeartBell1",  L"getHeartBell2",
                                     L"getHeartBell3", L"getHeartBell4",  L"getHeartBell5"};
    // Each sound id is checked against its own file, read directly with LoadWAVAudioFromFile: same
    // byte count and same bytes. Id 0 is InGameBGM, id 1 is GameClearJingle, and so on down the
    // array.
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

    // Each texture must be registered and backed by a created resource; the name is narrowed to a
    // std::string for the failure message.
    for (const wchar_t* name : {L"HUDTexture", L"TitleTexture", L"ToneTexture", L"NormalBuffer"}) {
        const TextureEntry* texture = app->textureManager->Get(name);
        ASSERT_NE(texture, nullptr) << std::string(name, name + std::wcslen(name));
        EXPECT_NE(texture->texture, nullptr);
    }
    const TextureEntry* normals = app->textureManager->Get(L"NormalBuffer");
    // The NormalBuffer is sized to the 960 by 540 display.
    EXPECT_EQ(normals->width, 960.0f);
    EXPECT_EQ(normals->height, 540.0f);

    LightManager* lights = LightManager::GetInstance();
    ASSERT_NE(lights->GetAmbientLight(L"SCENE_AMBIENT"), nullptr);
    ASSERT_NE(lights->GetDirectionalLight(L"SCENE_DIRECTIONAL"), nullptr);
}

// Every pipeline the start-up loading registers, with the settings it gave it.
enum class Kind { GBufferReset, EdgeDraw, ShadowMap, Sprite, Lighting };
enum class Group { Pre, Main, Post };

// One expected pipeline. flag is read only for shadow-map and sprite rows, and flags and the three
// binders only for lighting rows. The binders default to RootParamNone, so rows that do not set
// them expect no binding.
struct PipelineSettings {
    Group group;
    const wchar_t* name;
    Kind kind;
    bool flag = false;   // shadow map: static; sprite: alpha blending
    uint32_t flags = 0;  // lighting: the flag word
    RootParamBinder bones = RootParamNone;
    RootParamBinder ambient = RootParamNone;
    RootParamBinder directional = RootParamNone;
};

// Each row is looked up by name, so the table's order does not matter. The count check below rules
// out pipelines missing from the table.
const std::vector<PipelineSettings> kStartupPipelines{
    {Group::Pre, L"GBuffReset", Kind::GBufferReset},
    {Group::Post, L"EdgeDraw", Kind::EdgeDraw},
    {Group::Pre, L"StaticShadowMap", Kind::ShadowMap, true},
    {Group::Pre, L"SkeltalShadowMap", Kind::ShadowMap, false},
    {Group::Main, L"Sprite", Kind::Sprite, false},
    {Group::Main, L"AlphaSprite", Kind::Sprite, true},
    {Group::Main, L"StaticFBX", Kind::Lighting, false, 0, RootParamNone, RootParamNone, RootParamNone},
    {Group::Main, L"AnimationFBX", Kind::Lighting, false, 1, RootParamBones, RootParamNone, RootParamNone},
    {Group::Main, L"StaticLambert", Kind::Lighting, false, 2, RootParamNone, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"SkeltalLambert", Kind::Lighting, false, 3, RootParamBones, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"StaticPhong", Kind::Lighting, false, 6, RootParamNone, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"SkeltalPhong", Kind::Lighting, false, 7, RootParamBones, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"StaticBlinn", Kind::Lighting, false, 10, RootParamNone, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"SkeltalBlinn", Kind::Lighting, false, 11, RootParamBones, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"StaticToon", Kind::Lighting, false, 0x10E, RootParamNone, RootParamAmbient, RootParamDirectional},
    {Group::Main, L"SkeltalToon", Kind::Lighting, false, 0x10F, RootParamBones, RootParamAmbient, RootParamDirectional},
};

TEST_F(StartupTest, EveryPipelineAndTheLightsHaveTheirStartUpSettings)
{
    StartGame();
    // The sum over all three groups must equal the table size; together with each row being found
    // by name, no extra pipeline is registered.
    size_t registered = 0;
    for (PipelineGroup* group : {app->prePassPipelines.get(), app->mainPipelines.get(), app->postPassPipelines.get()})
        registered += group->pipelines.size();
    EXPECT_EQ(registered, kStartupPipelines.size());

    for (const PipelineSettings& row : kStartupPipelines) {
        // Copies each wchar_t into a char, which keeps these ASCII names readable in the trace.
        SCOPED_TRACE(std::string(row.name, row.name + std::wcslen(row.name)));
        // Picks the group the row says the pipeline belongs to. A pipeline registered in another
        // group fails the lookup.
        PipelineGroup& group = row.group == Group::Pre    ? *app->prePassPipelines
                               : row.group == Group::Main ? *app->mainPipelines
                                                          : *app->postPassPipelines;
        RenderPipeline* pipeline = group.Get(row.name);
        ASSERT_NE(pipeline, nullptr);
        // Each case first checks the concrete class with dynamic_cast. An ASSERT failure inside a
        // case ends the test, so the settings are only read from the right class.
        switch (row.kind) {
        case Kind::GBufferReset:
            EXPECT_NE(dynamic_cast<GBufferResetCommand*>(pipeline), nullptr);
            break;
        case Kind::EdgeDraw:
            EXPECT_NE(dynamic_cast<EdgeDrawPipeline*>(pipeline), nullptr);
            break;
        case Kind::ShadowMap: {
            auto* shadow = dynamic_cast<ShadowMapPipeline*>(pipeline);
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->isStatic, row.flag);
            break;
        }
        case Kind::Sprite: {
            auto* sprite = dynamic_cast<SpriteRenderPipeline*>(pipeline);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->alphaBlend, row.flag);
            break;
        }
        case Kind::Lighting: {
            auto* lighting = dynamic_cast<StandardLightingPipeline*>(pipeline);
            ASSERT_NE(lighting, nullptr);
            EXPECT_EQ(lighting->flags, row.flags);
            EXPECT_EQ(lighting->boneBinder, row.bones);
            EXPECT_EQ(lighting->ambientBinder, row.ambient);
            EXPECT_EQ(lighting->directionalBinder, row.directional);
            break;
        }
        }
    }

    LightManager* lights = LightManager::GetInstance();
    // Exactly one ambient and one directional light are registered, and they are the ones named
    // below.
    EXPECT_EQ(lights->ambientLights.size(), 1u);
    EXPECT_EQ(lights->directionalLights.size(), 1u);
    const AmbientLight* ambient = lights->GetAmbientLight(L"SCENE_AMBIENT");
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->ambientColor.x, 0.4f);
    EXPECT_EQ(ambient->ambientColor.y, 0.4f);
    EXPECT_EQ(ambient->ambientColor.z, 0.4f);
    const DirectionalLight* directional = lights->GetDirectionalLight(L"SCENE_DIRECTIONAL");
    ASSERT_NE(directional, nullptr);
    EXPECT_EQ(directional->lightColor.x, 0.5f);
    EXPECT_EQ(directional->lightColor.y, 0.5f);
    EXPECT_EQ(directional->lightColor.z, 0.5f);
    EXPECT_EQ(directional->lightDirection.x, -0.57f);
    EXPECT_EQ(directional->lightDirection.y, -0.57f);
    EXPECT_EQ(directional->lightDirection.z, 0.57f);
}

TEST_F(StartupTest, SpaceOnTheTitleRequestsPlayOneFrameLaterAndClicksDoNothing)
{
    StartGame();
    // Two frames make the title object live and updated before its fields are read.
    Frames(2);
    GameObject* title = game->objects.front().get();
    auto* menu = dynamic_cast<TitleSceneSample*>(title->components.front());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->nextState, 3);

    // A left click and a right press and release neither start leaving nor request a state change.
    ClickLeft();
    Application::WindowProc(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    NextFrame();
    Application::WindowProc(window, WM_RBUTTONUP, 0, 0);
    Frames(2);
    EXPECT_EQ(menu->leaving, 0);
    EXPECT_EQ(game->requestedState, 2);

    // The key messages are sent straight through WindowProc, not with PressKey, so frames can run
    // between the press and the release.
    Application::WindowProc(window, WM_KEYDOWN, VK_SPACE, 0);
    NextFrame();  // frame N: the flag only
    EXPECT_EQ(menu->leaving, 1);
    EXPECT_EQ(game->requestedState, 2);
    EXPECT_EQ(game->state, 2);
    Application::WindowProc(window, WM_KEYUP, VK_SPACE, 0);
    // Frame N + 1 requests the play screen and ends by building it.
    NextFrame();
    // The request and the change land in the same frame. The game manager follows to 3, and the
    // title's camera registration is gone.
    EXPECT_EQ(game->requestedState, 3);
    EXPECT_EQ(game->state, 3);
    EXPECT_EQ(g_gameManager->state, 3);
    EXPECT_EQ(game->GetCamera(L"TitleCamera"), nullptr);
}

}  // namespace
