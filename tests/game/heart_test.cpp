// Hearts: their size and spin, and what touching one does with the player: the bonus, the count
// in the game rules, the bell and the heart that is no longer drawn or touched.
#include "game/HeartItemComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <limits>

#include "engine/CollisionManager.h"
#include "game/LarkPlayer.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "support/player_fixture.h"

using namespace DirectX;
using testing_support::Floor;

namespace {

class HeartTest : public testing_support::PlayerFixture {
protected:
    HeartTest() { AddModelOfHeight(L"GoldenHeart", 60.0f); }

    HeartItemComponent* AddHeart(XMFLOAT3 position, float bonus = 0.02f)
    {
        GameObject* object = MakeModelObject(L"GoldenHeart", position);
        auto* heart = new HeartItemComponent();
        heart->bonus = bonus;
        object->AddComponent(heart);
        return heart;
    }

    // The player standing at the origin on flat ground, past the countdown.
    void StandingPlayer()
    {
        AddModel(L"Ground", {Floor(-20, -20, 20, 20, 0)});
        AddTerrain(L"Ground");
        AddPlayer();
        Frames(2);
        ASSERT_TRUE(player->onGround);
    }

    size_t Registered(int layer) const { return app.application->collisionManager->layers[layer].size(); }
};

TEST_F(HeartTest, InitializeScalesTheHeartAndSizesItsSphereFromTheModel)
{
    HeartItemComponent* heart = AddHeart({3, 0, 8});
    const CharacterData& data = *heart->owner->characterData;
    EXPECT_FLOAT_EQ(data.scale.x, 0.01f);
    EXPECT_EQ(data.pipeline, &Pipeline(L"StaticToon"));
    EXPECT_FLOAT_EQ(heart->offset, 0.3f);
    EXPECT_FLOAT_EQ(heart->sphere.radius, 0.24f);
    EXPECT_FLOAT_EQ(heart->sphere.radiusSquared, 0.24f * 0.24f);
    EXPECT_EQ(heart->sphere.type, 5);
    EXPECT_EQ(heart->sphere.layer, 6);
    EXPECT_EQ(heart->collected, 0);
}

// Bounds that are no size, as a model without meshes keeps them, make a heart of no size rather
// than one whose sphere reaches the player from anywhere.
TEST_F(HeartTest, ModelBoundsThatAreNoSizeGiveAHeartOfNoSize)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        XMFLOAT3 low;
        XMFLOAT3 high;
    };
    const Case cases[] = {
        {"as a model without meshes leaves them", {FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}},
        {"upside down", {0, 60, 0}, {0, 0, 0}},
        {"not a number", {0, kNaN, 0}, {0, 60, 0}},
        {"infinite", {0, -kInfinity, 0}, {0, 60, 0}},
        {"too tall for a float", {0, -FLT_MAX, 0}, {0, FLT_MAX, 0}},
    };
    StandingPlayer();
    FBXModelData* model = FBXModelManager::GetInstance()->GetModel(L"GoldenHeart");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->boundsMin = c.low;
        model->boundsMax = c.high;
        HeartItemComponent* heart = AddHeart({3, 0, 8});
        EXPECT_EQ(heart->offset, 0.0f);
        EXPECT_EQ(heart->sphere.radius, 0.0f);
        EXPECT_EQ(heart->sphere.radiusSquared, 0.0f);
        Frame();
        EXPECT_EQ(heart->collected, 0);
        heart->owner->active = false;  // out of the next case
    }
}

TEST_F(HeartTest, AnUntouchedHeartIsDrawnRegisteredAndSpinsEveryFrame)
{
    HeartItemComponent* heart = AddHeart({3, 0, 8});
    const CharacterData& data = *heart->owner->characterData;
    float spin = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        EXPECT_TRUE(Pipeline(L"StaticToon").Holds(&data));
        EXPECT_EQ(Registered(6), 1u);
        const float step = heart->rotation.y - spin;
        EXPECT_GE(step, 0.1f - 1e-5f);
        EXPECT_LE(step, 0.5f + 1e-5f);
        spin = heart->rotation.y;
        EXPECT_FLOAT_EQ(data.rotation.y, spin);
        EXPECT_EQ(data.rotation.x, 0.0f);
        EXPECT_FLOAT_EQ(heart->sphere.centre.y, 0.3f);
        EXPECT_FLOAT_EQ(heart->sphere.centre.z, 8.0f);
    }
}

