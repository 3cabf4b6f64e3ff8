// The menu screens' background-and-banner component without a GPU: its sprites' frames from the
// texture's size, the banner band, the 2D camera it writes, and a missing texture.
#include <gtest/gtest.h>

#include <DirectXMath.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/TextureManager.h"
#include "game/TitleSceneSample.h"
#include "support/fake_application.h"

namespace {

using DirectX::XMFLOAT4;
using testing_support::FakeApplicationScope;

// AddTitleTexture registers "TitleTexture" with only a width and height, replacing any earlier
// entry, so each loop case sees its own size.
class TitleSceneSampleTest : public testing::Test {
protected:
    void AddTitleTexture(float width, float height)
    {
        auto entry = std::make_unique<TextureEntry>();
        entry->width = width;
        entry->height = height;
        app.Textures().textures[L"TitleTexture"] = std::move(entry);
    }

    FakeApplicationScope app;
};

// Compares each component within googletest's four-ULP float tolerance.
void ExpectRect(const XMFLOAT4& actual, const XMFLOAT4& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

// The background always gets one 960 by 540 frame, whatever the texture's size. The banner has no
// frame until SetPanel cuts a band 143 pixels high starting at the given row and spanning the full
// width. Example: row 200 on a 512-high texture gives a uv top of 200/512 = 0.390625 and a height
// of 143/512. The banner's pixel width is the texture width truncated, so 700.75 gives 700.
TEST_F(TitleSceneSampleTest, SpritesTakeTheClientSizeAndTheBannerBandOfTheTexture)
{
    struct Case {
        float width, height, row;
        int32_t bannerWidth;
    };
    for (const Case& c : {Case{960.0f, 540.0f, 74.0f, 960}, Case{700.75f, 512.0f, 200.0f, 700},
                          Case{1024.0f, 1024.0f, 375.0f, 1024}}) {
        SCOPED_TRACE(c.row);
        AddTitleTexture(c.width, c.height);
        TitleSceneSample menu;
        ASSERT_EQ(menu.background->frames.size(), 1u);
        EXPECT_EQ(menu.background->frames[0]->pixelWidth, 960);
        EXPECT_EQ(menu.background->frames[0]->pixelHeight, 540);
        ExpectRect(menu.background->frames[0]->uvRect, XMFLOAT4(0.0f, 0.0f, 1.0f / c.height, 1.0f / c.height));
        EXPECT_EQ(menu.background->cameraName, L"TitleCamera");
        EXPECT_EQ(menu.banner->cameraName, L"TitleCamera");
        EXPECT_EQ(std::wstring(menu.background->textureName), L"TitleTexture");
        EXPECT_EQ(std::wstring(menu.banner->textureName), L"TitleTexture");
        EXPECT_EQ(menu.banner->color.w, 1.0f);
        EXPECT_TRUE(menu.banner->frames.empty()) << "the band comes with SetPanel";

        // SetPanel leaves the banner with exactly one frame, current frame 0, and does not touch
        // nextState or leaving.
        menu.SetPanel(c.row);
        ASSERT_EQ(menu.banner->frames.size(), 1u);
        EXPECT_EQ(menu.banner->frames[0]->pixelWidth, c.bannerWidth);
        EXPECT_EQ(menu.banner->frames[0]->pixelHeight, 143);
        ExpectRect(menu.banner->frames[0]->uvRect, XMFLOAT4(0.0f, c.row / c.height, 1.0f, 143.0f / c.height));
        EXPECT_EQ(menu.banner->currentFrame, 0u);
        EXPECT_EQ(menu.nextState, 0);
        EXPECT_EQ(menu.leaving, 0);
    }
}

// With no "TitleTexture" entry registered, every uv component of both sprites must still be finite
// after SetPanel.
TEST_F(TitleSceneSampleTest, WithoutTheTextureNothingIsInfinite)
{
    TitleSceneSample menu;
    menu.SetPanel(74.0f);
    for (const SpriteCharacter* sprite : {menu.background.get(), menu.banner.get()}) {
        const XMFLOAT4& rect = sprite->frames[0]->uvRect;
        EXPECT_TRUE(std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.z) && std::isfinite(rect.w));
    }
}

// Adding the component initializes it. It writes the identity view and the 960 by 540 projection
// into buffers 0 and 1, resets the position from (3, 4, 5) and marks it dirty.
TEST_F(TitleSceneSampleTest, InitializeWritesTheScreenCameraIntoBuffersZeroAndOne)
{
    AddTitleTexture(960.0f, 540.0f);
    GameObject object(new CharacterData);
    object.characterData->position = DirectX::XMFLOAT3(3.0f, 4.0f, 5.0f);
    object.AddComponent(new TitleSceneSample);
    ASSERT_EQ(object.characterData->constantBufferCount, 2u);
    EXPECT_EQ(object.characterData->position.x, 0.0f);
    EXPECT_TRUE(object.characterData->dirty);

    // Maps buffer index, copies its first 16 floats and unmaps it again.
    const auto read = [&](uint32_t index) {
        float values[16] = {};
        void* mapped = nullptr;
        ID3D12Resource* buffer = object.characterData->GetConstantBuffer(index);
        EXPECT_EQ(buffer->Map(0, nullptr, &mapped), S_OK);
        std::memcpy(values, mapped, sizeof(values));
        buffer->Unmap(0, nullptr);
        return std::vector<float>(values, values + 16);
    };
    EXPECT_EQ(read(0), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    const std::vector<float> projection = read(1);
    const std::vector<float> expected{2.0f / 960.0f, 0, 0, 0, 0, 2.0f / 540.0f, 0, 0, 0, 0, 0.33444816f, -0.0033444816f,
                                      0, 0, 0, 1};
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-7f) << "element " << i;
    // Finalize runs while the texture entry and the fake application are still alive.
    object.Finalize();
}

}  // namespace
