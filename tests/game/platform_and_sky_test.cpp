// The moving platform's height and yaw over its period, and the sky dome.
#include "game/MovingPlatform.h"
#include "game/SkyDomeComponent.h"

#include <gtest/gtest.h>

#include "engine/CharacterData.h"
#include "support/world_fixture.h"

using namespace DirectX;

namespace {

// One expected state of the platform after a given number of frame updates from its start at y
// 0.5.
struct PlatformStep {
    int updates;
    float height;  // from a base of 0.5
    // Expected rotation.y grows one degree per update and wraps, so 180 updates give 180, 181 give
    // -179, and 1000 give 1000 - 1080 = -80.
    float yaw;
};

class MovingPlatformTest : public testing_support::WorldFixture, public testing::WithParamInterface<PlatformStep> {
protected:
    MovingPlatform* MakePlatform()
    {
        GameObject* object = MakeObject(new CharacterData());
        // The y of 0.5 set here is what the platform must take as baseY once the component is
        // added.
        object->characterData->position = XMFLOAT3(10.0f, 0.5f, 10.0f);
        auto* platform = new MovingPlatform();
        object->AddComponent(platform);
        return platform;
    }
};

TEST_P(MovingPlatformTest, HeightAndYawAfterUpdates)
{
    MovingPlatform* platform = MakePlatform();
    EXPECT_FLOAT_EQ(platform->baseY, 0.5f);
    const PlatformStep& step = GetParam();
    Frames(step.updates);

    const CharacterData& data = *platform->owner->characterData;
    EXPECT_NEAR(data.position.y, step.height, 1e-3f);
    EXPECT_FLOAT_EQ(data.position.x, 10.0f);
    EXPECT_FLOAT_EQ(data.position.z, 10.0f);
    // Only y moves; x and z must stay at the starting 10, 10.
    EXPECT_FLOAT_EQ(data.rotation.y, step.yaw);
    EXPECT_FLOAT_EQ(data.rotation.x, 0.0f);
    // Each update has to leave the data marked dirty.
    EXPECT_TRUE(data.dirty);
    // The platform's phase angle is expected to stay at or below pi over the whole period.
    EXPECT_LE(platform->angle, 3.1415927f);
}

// Heights follow 10.5 + 10 sin(2 pi updates / 1000): 1 update gives 10.5 + 0.0628, 250 gives the
// peak 20.5, 750 the low 0.5.
INSTANTIATE_TEST_SUITE_P(OnePeriod, MovingPlatformTest,
                         testing::Values(PlatformStep{1, 10.5628f, 1.0f}, PlatformStep{250, 20.5f, -110.0f},
                                         PlatformStep{500, 10.5f, 140.0f}, PlatformStep{750, 0.5f, 30.0f},
                                         PlatformStep{1000, 10.5f, -80.0f}, PlatformStep{180, 19.5483f, 180.0f},
                                         PlatformStep{181, 19.5748f, -179.0f}));

TEST_F(MovingPlatformTest, AStoppedPlatformStaysWhereItIs)
{
    MovingPlatform* platform = MakePlatform();
    Frames(10);
    const XMFLOAT3 position = platform->owner->characterData->position;
    // After ten running updates the yaw is 10; stopping must freeze both height and yaw there.
    platform->stopped = 1;
    Frames(10);
    EXPECT_FLOAT_EQ(platform->owner->characterData->position.y, position.y);
    EXPECT_FLOAT_EQ(platform->yaw, 10.0f);
}

class SkyDomeTest : public testing_support::WorldFixture {};

TEST_F(SkyDomeTest, DrawnUnlitAtTheOriginTenTimesItsSizeEveryFrame)
{
    GameObject* object = MakeObject(new CharacterData());
    object->AddComponent(new SkyDomeComponent());
    const CharacterData& data = *object->characterData;
    EXPECT_FLOAT_EQ(data.scale.x, 10.0f);
    EXPECT_FLOAT_EQ(data.scale.y, 10.0f);
    EXPECT_FLOAT_EQ(data.scale.z, 10.0f);
    // The pipeline is set when the component is added, before any frame.
    EXPECT_EQ(data.pipeline, &Pipeline(L"StaticFBX"));
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // Checked on each of three frames, since the dome must be queued for drawing every frame.
        EXPECT_TRUE(Pipeline(L"StaticFBX").Holds(&data));
        EXPECT_FLOAT_EQ(data.position.x, 0.0f);
        EXPECT_FLOAT_EQ(data.position.y, 0.0f);
    }
}

TEST_F(SkyDomeTest, FollowsATargetWhenGivenOne)
{
    CharacterData* target = MakeObject(new CharacterData())->characterData;
    target->position = XMFLOAT3(3.0f, 4.0f, 5.0f);
    GameObject* object = MakeObject(new CharacterData());
    auto* dome = new SkyDomeComponent();
    object->AddComponent(dome);
    // The target is set after AddComponent; the next frame must already move the dome onto it.
    dome->followTarget = target;
    Frame();
    EXPECT_FLOAT_EQ(object->characterData->position.z, 5.0f);
    EXPECT_FLOAT_EQ(object->characterData->position.y, 4.0f);
}

}  // namespace
