// The player character on small terrains: the countdown gate, camera-relative walking, jumping,
// falling, walls, riding the moving platform, its cylinder and its shading choice, and what it
// does without its model or clips.
#include "game/LarkPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "engine/CollisionManager.h"
#include "game/MovingPlatform.h"
#include "game/TerrainComponent.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "rendering/CameraComponent.h"
#include "support/case_name.h"
#include "support/debug_ui_frame.h"
#include "support/player_fixture.h"

using namespace DirectX;
using testing_support::Floor;
using testing_support::Triangles;

namespace {

constexpr int kW = 0x57, kA = 0x41, kS = 0x53, kD = 0x44, kSpace = 0x20;
constexpr float kStep = 0.05f;

class PlayerTest : public testing_support::PlayerFixture {
protected:
    // Flat ground at y 0 over -20..20, then the player, which lands in its second update.
    void StandOnFlatGround()
    {
        AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
        AddTerrain(L"Ground");
        AddPlayer();
        Frames(2);
        ASSERT_TRUE(player->onGround);
    }
};

// The model "Lark" sizes the character: drawn at a hundredth of its model's units with the idle
// clip and the toon pipeline, the camera aimed at four fifths of its height and the cylinder
// over the middle nine tenths, in the player's collision layer.
class PlayerSizeTest : public PlayerTest, public testing::WithParamInterface<float> {};

TEST_P(PlayerSizeTest, AfterOneFrameTheCameraAimsAtItsEyesAndTheCylinderSpansItsBody)
{
    const float modelHeight = GetParam();
    const float tall = modelHeight / 100.0f;
    AddModelOfHeight(L"Lark", modelHeight);
    AddPlayer();
    Frame();

    EXPECT_TRUE(Pipeline(L"SkeltalToon").Holds(&Record()));
    EXPECT_EQ(Record().animationName, L"WAIT00");
    XMFLOAT3 top;
    XMStoreFloat3(&top, XMVector3TransformCoord(XMVectorSet(0.0f, modelHeight, 0.0f, 1.0f),
                                                XMLoadFloat4x4(Record().GetWorldMatrix())));
    EXPECT_NEAR(top.y, tall, 1e-5f) << "drawn as tall as its model over a hundred";

    EXPECT_FLOAT_EQ(camera->target.x, 0.0f);
    EXPECT_FLOAT_EQ(camera->target.y, 0.8f * tall);
    EXPECT_FLOAT_EQ(camera->target.z, 0.0f);

    const auto& layer = app.application->collisionManager->layers[0];
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_EQ(layer.front().shape, &player->pillar);
    EXPECT_EQ(layer.front().component, player);
    EXPECT_EQ(player->pillar.tag, 10);
    EXPECT_FLOAT_EQ(player->pillar.bottom, 0.05f * tall);
    EXPECT_FLOAT_EQ(player->pillar.top, 0.95f * tall);
}

INSTANTIATE_TEST_SUITE_P(ModelHeight, PlayerSizeTest, testing::Values(100.0f, 200.0f));

// The wall ray runs a quarter of the character's height above the feet, and the ground ray
// reaches a quarter above and below them: a ledge of 0.2 is walked up or down without leaving
// the ground, one of 0.3 up stops the player, and one of 0.3 down is fallen from.
struct LedgeCase {
    std::string name;
    float rise;  // of the far floor, which starts at z = 1
    bool walkedOver;
};

class PlayerLedgeTest : public PlayerTest, public testing::WithParamInterface<LedgeCase> {};

TEST_P(PlayerLedgeTest, ALedgeWithinTheRaysReachIsWalkedOver)
{
    const LedgeCase& c = GetParam();
    std::vector<Triangles> meshes{Floor(-5, -5, 5, 1, 0), Floor(-5, 1, 5, 5, c.rise)};
    // The ledge's face across z = 1, facing -z.
    if (c.rise > 0.0f) meshes.push_back({{-5, 0, 1}, {-5, c.rise, 1}, {5, c.rise, 1}, {-5, 0, 1}, {5, c.rise, 1}, {5, 0, 1}});
    AddModel(L"Ledge", meshes);
    AddTerrain(L"Ledge");
    AddPlayer();
    Frames(2);
    ASSERT_TRUE(player->onGround);
    Press(kW);
    bool leftTheGround = false;
    for (int frame = 0; frame < 40; ++frame) {
        Frame();
        leftTheGround = leftTheGround || !player->onGround;
    }
    EXPECT_TRUE(player->onGround);
    if (c.walkedOver) {
        EXPECT_FALSE(leftTheGround);
        EXPECT_NEAR(Position().z, 40 * kStep, 1e-4f);
        EXPECT_FLOAT_EQ(Position().y, c.rise);
    } else if (c.rise > 0.0f) {
        EXPECT_LT(Position().z, 1.0f);
        EXPECT_GT(Position().z, 0.99f);
        EXPECT_EQ(Position().y, 0.0f);
    } else {
        EXPECT_TRUE(leftTheGround);
        EXPECT_NEAR(Position().z, 40 * kStep, 1e-4f);
        EXPECT_FLOAT_EQ(Position().y, c.rise);
    }
}

INSTANTIATE_TEST_SUITE_P(Ledges, PlayerLedgeTest,
                         testing::Values(LedgeCase{"UpPointTwo", 0.2f, true}, LedgeCase{"UpPointThree", 0.3f, false},
                                         LedgeCase{"DownPointTwo", -0.2f, true},
                                         LedgeCase{"DownPointThree", -0.3f, false}),
                         CaseName());

TEST_F(PlayerTest, DuringTheCountdownForwardHeldLeavesThePlayerExactlyAtTheOrigin)
{
    rules.countdown = 2.0f;
    StandOnFlatGround();
    Press(kW);
    Press(kD);
    for (int frame = 0; frame < 30; ++frame) {
        Frame();
        EXPECT_EQ(Position().x, 0.0f);
        EXPECT_EQ(Position().y, 0.0f);
        EXPECT_EQ(Position().z, 0.0f);
    }
    // It turns, but does not animate; the camera looks at where it stands.
    EXPECT_FLOAT_EQ(Record().rotation.y, 45.0f);
    EXPECT_EQ(Record().frame, 0);
    EXPECT_FLOAT_EQ(camera->target.y, 0.8f);
    EXPECT_TRUE(Pipeline(L"SkeltalToon").Holds(&Record()));
}

TEST_F(PlayerTest, AfterTheCountdownForwardHeldWalksAlongZWithTheWalkClip)
{
    StandOnFlatGround();
    Press(kW);
    for (int frame = 1; frame <= 20; ++frame) {
        const XMFLOAT3 before = Position();
        const int32_t clipFrame = Record().frame;
        Frame();
        EXPECT_NEAR(Position().z - before.z, kStep, 1e-6f) << "frame " << frame;
        EXPECT_EQ(Position().x, 0.0f);
        EXPECT_EQ(Position().y, 0.0f);
        EXPECT_EQ(Record().animationName, L"WALK_F");
        if (frame > 1) {
            EXPECT_EQ(Record().frame, (clipFrame + 1) % 30);
        }
    }
    EXPECT_NEAR(Position().z, 20 * kStep, 1e-5f);
    EXPECT_FLOAT_EQ(Record().rotation.y, 0.0f);
    EXPECT_NEAR(camera->target.z, 20 * kStep, 1e-5f);

    Release(kW);
    Frame();
    EXPECT_EQ(Record().animationName, L"WAIT00");
}

struct KeysCase {
    std::string name;
    std::vector<int> keys;
    XMFLOAT3 cameraForward;
    XMFLOAT3 step;  // per frame
    float yaw;
};

class PlayerDirectionTest : public PlayerTest, public testing::WithParamInterface<KeysCase> {};

TEST_P(PlayerDirectionTest, MovesRelativeToTheCameraAtTheSameSpeed)
{
    const KeysCase& c = GetParam();
    camera->forward = c.cameraForward;
    StandOnFlatGround();
    for (int key : c.keys) Press(key);
    Frame();
    const XMFLOAT3 before = Position();
    Frames(10);
    EXPECT_NEAR(Position().x - before.x, 10 * c.step.x, 1e-5f);
    EXPECT_NEAR(Position().z - before.z, 10 * c.step.z, 1e-5f);
    EXPECT_NEAR(std::hypot(c.step.x, c.step.z), kStep, 1e-6f);
    // Yaws are compared on the circle: -180 and 180 face the same way.
    EXPECT_NEAR(std::remainder(Record().rotation.y - c.yaw, 360.0f), 0.0f, 1e-4f);
}

const float kDiagonal = kStep / 1.4142135f;

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerDirectionTest,
    testing::Values(KeysCase{"ForwardAndRight", {kW, kD}, {0, 0, 1}, {kDiagonal, 0, kDiagonal}, 45.0f},
                    KeysCase{"BackAndLeft", {kS, kA}, {0, 0, 1}, {-kDiagonal, 0, -kDiagonal}, -135.0f},
                    KeysCase{"LeftAndRightMovesLeft", {kA, kD}, {0, 0, 1}, {-kStep, 0, 0}, -90.0f},
                    KeysCase{"ForwardAndBackMovesBack", {kW, kS}, {0, 0, 1}, {0, 0, -kStep}, 180.0f},
                    KeysCase{"ForwardWithTheCameraAlongX", {kW}, {1, 0, 0}, {kStep, 0, 0}, 90.0f},
                    KeysCase{"RightWithTheCameraAlongX", {kD}, {1, 0, 0}, {0, 0, -kStep}, 180.0f}),
    CaseName());

