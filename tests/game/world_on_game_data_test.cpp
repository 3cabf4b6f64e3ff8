// The world components on the game's own data files: the player on the ground model with its own
// model and clips, and the platform model carrying it.
#include <gtest/gtest.h>

#include <DirectXMath.h>

#include <cmath>
#include <cstring>
#include <string>

#include "game/LarkPlayer.h"
#include "game/MovingPlatform.h"
#include "game/TerrainComponent.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"
#include "models/FBXModelManager.h"
#include "support/player_fixture.h"

using namespace DirectX;

namespace {

// The Windows key code for W, which Press takes.
constexpr int kW = 0x57;

class WorldOnGameDataTest : public testing_support::PlayerFixture {
protected:
    void SetUp() override
    {
        // The stand-ins of the fixture make way for the files.
        FBXModelManager* store = FBXModelManager::GetInstance();
        store->models.erase(L"Lark");
        for (const wchar_t* clip : {L"WAIT00", L"WALK_F", L"JUMP"}) store->animations.erase(clip);

        ASSERT_EQ(LoadModelFile(L"./Resources/fbx/TerrainSample.fbx", L"TerrainSample"), S_OK);
        ASSERT_EQ(LoadModelFile(L"./Resources/fbx/Platform.fbx", L"Platform"), S_OK);
        ASSERT_EQ(LoadModelFile(L"./Resources/fbx/lark.fbx", L"Lark"), S_OK);
        ASSERT_EQ(LoadClipFile(L"./Resources/fbx/LarkAnime/lark_WAIT00.fbx", L"WAIT00"), S_OK);
        ASSERT_EQ(LoadClipFile(L"./Resources/fbx/LarkAnime/lark_WALK00_F.fbx", L"WALK_F"), S_OK);
        ASSERT_EQ(LoadClipFile(L"./Resources/fbx/LarkAnime/lark_UMATOBI00.fbx", L"JUMP"), S_OK);
        ground = AddTerrain(L"TerrainSample");
        platform = AddTerrain(L"Platform", {10.0f, 0.5f, 10.0f});
        platform->owner->AddComponent(new MovingPlatform());
        AddPlayer();
    }

    TerrainComponent* ground = nullptr;
    TerrainComponent* platform = nullptr;
};

// The player lands on the ground within two frames. With W held through the countdown, it stays at
// the origin on animation frame 0. Once the countdown is over, 20 frames move it about 0.05 each
// along z, and the walk clip's frame is 20 wrapped by the clip's frame count.
TEST_F(WorldOnGameDataTest, ThePlayerLandsAtTheStartHoldsThroughTheCountdownThenWalksAnimated)
{
    EXPECT_FALSE(ground->triangles.empty());
    EXPECT_GT(player->height, 0.5f);
    EXPECT_LT(player->height, 2.0f);

    rules.countdown = 4.0f;
    Press(kW);
    Frames(2);
    EXPECT_TRUE(player->onGround);
    EXPECT_EQ(player->standingOn, ground);
    Frames(60);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_EQ(Position().y, 0.0f);
    EXPECT_EQ(Position().z, 0.0f);
    EXPECT_EQ(Record().frame, 0);

    rules.countdown = -1.0f;
    // The bone palette is copied before walking, so the memcmp shows that walking changed the
    // pose.
    const auto palette = Record().boneMatrices;
    Frames(20);
    EXPECT_NEAR(Position().z, 20 * 0.05f, 0.05f);
    EXPECT_TRUE(player->onGround);
    EXPECT_EQ(Record().animationName, L"WALK_F");
    EXPECT_EQ(Record().frame, 20 % Record().animation->frameCount);
    ASSERT_FALSE(palette.empty());
    EXPECT_NE(std::memcmp(palette.data(), Record().boneMatrices.data(), palette.size() * sizeof(palette[0])), 0);
}

TEST_F(WorldOnGameDataTest, ThePlatformModelCarriesThePlayerAsItRisesAndTurns)
{
    Frame();
    CharacterData& data = *platform->owner->characterData;
    // The player is placed one unit from the platform's centre, and dirty is set so the changed
    // position is taken up.
    Record().position = XMFLOAT3(data.position.x + 1.0f, data.position.y, data.position.z);
    Record().dirty = true;
    Frames(3);
    ASSERT_EQ(player->standingOn, platform);
    // The horizontal distance from the platform's centre is measured once the player stands on it.
    // It must stay within 0.01 over 200 frames while the platform turns, and the height must
    // follow the platform's within 0.05.
    const float radius = std::hypot(Position().x - data.position.x, Position().z - data.position.z);
    Frames(200);
    EXPECT_EQ(player->standingOn, platform);
    EXPECT_NEAR(std::hypot(Position().x - data.position.x, Position().z - data.position.z), radius, 0.01f);
    EXPECT_NEAR(Position().y, data.position.y, 0.05f);
}

}  // namespace
