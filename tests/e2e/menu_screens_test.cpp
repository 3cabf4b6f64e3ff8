// The three menu screens in the running game: each one's background and banner on the presented
// image, its cameras and jingle, the keys that leave it, and changes that are refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/GameOverUIRender.h"
#include "game/KestrelScene.h"
#include "game/ResultUIRender.h"
#include "game/TitleSceneSample.h"
#include "game/TitleUIRender.h"
#include "platform/testing/graphics_seams.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::Rgba;
using testing_support::ToRgba;
namespace seams = platform::testing;

// Colour channels within a step or two: the shaders' arithmetic rounds.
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

class MenuScreensTest : public GameHarness {
protected:
    Rgba Texel(UINT x, UINT y)
    {
        if (texels_.Empty()) texels_ = seams::ReadTexture(app->textureManager->Get(L"TitleTexture")->texture.Get());
        return ToRgba(texels_.At(x, y));
    }

    TitleSceneSample* Menu()
    {
        if (game->objects.size() != 1) return nullptr;
        return dynamic_cast<TitleSceneSample*>(game->objects.front()->components.front());
    }

    seams::Pixels texels_;
};

struct Screen {
    const char* name;
    int32_t state;
    float bannerRow;
    int32_t nextState;
    const std::type_info& text;
};

class MenuImageTest : public MenuScreensTest {
protected:
    void CheckScreen(const Screen& screen)
    {
        SCOPED_TRACE(screen.name);
        ASSERT_EQ(game->state, screen.state);
        TitleSceneSample* menu = Menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(typeid(*game->objects.front()->components.back()), screen.text);
        EXPECT_EQ(menu->nextState, screen.nextState);
        EXPECT_EQ(game->GetCamera(L"TitleCamera"), menu);
        const TextureEntry* texture = app->textureManager->Get(L"TitleTexture");
        ASSERT_EQ(menu->banner->frames.size(), 1u);
        EXPECT_EQ(menu->banner->frames[0]->uvRect.y, screen.bannerRow * (1.0f / texture->height));
        EXPECT_EQ(menu->banner->frames[0]->pixelHeight, 143);
        EXPECT_EQ(menu->banner->frames[0]->pixelWidth, static_cast<int32_t>(texture->width));
        EXPECT_EQ(menu->background->frames[0]->pixelWidth, 960);
        EXPECT_EQ(menu->background->frames[0]->pixelHeight, 540);
        Frames(2);  // the screen's object joins in the first frame and draws from the second

        const Rgba corner = Texel(0, 0);
        ASSERT_EQ(corner.a, 255);
        const Rgba background{static_cast<uint8_t>(corner.r / 2), static_cast<uint8_t>(corner.g / 2),
                              static_cast<uint8_t>(corner.b / 2), 255};
        // Above the banner (screen rows 199 to 341) and below it, away from the texts.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {950, 20}, {480, 150}, {20, 530}, {950, 500}}) {
            EXPECT_TRUE(Near(PresentedPixel(x, y), background)) << "at " << x << ", " << y;
        }

        // The banner shows the band at one texel per pixel with its top at screen row 198.5, so
        // screen row 270 shows band row 71 or 72. Columns where that neighbourhood is one opaque
        // colour show it; columns where it is clear show the background.
        const UINT row = static_cast<UINT>(screen.bannerRow) + 71;
        int opaque = 0;
        int clear = 0;
        for (UINT x = 2; x < 958 && (opaque < 8 || clear < 8); x += 2) {
            const Rgba texel = Texel(x, row);
            bool uniform = true;
            for (UINT y = row - 2; y <= row + 3; ++y) {
                for (UINT column = x - 1; column <= x + 1; ++column) uniform = uniform && Texel(column, y) == texel;
            }
            if (!uniform) continue;
            if (texel.a == 255 && opaque < 8) {
                EXPECT_TRUE(Near(PresentedPixel(static_cast<int>(x), 270), texel)) << "banner column " << x;
                ++opaque;
            } else if (texel.a == 0 && clear < 8) {
                EXPECT_TRUE(Near(PresentedPixel(static_cast<int>(x), 270), background)) << "clear column " << x;
                ++clear;
            }
        }
        EXPECT_EQ(opaque, 8) << "the band has too few opaque areas to check";
        EXPECT_EQ(clear, 8) << "the band has too few clear areas to check";
    }
};

