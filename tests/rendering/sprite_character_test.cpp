// Sprite records: frame 0 is made on first use and refilled afterwards, sizes are whole pixels
// truncated towards zero, and a new sprite starts with nothing to show.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rendering/SpriteCharacter.h"

namespace {

TEST(SpriteCharacter, StartsEmptyWithTheBaseDefaults)
{
    SpriteCharacter sprite;
    EXPECT_EQ(sprite.textureName, nullptr);
    EXPECT_TRUE(sprite.frames.empty());
    EXPECT_EQ(sprite.currentFrame, 0u);
    EXPECT_EQ(sprite.color.x + sprite.color.y + sprite.color.z + sprite.color.w, 0.0f);
    EXPECT_EQ(sprite.shaderParams.x + sprite.shaderParams.y, 0.0f);
    EXPECT_EQ(sprite.cameraName, L"MainCamera");
    EXPECT_EQ(sprite.scale.x, 1.0f);
}

TEST(SpriteCharacter, SetFrameFillsFrameZeroOnly)
{
    SpriteCharacter sprite;
    sprite.currentFrame = 3;
    EXPECT_EQ(sprite.SetFrame(960.0f, 540.0f, {0.0f, 0.0f, 1.0f, 0.5f}), 0);
    ASSERT_EQ(sprite.frames.size(), 1u);
    ASSERT_TRUE(sprite.frames[0]);
    EXPECT_EQ(sprite.frames[0]->pixelWidth, 960);
    EXPECT_EQ(sprite.frames[0]->pixelHeight, 540);
    EXPECT_EQ(sprite.frames[0]->uvRect.w, 0.5f);
    EXPECT_EQ(sprite.currentFrame, 3u);  // left for the owner to choose

    const SpriteFrame* first = sprite.frames[0].get();
    sprite.SetFrame(24.0f, 12.0f, {0.25f, 0.5f, 0.125f, 0.0625f});
    EXPECT_EQ(sprite.frames.size(), 1u);
    EXPECT_EQ(sprite.frames[0].get(), first);  // the same record, refilled
    EXPECT_EQ(sprite.frames[0]->uvRect.x, 0.25f);
    EXPECT_EQ(sprite.frames[0]->pixelWidth, 24);
}

TEST(SpriteCharacter, PixelSizesAreTruncatedTowardsZero)
{
    const struct {
        float given;
        int32_t stored;
    } cases[] = {
        {24.9f, 24},
        {0.99f, 0},
        {-3.7f, -3},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e20f, std::numeric_limits<int32_t>::max()},
        {-1e20f, std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) {
        SpriteCharacter sprite;
        sprite.SetFrame(c.given, c.given, {0, 0, 1, 1});
        EXPECT_EQ(sprite.frames[0]->pixelWidth, c.stored) << c.given;
        EXPECT_EQ(sprite.frames[0]->pixelHeight, c.stored) << c.given;
    }
}

// An empty first slot (grown by someone else) gets a frame, too.
TEST(SpriteCharacter, SetFrameFillsAnEmptySlot)
{
    SpriteCharacter sprite;
    sprite.frames.resize(2);
    sprite.SetFrame(8.0f, 8.0f, {0, 0, 1, 1});
    ASSERT_TRUE(sprite.frames[0]);
    EXPECT_FALSE(sprite.frames[1]);
    EXPECT_EQ(sprite.frames.size(), 2u);
}

}  // namespace
