// The screens' texts in the running game: the title prompt drawn through the title's camera (its
// glyphs name a camera that screen never registers), and the result screen's times and its
// "Score Update!" blinking on the presented image.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "game/KestrelScene.h"
#include "game/KestrelUIRender.h"
#include "game/ResultUIRender.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::Rgba;

// The glyphs are white to pale blue; the menus' dimmed background is far darker.
bool Bright(Rgba colour) { return colour.r > 200 && colour.g > 200 && colour.b > 200; }

template <class Text>
Text* ScreenText(KestrelScene& game)
{
    for (const auto& object : game.objects) {
        for (GameComponent* component : object->components) {
            if (auto* text = dynamic_cast<Text*>(component)) return text;
        }
    }
    return nullptr;
}

class ScreenTextsTest : public GameHarness {};

TEST_F(ScreenTextsTest, TheTitlePromptIsDrawnThroughTheTitleCamera)
{
    StartGame();
    Frames(2);
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), nullptr);
    // "P" of "Press:Space Key", centred 160 pixels left of and 180 below the centre: its top bar
    // and its stem. The ":" leaves a gap.
    EXPECT_TRUE(Bright(PresentedPixel(316, 441))) << testing::PrintToString(PresentedPixel(316, 441));
    EXPECT_TRUE(Bright(PresentedPixel(313, 450))) << testing::PrintToString(PresentedPixel(313, 450));
    EXPECT_FALSE(Bright(PresentedPixel(440, 450))) << testing::PrintToString(PresentedPixel(440, 450));
}

TEST_F(ScreenTextsTest, TheResultShowsItsTimesAndBlinksScoreUpdate)
{
    StartGame();
    EnterPlayFromTitle();
    EXPECT_NE(ScreenText<KestrelUIRender>(*game), nullptr);
    ClearRun(12.5f);
    Frames(2);
    ResultUIRender* result = ScreenText<ResultUIRender>(*game);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), result);
    EXPECT_EQ(result->blinkCounter, 1);
    EXPECT_STREQ(result->timeText, "Time [12.500]");
    EXPECT_STREQ(result->bestText, "Best Time <12.500>");
    // The top bar of the "S" of "Score Update!", 18 pixels high, centred at (180, -110).
    EXPECT_TRUE(Bright(PresentedPixel(660, 373))) << testing::PrintToString(PresentedPixel(660, 373));
    Frames(60);
    EXPECT_EQ(result->blinkCounter, 61);
    EXPECT_FALSE(Bright(PresentedPixel(660, 373))) << testing::PrintToString(PresentedPixel(660, 373));
    Frames(60);
    EXPECT_TRUE(Bright(PresentedPixel(660, 373))) << testing::PrintToString(PresentedPixel(660, 373));
}

}  // namespace
