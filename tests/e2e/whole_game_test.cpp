// The whole game played through its window procedure on the virtual clock: a run cleared by
// walking the player into five hearts with the movement keys, the result with its best time, the
// title again, a run lost on time, and a click from the game-over screen back into play.
#include <gtest/gtest.h>

#include <DirectXMath.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/HitShapes3D.h"
#include "engine/SoundManager.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/HeartItemComponent.h"
#include "game/KestrelScene.h"
#include "game/LarkPlayer.h"
#include "game/PlayAssets.h"
#include "game/TerrainComponent.h"
#include "models/FBXModelManager.h"
#include "rendering/CameraComponent.h"
#include "support/game_harness.h"

namespace {

using DirectX::XMFLOAT3;
using testing_support::GameHarness;

constexpr int kHeartsToClear = 5;
// The moving platform turns about (10, 10) with a radius of about 2.5; walking into its side stops
// the player, so routes keep this far from its axis.
constexpr float kPlatformX = 10.0f;
constexpr float kPlatformZ = 10.0f;
constexpr float kPlatformClearance = 4.0f;

float Distance2D(float ax, float az, float bx, float bz) { return std::hypot(bx - ax, bz - az); }

// The shortest distance from point p to the segment a-b, on the ground plane.
float SegmentDistance(float px, float pz, float ax, float az, float bx, float bz)
{
    const float dx = bx - ax;
    const float dz = bz - az;
    const float lengthSquared = dx * dx + dz * dz;
    float t = lengthSquared > 0.0f ? ((px - ax) * dx + (pz - az) * dz) / lengthSquared : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Distance2D(px, pz, ax + t * dx, az + t * dz);
}

HitRayLine VerticalRay(float x, float z)
{
    HitRayLine ray;
    ray.start = XMFLOAT3(x, 40.0f, z);
    ray.end = XMFLOAT3(x, -40.0f, z);
    ray.length = 80.0f;
    ray.direction = DirectX::XMFLOAT4A(0.0f, -1.0f, 0.0f, 0.0f);
    return ray;
}

class WholeGameTest : public GameHarness {
protected:
    void TearDown() override
    {
        held_.clear();
        GameHarness::TearDown();
    }

    XMFLOAT3 PlayerPosition() const { return g_player->owner->characterData->position; }

    // The ground's height under (x, z), from the play screen's own terrain.
    float GroundHeight(float x, float z) const
    {
        XMFLOAT3 point{};
        XMFLOAT3 normal{};
        if (!game->terrains.front()->RayCast(VerticalRay(x, z), point, normal))
            return std::numeric_limits<float>::quiet_NaN();
        return point.y;
    }

    // The hearts standing on the ground (the terrain's height there is the heart's), visited in the
    // order that walks the least from the start, never passing the platform.
    std::vector<size_t> PlanRoute() const
    {
        std::vector<size_t> onGround;
        for (size_t i = 0; i < kHeartTable.size(); ++i) {
            const XMFLOAT3& p = kHeartTable[i].position;
            if (std::abs(GroundHeight(p.x, p.z) - p.y) < 0.1f) onGround.push_back(i);
        }
        EXPECT_GE(onGround.size(), static_cast<size_t>(kHeartsToClear)) << "too few hearts can be walked to";

        std::vector<size_t> best;
        float bestLength = std::numeric_limits<float>::max();
        std::vector<size_t> route(kHeartsToClear);
        // Depth-first over ordered choices of five: small enough (9P5) to try every one.
        auto search = [&](auto&& self, int depth, float length, float x, float z, uint32_t used) -> void {
            if (length >= bestLength) return;
            if (depth == kHeartsToClear) {
                bestLength = length;
                best = route;
                return;
            }
            for (size_t i : onGround) {
                if (used & (1u << i)) continue;
                const XMFLOAT3& p = kHeartTable[i].position;
                if (SegmentDistance(kPlatformX, kPlatformZ, x, z, p.x, p.z) < kPlatformClearance) continue;
                route[depth] = i;
                self(self, depth + 1, length + Distance2D(x, z, p.x, p.z), p.x, p.z, used | (1u << i));
            }
        };
        search(search, 0, 0.0f, 0.0f, 0.0f, 0u);
        return best;
    }

