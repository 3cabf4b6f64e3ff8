// The game from start-up to the title screen and out of it: what the start-up loading registers,
// where the title's background and banner land on the presented image, and how Space leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/CollisionManager.h"
#include "engine/GameObject.h"
#include "engine/PipelineGroup.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/TitleSceneSample.h"
#include "platform/testing/graphics_seams.h"
#include "rendering/LightManager.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::Rgba;
namespace seams = platform::testing;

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
    std::vector<std::wstring> mainPass{L"Sprite", L"AlphaSprite"};
#if __has_include("rendering/StandardLightingPipeline.h")
    for (const wchar_t* name : {L"StaticFBX", L"AnimationFBX", L"StaticLambert", L"SkeltalLambert", L"StaticPhong",
                                L"SkeltalPhong", L"StaticBlinn", L"SkeltalBlinn", L"StaticToon", L"SkeltalToon"})
        mainPass.push_back(name);
#endif
    EXPECT_EQ(PipelineNames(*app->mainPipelines), mainPass);
    EXPECT_EQ(PipelineNames(*app->postPassPipelines), (std::vector<std::wstring>{L"EdgeDraw"}));

    EXPECT_EQ(app->collisionManager->layers.size(), 7u);
    EXPECT_EQ(app->collisionManager->layerPairs,
              (std::vector<std::pair<int32_t, int32_t>>{{1, 5}, {1, 3}, {4, 2}, {4, 0}, {0, 3}, {0, 6}}));

    EXPECT_EQ(app->soundManager->soundCount, 9);
    ASSERT_EQ(app->soundManager->sounds.size(), 9u);
    for (size_t id = 0; id < 9; ++id) {
        EXPECT_NE(app->soundManager->sounds[id]->fileBytes, nullptr) << "sound " << id << " was not read";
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

// Every colour channel within a step or two of the expected one: the shaders' arithmetic rounds.
::testing::AssertionResult Near(const Rgba& actual, const Rgba& expected, int tolerance = 2)
{
    const auto off = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure() << "(" << int{actual.r} << ", " << int{actual.g} << ", " << int{actual.b}
                                             << ") is not near (" << int{expected.r} << ", " << int{expected.g} << ", "
                                             << int{expected.b} << ")";
    }
    return ::testing::AssertionSuccess();
}

class TitleImageTest : public GameHarness {
protected:
    // Texel of "TitleTexture" as the GPU holds it.
    Rgba Texel(UINT x, UINT y)
    {
        if (texels_.Empty()) texels_ = seams::ReadTexture(app->textureManager->Get(L"TitleTexture")->texture.Get());
        const uint32_t packed = texels_.At(x, y);
        return Rgba{static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16),
                    static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
    }
    seams::Pixels texels_;
};

TEST_F(TitleImageTest, BackgroundIsHalfTheCornerTexelAndTheBannerShowsItsBandCentred)
{
    StartGame();
    Frames(2);  // the title object joins in the first frame and draws from the second

    const Rgba corner = Texel(0, 0);
    ASSERT_EQ(corner.a, 255);
    const Rgba background{static_cast<uint8_t>(corner.r / 2), static_cast<uint8_t>(corner.g / 2),
                          static_cast<uint8_t>(corner.b / 2), 255};
    // Above and below the banner (screen rows 199 to 341), away from the prompt text.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {950, 20}, {480, 150}, {20, 530}, {900, 360}}) {
        EXPECT_TRUE(Near(PresentedPixel(x, y), background)) << "at " << x << ", " << y;
    }

    // The banner is the texture's rows 74 to 216 at one texel per pixel, its top at screen row
    // 198.5; screen row 270 shows texture row 145 or 146. Find columns where that neighbourhood
    // is one opaque colour, and columns where it is clear.
    int opaqueChecked = 0;
    int clearChecked = 0;
    for (UINT x = 2; x < 958 && (opaqueChecked < 8 || clearChecked < 8); x += 7) {
        const Rgba texel = Texel(x, 145);
        bool uniform = true;
        for (UINT dy = 143; dy <= 148; ++dy) {
            for (UINT dx = x - 1; dx <= x + 1; ++dx) uniform = uniform && Texel(dx, dy) == texel;
        }
        if (!uniform) continue;
        if (texel.a == 255 && opaqueChecked < 8) {
            EXPECT_TRUE(Near(PresentedPixel(static_cast<int>(x), 270), texel)) << "banner column " << x;
            ++opaqueChecked;
        } else if (texel.a == 0 && clearChecked < 8) {
            EXPECT_TRUE(Near(PresentedPixel(static_cast<int>(x), 270), background)) << "clear banner column " << x;
            ++clearChecked;
        }
    }
    EXPECT_EQ(opaqueChecked, 8) << "the title band has too few opaque areas to check";
    EXPECT_EQ(clearChecked, 8) << "the title band has too few clear areas to check";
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