TEST_F(HeartTest, AHeartTouchedInFrameHIsCountedWithTheFirstBellAndGoneFromFrameHPlusOne)
{
    LoadSounds();
    StandingPlayer();
    HeartItemComponent* heart = AddHeart({0.3f, 0, 0}, 0.04f);
    const CharacterData& data = *heart->owner->characterData;

    Frame();  // frame H
    EXPECT_EQ(heart->collected, 1);
    EXPECT_EQ(player->hearts, 1);
    EXPECT_EQ(rules.items, 1);
    EXPECT_FLOAT_EQ(player->speedBonus, 0.04f);
    EXPECT_EQ(PlayingSoundIds(), std::vector<int32_t>{4});
    EXPECT_TRUE(Pipeline(L"StaticToon").Holds(&data));

    const float spin = heart->rotation.y;
    Press(0x57);
    for (int frame = 0; frame < 3; ++frame) {
        const float z = Position().z;
        Frame();  // H + 1 onwards
        EXPECT_FALSE(Pipeline(L"StaticToon").Holds(&data));
        EXPECT_EQ(Registered(6), 0u);
        EXPECT_EQ(heart->rotation.y, spin);
        // The bonus lengthens every step.
        EXPECT_NEAR(Position().z - z, 0.05f + 0.04f, 1e-5f);
    }
    EXPECT_EQ(rules.items, 1);
}

// Seen from above, a heart is touched when its sphere (radius 0.24) meets the player's cylinder
// (radius 0.275 for a character one unit tall): at 0.515 between their centres.
TEST_F(HeartTest, AHeartJustInsideThePlayersReachIsTouchedAndOneJustOutsideIsNot)
{
    struct Case {
        float x;
        int32_t collected;
    };
    StandingPlayer();
    for (const Case& c : {Case{0.505f, 1}, Case{-0.505f, 1}, Case{0.525f, 0}, Case{-0.525f, 0}}) {
        SCOPED_TRACE(c.x);
        HeartItemComponent* heart = AddHeart({c.x, 0, 0});
        Frame();
        EXPECT_EQ(heart->collected, c.collected);
        heart->owner->active = false;  // out of the next case
    }
}

TEST_F(HeartTest, TwoHeartsTouchedTogetherAreBothCountedWithTheirBells)
{
    LoadSounds();
    StandingPlayer();
    AddHeart({0.3f, 0, 0}, 0.02f);
    AddHeart({-0.3f, 0, 0}, 0.1f);
    Frame();
    EXPECT_EQ(player->hearts, 2);
    EXPECT_EQ(rules.items, 2);
    EXPECT_FLOAT_EQ(player->speedBonus, 0.12f);
    std::vector<int32_t> bells = PlayingSoundIds();
    std::sort(bells.begin(), bells.end());
    EXPECT_EQ(bells, (std::vector<int32_t>{4, 5}));
}

// Two hearts touched in the frame of the fifth: both are counted, and no bell beyond the fifth
// (sound id 8) is asked for. A tenth sound is loaded so that asking for id 9 would be heard.
TEST_F(HeartTest, HeartsCountedAfterTheFifthPlayNoBellBeyondTheLast)
{
    LoadSounds(10);
    StandingPlayer();
    for (int heart = 0; heart < 4; ++heart) {
        AddHeart({0.3f, 0, 0});
        Frame();
    }
    AddHeart({0.3f, 0, 0});
    AddHeart({-0.3f, 0, 0});
    AddHeart({0, 0, 0.3f});
    Frame();
    EXPECT_EQ(player->hearts, 7);
    EXPECT_EQ(rules.items, 7);
    std::vector<int32_t> bells = PlayingSoundIds();
    std::sort(bells.begin(), bells.end());
    EXPECT_EQ(bells, (std::vector<int32_t>{4, 5, 6, 7, 8}));
}

}  // namespace