    // Keeps exactly these keys down, sending the key messages for the changes.
    void Hold(const std::set<WPARAM>& keys)
    {
        for (WPARAM key : held_) {
            if (keys.count(key) == 0) Application::WindowProc(window, WM_KEYUP, key, 0);
        }
        for (WPARAM key : keys) {
            if (held_.count(key) == 0) Application::WindowProc(window, WM_KEYDOWN, key, 0);
        }
        held_ = keys;
    }

    // The movement keys that carry the player nearest to the direction (dx, dz), relative to the
    // way the camera looks, as the player reads them.
    std::set<WPARAM> KeysToward(float dx, float dz) const
    {
        const XMFLOAT3 forward = g_player->camera->forward;
        const float psi = std::atan2(forward.x, forward.z);
        const float s = std::sin(psi);
        const float c = std::cos(psi);
        const float length = std::hypot(dx, dz);
        const float ahead = (dx * s + dz * c) / length;
        const float right = (dx * c - dz * s) / length;
        constexpr float kEighth = 0.3826834f;  // sin 22.5 degrees: one of eight directions
        std::set<WPARAM> keys;
        if (ahead > kEighth) keys.insert('W');
        if (ahead < -kEighth) keys.insert('S');
        if (right > kEighth) keys.insert('D');
        if (right < -kEighth) keys.insert('A');
        return keys;
    }

    // Walks toward the heart until it is counted; jumps once in frame jumpFrame (0: never) and
    // whenever a step makes no headway. Returns the frames it took, or -1 when the heart was not
    // reached in time; highestRise is the most the feet rose above the ground under them.
    int WalkInto(size_t heart, int frameLimit, int jumpFrame, float& highestRise)
    {
        const XMFLOAT3 target = kHeartTable[heart].position;
        const int itemsBefore = g_gameManager->items;
        XMFLOAT3 last = PlayerPosition();
        bool jumping = false;
        highestRise = 0.0f;
        for (int frame = 1; frame <= frameLimit; ++frame) {
            const XMFLOAT3 now = PlayerPosition();
            highestRise = std::max(highestRise, now.y - GroundHeight(now.x, now.z));
            std::set<WPARAM> keys = KeysToward(target.x - now.x, target.z - now.z);
            const float headway = Distance2D(last.x, last.z, now.x, now.z);
            // A press in one frame and a release in the next, as a finger would.
            if (jumping) {
                jumping = false;
            } else if (frame == jumpFrame || (frame > 2 && g_player->onGround && headway < 0.5f * 0.05f)) {
                keys.insert(VK_SPACE);
                jumping = true;
            }
            last = now;
            Hold(keys);
            NextFrame();
            if (g_gameManager->items > itemsBefore) return frame;
        }
        return -1;
    }

    // Whether a voice plays the sound with this id (its buffer is that sound's audio).
    bool Playing(int32_t id) const
    {
        const uint8_t* audio = app->soundManager->sounds.at(id)->waveInfo.audioData;
        for (const auto& voice : app->soundManager->voices) {
            if (voice->playing && audio != nullptr && voice->buffer.pAudioData == audio) return true;
        }
        return false;
    }

    int CollectedHearts() const
    {
        int collected = 0;
        for (const auto& object : game->objects) {
            for (GameComponent* component : object->components) {
                if (auto* heart = dynamic_cast<HeartItemComponent*>(component)) collected += heart->collected;
            }
        }
        return collected;
    }

