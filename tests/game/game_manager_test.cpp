// The game rules on their own: the exact single-precision countdown and timer, the requests for
// the game-over and result screens, the best time, and the music and jingles on state changes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/SoundManager.h"
#include "game/GameManager.h"
#include "game/KestrelScene.h"
#include "support/debug_ui_frame.h"
#include "support/world_fixture.h"

namespace {

using testing_support::WorldFixture;

uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class GameManagerTest : public WorldFixture {
protected:
    GameManagerTest()
    {
        LoadSounds();
        scene->state = 3;
        scene->requestedState = 3;
    }

    // Runs updates until `count` have run in total since the play state began.
    void UpdateTo(int count)
    {
        for (; updates_ < count; ++updates_) rules_.Update();
    }

    GameManager rules_;
    int updates_ = 0;
};

TEST_F(GameManagerTest, CountdownThenTimeFallByTheGameStepUntilGameOverIsRequested)
{
    // The step is 1/60 of a second in single precision, and a new manager already holds a full
    // countdown and time with nothing collected.
    EXPECT_EQ(Bits(kGameStep), 0x3C887A8Du);
    EXPECT_EQ(rules_.countdown, 4.0f);
    EXPECT_EQ(rules_.time, 30.0f);
    EXPECT_EQ(rules_.items, 0);
    // A new manager is on no screen yet, so entering play starts the run and its music.
    rules_.SetState(3);
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{0});
    struct Row {
        int update;
        float countdown;
        float time;
        int32_t requested;
    };
    // Values after the given number of updates in the play state.
    const std::vector<Row> rows{
        {0, 4.0f, 30.0f, 3},
        {1, 3.98334f, 30.0f, 3},
        {60, 4.0f - 60 * 0.01666f, 30.0f, 3},
        {240, 0.0016f, 30.0f, 3},
        {241, -0.01505f, 30.0f, 3},
        {242, -0.01505f, 29.983339f, 3},
        {243, -0.01505f, 29.966679f, 3},
        {2042, -0.01505f, -0.00516f, 3},
        {2043, -0.01505f, -0.00516f, 4},
    };
    float lastCountdown = rules_.countdown;
    for (const Row& row : rows) {
        for (; updates_ < row.update; ++updates_) {
            rules_.Update();
            // The countdown first goes below zero in update 241; the time never meets 0 exactly.
            if (updates_ + 1 < 241) {
                EXPECT_GT(rules_.countdown, 0.0f) << "update " << updates_ + 1;
            }
            EXPECT_NE(rules_.time, 0.0f);
        }
        SCOPED_TRACE(row.update);
        EXPECT_NEAR(rules_.countdown, row.countdown, 2e-4f);
        EXPECT_NEAR(rules_.time, row.time, 2e-5f);
        EXPECT_EQ(scene->requestedState, row.requested);
        if (row.update == 242) {
            EXPECT_EQ(rules_.time, 29.983339f);
        }
        lastCountdown = rules_.countdown;
    }
    EXPECT_LT(lastCountdown, 0.0f);
}

TEST_F(GameManagerTest, FiveItemsRequestTheResultAndWinOverTheTimeRunningOut)
{
    struct Case {
        const char* name;
        float time;
        int32_t items;
        int32_t requested;
    };
    const std::vector<Case> cases{
        {"four items", 10.0f, 4, 3},
        {"five items", 10.0f, 5, 5},
        {"six items", 10.0f, 6, 5},
        {"time out", -0.1f, 0, 4},
        {"time out and five items", -0.1f, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager rules;
        rules.SetState(3);
        rules.countdown = -0.01f;
        rules.time = c.time;
        rules.items = c.items;
        scene->requestedState = 3;
        rules.Update();
        EXPECT_EQ(scene->requestedState, c.requested);
    }
}

TEST_F(GameManagerTest, ResultKeepsTheLastTimeAndTheLargestAsBest)
{
    struct Run {
        float time;
        float best;
    };
    // Runs one after another in one process: the best time only ever grows.
    const std::vector<Run> runs{{12.5f, 12.5f}, {11.0f, 12.5f}, {12.5f, 12.5f}, {20.25f, 20.25f}, {0.5f, 20.25f}};
    // Before the first run there is no last or best time.
    EXPECT_EQ(rules_.lastTime, 0.0f);
    EXPECT_EQ(rules_.bestTime, 0.0f);
    for (const Run& run : runs) {
        rules_.SetState(3);
        rules_.countdown = -0.01f;
        rules_.time = run.time;
        rules_.SetState(5);
        rules_.Update();
        rules_.Update();
        EXPECT_EQ(rules_.lastTime, run.time);
        EXPECT_EQ(rules_.bestTime, run.best);
        rules_.SetState(2);
        rules_.Update();
        EXPECT_EQ(rules_.bestTime, run.best) << "the title screen keeps the best time";
    }
}

TEST_F(GameManagerTest, StateChangesStartAndStopMusicAndJingles)
{
    rules_.SetState(2);
    EXPECT_TRUE(PlayingSoundIds().empty());

    rules_.SetState(3);
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{0});
    EXPECT_EQ(rules_.countdown, 4.0f);
    EXPECT_EQ(rules_.time, 30.0f);
    const int32_t bgm = rules_.bgmVoice;

    rules_.SetState(3);  // the current state: nothing stops or starts
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{0});
    EXPECT_EQ(rules_.bgmVoice, bgm);

    rules_.SetState(4);
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{2});

    rules_.items = 3;
    rules_.time = 5.0f;
    rules_.SetState(3);  // a new run: the jingle stops, the timers and items start over
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{0});
    EXPECT_EQ(rules_.items, 0);
    EXPECT_EQ(rules_.time, 30.0f);

    rules_.SetState(5);
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{1});
}

TEST_F(GameManagerTest, DebugWindowOpensFromItsCheckboxInEveryState)
{
    using testing_support::DebugUiFrame;
    {
        DebugUiFrame frame;
        rules_.Update();
        EXPECT_FALSE(DebugUiFrame::Shown("GameManager")) << "a new manager's window starts closed";
    }
    for (const int32_t state : {2, 3, 4, 5}) {
        SCOPED_TRACE(state);
        rules_.SetState(state);
        rules_.showWindow = false;
        {
            DebugUiFrame frame;
            rules_.Update();
            EXPECT_TRUE(DebugUiFrame::Shown("Window"));
            EXPECT_FALSE(DebugUiFrame::Shown("GameManager"));
        }
        rules_.showWindow = true;
        {
            DebugUiFrame frame;
            rules_.Update();
            EXPECT_TRUE(DebugUiFrame::Shown("GameManager"));
        }
    }
}

}  // namespace
