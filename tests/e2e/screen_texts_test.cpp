// The screens' texts in the running game: the title prompt drawn through the title's camera (its
// glyphs name a camera that screen never registers), and the result screen's times and its
// "Score Update!" blinking on the presented image, and the debug window's place on a first start,
// clear of the play screen's texts.
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <fstream>

#include "engine/GameObject.h"
#include "game/KestrelScene.h"
#include "game/KestrelUIRender.h"
#include "game/ResultUIRender.h"
#include "platform/testing/graphics_seams.h"
#include "support/case_name.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::Rgba;
using testing_support::ScratchRuntime;
using testing_support::ToRgba;
namespace seams = platform::testing;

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

// A rectangle of the presented image, in pixels: left, top, right, bottom (exclusive).
struct PixelRect {
    float left, top, right, bottom;
    bool Overlaps(const PixelRect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool Contains(const PixelRect& other) const
    {
        return left <= other.left && other.right <= right && top <= other.top && other.bottom <= bottom;
    }
};

// Where the play screen's texts are drawn: each from the left edge of its first glyph to the right
// edge of its last possible one, over the glyph height.
const PixelRect kItemLine{18, 18, 18 + 11 * 24, 42};     // "Item %d / 5"
const PixelRect kTimeLine{18, 78, 18 + 11 * 24, 102};    // "Time %.3f"
const PixelRect kCountdownLine{356, 246, 356 + 6 * 48, 294};  // "  3" to "Start!"

// The glyphs of "Time:30", which the time line shows during the countdown, as bright pixels in
// each glyph's cell; the ":" leaves a gap.
std::vector<int> TimeLineGlyphs(const seams::Pixels& image)
{
    std::vector<int> glyphs;
    for (int k : {0, 1, 2, 3, 5, 6}) {
        int bright = 0;
        for (int y = 78; y < 102; ++y) {
            for (int x = 18 + 24 * k; x < 42 + 24 * k; ++x) {
                bright += Bright(ToRgba(image.At(static_cast<UINT>(x), static_cast<UINT>(y)))) ? 1 : 0;
            }
        }
        glyphs.push_back(bright);
    }
    return glyphs;
}

class DebugWindowPlaceTest : public GameHarness {};

// On a first start (no layout file) the debug window opens clear of the play screen's texts, and
// the time line is seen whole.
TEST_F(DebugWindowPlaceTest, OnAFirstStartTheWindowLeavesThePlayTextsVisible)
{
    ScratchRuntime runtime;
    StartGame();
    EnterPlayFromTitle();
    Frames(4);
    const ImGuiWindow* window = ImGui::FindWindowByName("Window");
    ASSERT_NE(window, nullptr);
    const PixelRect place{window->Pos.x, window->Pos.y, window->Pos.x + window->Size.x, window->Pos.y + window->Size.y};
    // On the display, and over none of the texts.
    EXPECT_TRUE((PixelRect{0, 0, 960, 540}.Contains(place)));
    for (const PixelRect& text : {kItemLine, kTimeLine, kCountdownLine}) {
        EXPECT_FALSE(place.Overlaps(text)) << "window at " << place.left << ", " << place.top << " to " << place.right
                                           << ", " << place.bottom;
    }
    const std::vector<int> glyphs = TimeLineGlyphs(seams::ReadLastPresentedImage(app->swapChain.Get()));
    for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_GE(glyphs[i], 40) << "glyph " << i;
}

// A position saved in the layout file wins over the first-use place.
TEST_F(DebugWindowPlaceTest, ASavedPositionWins)
{
    ScratchRuntime runtime;
    std::ofstream(runtime.Path() / "imgui.ini") << "[Window][Window]\nPos=60,60\nSize=150,80\nCollapsed=0\n\n";
    StartGame();
    EnterPlayFromTitle();
    Frames(2);
    const ImGuiWindow* window = ImGui::FindWindowByName("Window");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Pos.x, 60.0f);
    EXPECT_EQ(window->Pos.y, 60.0f);
}

}  // namespace