TEST_F(PlayerTest, AJumpRisesAndLandsAfterAboutFortyFramesWithTheIdleClip)
{
    StandOnFlatGround();
    Press(kSpace);
    Frame();
    Release(kSpace);
    EXPECT_FALSE(player->onGround);
    EXPECT_FLOAT_EQ(player->verticalSpeed, 0.2f - 0.009800001f);
    EXPECT_EQ(Record().animationName, L"JUMP");

    int frames = 1;
    float apex = Position().y;
    while (!player->onGround && frames < 100) {
        Frame();
        ++frames;
        apex = std::max(apex, Position().y);
        if (!player->onGround) {
            EXPECT_EQ(Record().animationName, L"JUMP");
        }
    }
    EXPECT_GE(frames, 39);
    EXPECT_LE(frames, 42);
    EXPECT_NEAR(apex, 2.14f, 0.05f);
    EXPECT_NEAR(Position().y, 0.0f, 1e-6f);
    EXPECT_EQ(player->verticalSpeed, 0.0f);
    EXPECT_EQ(Record().animationName, L"WAIT00");
}

// Drops onto flat ground from heights where the last frame of the fall covers more than the
// ground ray's reach below the feet: the ray also reaches back up to the height of the frame
// before, so the ground the feet passed through is still found and the player lands on it.
class PlayerDropTest : public PlayerTest, public testing::WithParamInterface<int> {};