    std::set<WPARAM> held_;
};

TEST_F(WholeGameTest, ClearARunOnFootThenLoseOneOnTimeAndClickBackIntoPlay)
{
#ifdef LARKDASH_SANITIZED_BUILD
    GTEST_SKIP() << "a thousand software-rendered play frames take too long in the sanitizer build";
#endif
    StartGame();
    EnterPlayFromTitle();
    Frames(1);  // the play objects join the live list
    ASSERT_EQ(app->gameObjects.size(), 18u);
    EXPECT_TRUE(Playing(0)) << "the music starts with the run";

    const std::vector<size_t> route = PlanRoute();
    ASSERT_EQ(route.size(), static_cast<size_t>(kHeartsToClear));

    // The player stands still through the countdown, whatever is held.
    Hold({'W'});
    for (;;) {
        NextFrame();
        if (g_gameManager->countdown <= 0.0f) break;
        ASSERT_EQ(PlayerPosition().x, 0.0f);
        ASSERT_EQ(PlayerPosition().z, 0.0f);
    }
    EXPECT_EQ(g_gameManager->time, GameManager::kTimeLimit);
    EXPECT_FLOAT_EQ(PlayerPosition().z, 0.05f) << "the first step once the countdown is over";

    float expectedBonus = 0.0f;
    for (int reached = 0; reached < kHeartsToClear; ++reached) {
        const size_t heart = route[reached];
        SCOPED_TRACE(testing::Message() << "heart " << heart + 1);
        // One jump on the way to the second heart, well before reaching it.
        const int jumpFrame = reached == 1 ? 10 : 0;
        float highestRise = 0.0f;
        const int frames = WalkInto(heart, 900, jumpFrame, highestRise);
        ASSERT_GT(frames, 0) << "stuck at (" << PlayerPosition().x << ", " << PlayerPosition().z << ")";
        if (jumpFrame != 0) {
            EXPECT_GT(highestRise, 1.5f) << "a jump rises about 2.1 above the ground";
            EXPECT_TRUE(g_player->onGround) << "and comes down again";
        }
        expectedBonus += kHeartTable[heart].bonus;
        if (reached + 1 < kHeartsToClear) {
            EXPECT_EQ(g_gameManager->items, reached + 1);
            EXPECT_EQ(CollectedHearts(), reached + 1);
            EXPECT_FLOAT_EQ(g_player->speedBonus, expectedBonus);
            EXPECT_TRUE(Playing(3 + g_gameManager->items)) << "the heart's bell";
        }
    }
    // The fifth heart asks for the result in the next frame, which builds it at its end.
    const float timeAtFifth = g_gameManager->time;
    Hold({});
    NextFrame();
    ASSERT_EQ(game->state, 5);
    EXPECT_FLOAT_EQ(g_gameManager->time, timeAtFifth - kGameStep);
    EXPECT_FALSE(Playing(0)) << "the music stops";
    EXPECT_TRUE(Playing(1)) << "the clear jingle";
    EXPECT_EQ(FBXModelManager::GetInstance()->GetModel(L"Lark"), nullptr);
    Frames(2);
    const float cleared = g_gameManager->time;
    EXPECT_GT(cleared, 0.0f);
    EXPECT_EQ(g_gameManager->lastTime, cleared);
    EXPECT_EQ(g_gameManager->bestTime, cleared);

    // Space: the title, then Space again: a new run with a full clock and nothing collected.
    PressKey(VK_SPACE);
    ASSERT_EQ(game->state, 2);
    Frames(1);
    PressKey(VK_SPACE);
    ASSERT_EQ(game->state, 3);
    EXPECT_EQ(g_gameManager->items, 0);
    EXPECT_EQ(g_gameManager->countdown, GameManager::kCountdown);
    EXPECT_EQ(g_gameManager->time, GameManager::kTimeLimit);
    EXPECT_FALSE(Playing(1)) << "the jingle is stopped when play starts again";

    // Nothing pressed: the clock runs out and the rules ask for game over, which is changed to at
    // the end of that frame. The clock is started near its end (its whole 2043 updates are counted
    // in the rules' own test): every play frame here is drawn on the CPU.
    g_gameManager->countdown = -0.01f;
    g_gameManager->time = 3.5f * kGameStep;
    int frames = 0;
    while (game->state == 3 && frames < 10) {
        NextFrame();
        ++frames;
    }
    ASSERT_EQ(game->state, 4);
    EXPECT_EQ(frames, 5) << "the clock goes below zero in the fourth update; the rules ask in the next";
    EXPECT_LT(g_gameManager->time, 0.0f);
    EXPECT_TRUE(Playing(2)) << "the game-over jingle";
    EXPECT_FALSE(Playing(0));
    EXPECT_EQ(g_gameManager->bestTime, cleared) << "a lost run keeps the best time";

    // A click on game over starts play again.
    Frames(1);
    ClickLeft();
    ASSERT_EQ(game->state, 3);
    Frames(1);
    EXPECT_EQ(app->gameObjects.size(), 18u);
    EXPECT_NE(FBXModelManager::GetInstance()->GetModel(L"Lark"), nullptr);
    EXPECT_FALSE(Playing(2));
}

}  // namespace