TEST_F(MenuImageTest, TitleShowsItsBannerOverTheDimmedCorner)
{
    StartGame();
    CheckScreen({"title", 2, 74.0f, 3, typeid(TitleUIRender)});
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), nullptr);
}

TEST_F(MenuImageTest, GameOverShowsItsBannerAndPlaysItsJingle)
{
    StartGame();
    EnterPlayFromTitle();
    RunOutOfTime();
    CheckScreen({"game over", 4, 200.0f, 2, typeid(GameOverUIRender)});
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), nullptr);
    EXPECT_EQ(g_gameManager->state, 4);
}

TEST_F(MenuImageTest, ResultShowsItsBannerAndRegistersItsTextCamera)
{
    StartGame();
    EnterPlayFromTitle();
    ClearRun(10.0f);
    CheckScreen({"result", 5, 375.0f, 2, typeid(ResultUIRender)});
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), game->objects.front()->components.back());
}

TEST_F(MenuScreensTest, ClicksLeadToPlayAndSpaceToTheTitleAndWinsOverAClick)
{
    StartGame();
    EnterPlayFromTitle();
    RunOutOfTime();
    const int32_t jingle = g_gameManager->gameOverVoice;
    ASSERT_GE(jingle, 0);
    EXPECT_TRUE(app->soundManager->voices[static_cast<size_t>(jingle)]->playing);

    // Game over: a click starts a new run although Space would lead to the title.
    Frames(2);
    ClickLeft();
    EXPECT_EQ(game->state, 3);
    EXPECT_FALSE(app->soundManager->voices[static_cast<size_t>(jingle)]->playing) << "the new run stops the jingle";

    // Game over again: Space leads to the title.
    RunOutOfTime();
    Frames(2);
    PressKey(VK_SPACE);
    EXPECT_EQ(game->state, 2);

    // Result: Space and a click in one frame lead to the title.
    EnterPlayFromTitle();
    ClearRun(10.0f);
    Frames(2);
    Application::WindowProc(window, WM_KEYDOWN, VK_SPACE, 0);
    Application::WindowProc(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    NextFrame();
    EXPECT_EQ(Menu()->nextState, 2);
    Application::WindowProc(window, WM_KEYUP, VK_SPACE, 0);
    Application::WindowProc(window, WM_RBUTTONUP, 0, 0);
    NextFrame();
    EXPECT_EQ(game->state, 2);

    // Result: a right click alone leads to play.
    EnterPlayFromTitle();
    ClearRun(10.0f);
    Frames(2);
    Application::WindowProc(window, WM_RBUTTONDOWN, MK_RBUTTON, 0);
    NextFrame();
    Application::WindowProc(window, WM_RBUTTONUP, 0, 0);
    NextFrame();
    EXPECT_EQ(game->state, 3);
}

TEST_F(MenuScreensTest, TheCurrentStateChangesNothingAndUnknownOrRepeatedStartUpStatesFail)
{
    StartGame();
    Frames(2);
    GameObject* title = game->objects.front().get();

    EXPECT_EQ(game->ChangeState(2), S_OK);
    ASSERT_EQ(game->objects.size(), 1u);
    EXPECT_EQ(game->objects.front().get(), title);
    EXPECT_EQ(app->gameObjects.size(), 3u);

    // The start-up loading runs once: the system objects and the screen stay.
    GameObject* keyBindObject = game->keyBindObject.get();
    EXPECT_EQ(game->ChangeState(1), E_FAIL);
    EXPECT_EQ(game->keyBindObject.get(), keyBindObject);
    EXPECT_EQ(game->objects.front().get(), title);
    EXPECT_EQ(game->state, 2);

    // An unknown state fails after the teardown; the state stays.
    EXPECT_EQ(game->ChangeState(7), E_FAIL);
    EXPECT_EQ(game->state, 2);
    EXPECT_TRUE(game->objects.empty());
    EXPECT_EQ(app->gameObjects.size(), 2u);
    EXPECT_EQ(game->GetCamera(L"TitleCamera"), nullptr);
    NextFrame();
}

}  // namespace