TEST_P(PlayerDropTest, ADropOntoFlatGroundLandsOnIt)
{
    AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
    AddTerrain(L"Ground");
    AddPlayer();
    Record().position.y = static_cast<float>(GetParam());
    int frames = 0;
    while (!player->onGround && frames < 200) {
        Frame();
        ++frames;
    }
    EXPECT_TRUE(player->onGround);
    EXPECT_NEAR(Position().y, 0.0f, 1e-6f);
    EXPECT_EQ(player->verticalSpeed, 0.0f);
    Frames(2);
    EXPECT_NEAR(Position().y, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Height, PlayerDropTest, testing::Range(14, 25));

TEST_F(PlayerTest, WalkingOffAnEdgeFallsWithTheFallSpeedLimited)
{
    AddModel(L"Ledge", {Floor(-5, -5, 5, 0.5f, 0)});
    AddTerrain(L"Ledge");
    AddPlayer();
    Frames(2);
    Press(kW);
    int frame = 0;
    while (player->onGround && frame < 30) {
        Frame();
        ++frame;
    }
    ASSERT_FALSE(player->onGround);
    EXPECT_GT(Position().z, 0.5f);
    EXPECT_FLOAT_EQ(player->verticalSpeed, -0.009800001f);

    float previousSpeed = player->verticalSpeed;
    for (int i = 0; i < 300; ++i) {
        Frame();
        EXPECT_FALSE(player->onGround);
        EXPECT_GE(player->verticalSpeed, -2.0f);
        EXPECT_LE(player->verticalSpeed, previousSpeed);
        previousSpeed = player->verticalSpeed;
    }
    EXPECT_EQ(player->verticalSpeed, -2.0f);
    const float y = Position().y;
    Frame();
    EXPECT_FLOAT_EQ(Position().y, y - 2.0f);
}

// The first terrain the wall ray meets stops the step just short of the wall, so that the player
// neither passes through on the next step nor stays held there when it turns away.
TEST_F(PlayerTest, AWallInTheFirstTerrainStopsThePlayerJustShortOfIt)
{
    // A wall across z = 1, two units high, facing -z; the ground in the second terrain.
    const Triangles wall = {{-5, 0, 1}, {-5, 2, 1}, {5, 2, 1}, {-5, 0, 1}, {5, 2, 1}, {5, 0, 1}};
    AddModel(L"Wall", {wall});
    AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
    AddTerrain(L"Wall");
    AddTerrain(L"Ground");
    AddPlayer();
    Frames(2);
    Press(kW);
    Frames(40);
    EXPECT_LT(Position().z, 1.0f);
    EXPECT_GT(Position().z, 0.99f);
    EXPECT_EQ(Position().x, 0.0f);
    EXPECT_TRUE(player->onGround);

    Release(kW);
    Press(kS);
    Frames(10);
    EXPECT_NEAR(Position().z, 1.0f - 0.001f - 10 * kStep, 1e-3f);
}

// Walls in both terrains within one step, the nearer one in the second: the first terrain in the
// list stops the step, not the nearest wall.
TEST_F(PlayerTest, TheFirstTerrainsWallStopsTheStepThoughTheSecondsIsNearer)
{
    // Walls across z, two units high, facing -z. The player steps 0.05 a frame from z = 0: the
    // step from z = 1.0 crosses both.
    auto wallAt = [](float z) {
        return Triangles{{-5, 0, z}, {-5, 2, z}, {5, 2, z}, {-5, 0, z}, {5, 2, z}, {5, 0, z}};
    };
    AddModel(L"GroundAndFarWall", {Floor(-20, -20, 20, 20, 0), wallAt(1.04f)});
    AddModel(L"NearWall", {wallAt(1.01f)});
    AddTerrain(L"GroundAndFarWall");
    AddTerrain(L"NearWall");
    AddPlayer();
    Frames(2);
    Press(kW);
    Frames(40);
    EXPECT_NEAR(Position().z, 1.04f - 0.001f, 1e-4f);
    EXPECT_TRUE(player->onGround);
}

TEST_F(PlayerTest, StandingOnThePlatformKeepsThePlayersPlaceOnItAsItTurns)
{
    AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
    AddModel(L"Platform", {Floor(-2.5f, -2.5f, 2.5f, 2.5f, 0)});
    AddTerrain(L"Ground");
    TerrainComponent* platformTerrain = AddTerrain(L"Platform", {10.0f, 0.5f, 10.0f});
    platformTerrain->owner->AddComponent(new MovingPlatform());
    AddPlayer();
    Frame();
    // Put the player on the platform, one unit along its +x, facing along +z.
    CharacterData& platform = *platformTerrain->owner->characterData;
    Record().position = XMFLOAT3(platform.position.x + 1.0f, platform.position.y, platform.position.z);
    Record().dirty = true;
    Frames(2);
    ASSERT_TRUE(player->onGround);
    ASSERT_EQ(player->standingOn, platformTerrain);

    // Where the player stands in the platform's own space.
    auto onPlatform = [&] {
        platform.GetWorldMatrix();
        XMFLOAT3 local;
        XMStoreFloat3(&local, XMVector3TransformCoord(XMLoadFloat3(&Position()), XMLoadFloat4x4(&platform.inverseWorld)));
        return local;
    };
    const XMFLOAT3 start = onPlatform();
    EXPECT_NEAR(std::hypot(start.x, start.z), 1.0f, 1e-3f);
    EXPECT_NEAR(start.y, 0.0f, 1e-4f);
    const float yawBefore = Record().rotation.y;
    const float platformYawBefore = platform.rotation.y;
    for (int frame = 0; frame < 120; ++frame) {
        Frame();
        ASSERT_EQ(player->standingOn, platformTerrain) << "frame " << frame;
        const XMFLOAT3 local = onPlatform();
        EXPECT_NEAR(local.x, start.x, 2e-3f) << "frame " << frame;
        EXPECT_NEAR(local.y, start.y, 2e-3f) << "frame " << frame;
        EXPECT_NEAR(local.z, start.z, 2e-3f) << "frame " << frame;
    }
    // It turned with the platform.
    EXPECT_NEAR(Record().rotation.y - yawBefore, platform.rotation.y - platformYawBefore, 0.05f);
    EXPECT_GT(Position().y, 5.0f);
}

TEST_F(PlayerTest, TheCylinderIsRegisteredAroundTheFeetEveryFrame)
{
    StandOnFlatGround();
    Press(kW);
    Frames(4);
    const auto& layer = app.application->collisionManager->layers[0];
    ASSERT_EQ(layer.size(), 1u);
    const HitPillar& pillar = player->pillar;
    EXPECT_FLOAT_EQ(pillar.centre.z, Position().z);
    EXPECT_FLOAT_EQ(pillar.circle.centre.y, Position().z);
    EXPECT_FLOAT_EQ(pillar.centre.y, 0.5f);
    EXPECT_FLOAT_EQ(pillar.bottom, 0.05f);
    EXPECT_FLOAT_EQ(pillar.top, 0.95f);
}

TEST_F(PlayerTest, TheShaderChoiceSetsTheSkinnedPipelineEveryFrame)
{
    StandOnFlatGround();
    player->shaderIndex = 2;
    Frame();
    EXPECT_EQ(Record().pipeline, &Pipeline(L"SkeltalBlinn"));
    player->shaderIndex = 0;
    Frame();
    EXPECT_EQ(Record().pipeline, &Pipeline(L"SkeltalLambert"));
    EXPECT_TRUE(Pipeline(L"SkeltalToon").drawList.empty());
}

TEST_F(PlayerTest, ItsDebugWindowOpensFromTheCheckboxWithTheShaderCombo)
{
    StandOnFlatGround();
    {
        testing_support::DebugUiFrame ui;
        Frame();
        EXPECT_TRUE(testing_support::DebugUiFrame::Shown("Window"));
        EXPECT_FALSE(testing_support::DebugUiFrame::Shown("LarkPlayer"));
    }
    player->showDebugWindow = true;
    {
        testing_support::DebugUiFrame ui;
        Frame();
        EXPECT_TRUE(testing_support::DebugUiFrame::Shown("LarkPlayer"));
    }
    EXPECT_EQ(player->shaderIndex, -1);
    EXPECT_EQ(Record().pipeline, &Pipeline(L"SkeltalToon"));
}

class PlayerWithoutDataTest : public testing_support::PlayerFixture {};

TEST_F(PlayerWithoutDataTest, WithoutItsModelThePlayerStillWalksButDrawsNothing)
{
    FBXModelManager::GetInstance()->models.erase(L"Lark");
    AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
    AddTerrain(L"Ground");
    AddPlayer();
    EXPECT_EQ(Record().model, nullptr);
    EXPECT_GT(player->height, 0.0f);
    Frames(2);
    EXPECT_TRUE(player->onGround);
    Press(kW);
    Frames(10);
    EXPECT_NEAR(Position().z, 10 * kStep, 1e-5f);
    EXPECT_TRUE(Pipeline(L"SkeltalToon").drawList.empty());
}

// Bounds that are no height, as a model without meshes keeps them, count as no model: the player
// keeps the height it has without one, stands on the ground and walks.
TEST_F(PlayerWithoutDataTest, AModelWhoseBoundsAreNoHeightGivesThePlayerItsHeightWithoutAModel)
{
    FBXModelManager::GetInstance()->models.erase(L"Lark");
    AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
    AddTerrain(L"Ground");
    const float heightWithoutModel = AddPlayer()->height;
    player->owner->active = false;

    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float low;
        float high;
    };
    const Case cases[] = {
        {"as a model without meshes leaves them", FLT_MAX, -FLT_MAX},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f},
        {"infinite", -kInfinity, 1.0f},
        {"too tall for a float", -FLT_MAX, FLT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FBXModelData* lark = AddModel(L"Lark", {Floor(-1, -1, 1, 1, 0)});
        lark->boundsMin = {0.0f, c.low, 0.0f};
        lark->boundsMax = {0.0f, c.high, 0.0f};
        AddPlayer();
        EXPECT_EQ(player->height, heightWithoutModel);
        EXPECT_TRUE(std::isfinite(player->pillar.circle.radiusSquared));
        Frames(2);
        EXPECT_TRUE(player->onGround);
        EXPECT_NEAR(Position().y, 0.0f, 1e-4f);
        player->owner->active = false;  // out of the next case
        FBXModelManager::GetInstance()->models.erase(L"Lark");
    }
}

TEST_F(PlayerWithoutDataTest, WithoutItsClipsThePlayerWalksWithoutAnimating)
{
    FBXModelManager* store = FBXModelManager::GetInstance();
    for (const wchar_t* clip : {L"WAIT00", L"WALK_F", L"JUMP"}) store->animations.erase(clip);
    AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
    AddTerrain(L"Ground");
    AddPlayer();
    Frames(2);
    Press(kW);
    Frames(5);
    Press(kSpace);
    Frames(60);
    EXPECT_EQ(Record().animation, nullptr);
    EXPECT_EQ(Record().frame, 0);
    EXPECT_GT(Position().z, 60 * kStep);
    EXPECT_TRUE(Pipeline(L"SkeltalToon").Holds(&Record()));
}

}  // namespace
