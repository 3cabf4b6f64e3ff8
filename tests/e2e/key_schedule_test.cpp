// The key schedule that the test of the real executable plays with real key events (one key held
// for a number of frames per line of tests/e2e/clear_run.keys), checked here on the headless game:
// played frame-exact from the end of the countdown, as the real run plays it by the game's clock
// read off the screen, it collects five hearts and reaches the result; and it still does with
// every leg a little longer or shorter, as when a stalled machine lets a key event come a frame
// or two early or late.
//
// With LARKDASH_WRITE_KEYS=<file> set, the schedule is made afresh instead and written there: the
// hearts on the route the whole-game test plans, each reached by a leg along z to its row, then a
// leg along x through it and a little past, so that only the row has to be met closely.
#include <gtest/gtest.h>

#include <DirectXMath.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "game/LarkPlayer.h"
#include "game/PlayAssets.h"
#include "support/game_harness.h"

namespace {

using DirectX::XMFLOAT3;
using testing_support::GameHarness;

struct Leg {
    char key;    // w, a, s or d
    int frames;  // held for this many frames, then let go as the next leg's key goes down
};

// The hearts in the order the whole-game test's planner finds shortest.
constexpr size_t kRoute[] = {0, 3, 2, 5, 6};
// How far an x leg goes past its heart: a leg cut short still passes through the heart.
constexpr float kOvershoot = 1.0f;
// Frames of standing still between the end of the countdown and the first leg: the real run
// sends its first key as the clock shows this frame.
constexpr int kIdleFrames = 30;

std::string KeysFile()
{
    const char* source = std::getenv("LARKDASH_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/e2e/clear_run.keys";
}

std::vector<Leg> ReadLegs(const std::string& path)
{
    std::vector<Leg> legs;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Leg leg{};
        if (std::sscanf(line.c_str(), " %c %d", &leg.key, &leg.frames) == 2) legs.push_back(leg);
    }
    return legs;
}

WPARAM VirtualKey(char key) { return static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(key))); }

class KeyScheduleTest : public GameHarness {
protected:
    XMFLOAT3 PlayerPosition() const { return g_player->owner->characterData->position; }

    // From the title: into play, to the end of the countdown (cut short: the player has landed
    // and stands still through it either way), and the idle frames after it.
    void ReachTheStart()
    {
        StartGame();
        EnterPlayFromTitle();
        Frames(3);
        g_gameManager->countdown = 0.5f * kGameStep;
        while (g_gameManager->countdown > 0.0f) NextFrame();
        Frames(kIdleFrames);
    }

    // Plays the legs; returns the hearts counted when the game left play, or when the legs ran out.
    int PlayLegs(const std::vector<Leg>& legs)
    {
        WPARAM held = 0;
        for (const Leg& leg : legs) {
            if (held != 0) Application::WindowProc(window, WM_KEYUP, held, 0);
            held = VirtualKey(leg.key);
            Application::WindowProc(window, WM_KEYDOWN, held, 0);
            for (int frame = 0; frame < leg.frames; ++frame) {
                const int items = g_gameManager->items;
                NextFrame();
                if (game->state != 3) return items;
            }
        }
        if (held != 0) Application::WindowProc(window, WM_KEYUP, held, 0);
        const int items = g_gameManager->items;
        NextFrame();
        return game->state == 5 ? 5 : items;
    }

    // Walks one axis-aligned leg: the key stays down while another step gets closer to the goal.
    Leg WalkLeg(bool alongZ, float goal)
    {
        const float now = alongZ ? PlayerPosition().z : PlayerPosition().x;
        const char key = alongZ ? (goal > now ? 'w' : 's') : (goal > now ? 'd' : 'a');
        Leg leg{key, 0};
        Application::WindowProc(window, WM_KEYDOWN, VirtualKey(key), 0);
        for (;;) {
            const float here = alongZ ? PlayerPosition().z : PlayerPosition().x;
            const float step = 0.05f + g_player->speedBonus;
            if (std::abs(goal - here) <= 0.5f * step || game->state != 3) break;
            NextFrame();
            ++leg.frames;
        }
        Application::WindowProc(window, WM_KEYUP, VirtualKey(key), 0);
        return leg;
    }
};

TEST_F(KeyScheduleTest, ClearsARunFrameExactAndWithEveryLegAFewFramesOff)
{
#ifdef LARKDASH_SANITIZED_BUILD
    GTEST_SKIP() << "five runs of software-rendered play frames take too long in the sanitizer build";
#endif
    if (const char* out = std::getenv("LARKDASH_WRITE_KEYS")) {
        ReachTheStart();
        std::vector<Leg> legs;
        for (size_t heart : kRoute) {
            const XMFLOAT3& p = kHeartTable[heart].position;
            // Walking along x, the flying camera trails the player by a frame and looks a little
            // sideways, which bends the walk toward -z by about step / 2 per unit walked: start
            // the x leg that much beyond the heart's row.
            const float step = 0.05f + g_player->speedBonus;
            legs.push_back(WalkLeg(true, p.z + std::abs(p.x - PlayerPosition().x) * step * 0.5f));
            const float side = p.x > PlayerPosition().x ? 1.0f : -1.0f;
            legs.push_back(WalkLeg(false, p.x + side * kOvershoot));
        }
        ASSERT_EQ(game->state, 5) << "the made schedule does not clear a run";
        // The last heart ends the run as it is touched: the last leg goes on well past it.
        legs.back().frames += 30;
        std::ofstream file(out);
        file << "# Keys held after the countdown (and " << kIdleFrames << " frames more): key, frames at 60 Hz.\n";
        for (const Leg& leg : legs) file << leg.key << ' ' << leg.frames << '\n';
        return;
    }

    const std::vector<Leg> legs = ReadLegs(KeysFile());
    ASSERT_FALSE(legs.empty()) << KeysFile();

    // Every leg up to 2 per cent longer or shorter, and each up to two frames off: the route's
    // margin for key events that come late.
    auto scaled = [&](double factor) {
        std::vector<int> offset;
        for (const Leg& leg : legs) offset.push_back(static_cast<int>(std::lround(leg.frames * (1.0 + factor))) - leg.frames);
        return offset;
    };
    std::vector<std::vector<int>> offsets{std::vector<int>(legs.size(), 0), scaled(0.02), scaled(-0.02)};
    std::mt19937 random(17);
    std::uniform_int_distribution<int> late(-2, 2);
    for (int trial = 0; trial < 2; ++trial) {
        std::vector<int> offset(legs.size());
        for (int& o : offset) o = late(random);
        offsets.push_back(offset);
    }

    for (const std::vector<int>& offset : offsets) {
        std::string shown;
        std::vector<Leg> played = legs;
        for (size_t i = 0; i < legs.size(); ++i) {
            played[i].frames += offset[i];
            shown += std::to_string(offset[i]) + " ";
        }
        SCOPED_TRACE("legs off by " + shown);
        ReachTheStart();
        EXPECT_EQ(PlayLegs(played), 5);
        EXPECT_EQ(game->state, 5);
        TearDown();
        SetUp();
    }
}

}  // namespace
