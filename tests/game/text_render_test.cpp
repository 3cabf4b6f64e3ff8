// The title prompt drawn by the real sprite pipeline from the game's font sheet, read back from
// the presented image: strokes where the glyphs' cells put them, nothing in the gaps.
#include <gtest/gtest.h>

#include <memory>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "game/KestrelScene.h"
#include "game/TitleUIRender.h"
#include "rendering/SpriteRenderPipeline.h"
#include "support/application_harness.h"

using testing_support::Rgba;

namespace {

constexpr Rgba kMidnightBlue{25, 25, 112, 255};

// Loads the sheet and the sprite pipeline, and shows one title prompt seen through "HUDCamera".
class PromptScene : public KestrelScene {
public:
    HRESULT Initialize() override
    {
        Application& application = *g_application;
        deleter = std::make_unique<SceneObjectDeleter>(this);
        HRESULT result = application.meshBufferManager->CreateBuiltinMeshes();
        if (FAILED(result)) return result;
        result = application.textureManager->LoadTexture(application.device.Get(), L"HUDTexture",
                                                         L"./Resources/textures/HUD/UITexture.png");
        if (FAILED(result)) return result;
        application.UploadTextures();
        application.mainPipelines->Register(L"Sprite", new SpriteRenderPipeline());
        if (application.mainPipelines->Get(L"Sprite") == nullptr) return E_FAIL;

        auto* object = new GameObject(new CharacterData());
        prompt = new TitleUIRender();
        object->AddComponent(prompt);
        cameras[L"HUDCamera"] = prompt;
        AddGameObject(object);
        state = requestedState = 2;
        return S_OK;
    }
    HRESULT ChangeState(int32_t) override { return S_OK; }

    TitleUIRender* prompt = nullptr;
};

class TextRenderTest : public testing_support::ApplicationHarness {
protected:
    void SetUp() override
    {
        ApplicationHarness::SetUp();
        scene = nullptr;
        app->scene = std::make_unique<PromptScene>();
    }
};

bool Bright(Rgba colour) { return colour.r > 200 && colour.g > 200 && colour.b > 200; }

TEST_F(TextRenderTest, TheTitlePromptIsDrawnGlyphByGlyphFromTheFontSheet)
{
    Start();
    // The prompt's object joins during the first frame and draws from the second.
    NextFrame();
    NextFrame();
    NextFrame();

    // "P" is centred at (-160, -180) from the screen centre, y up: pixels 308 to 331 across and
    // 438 to 461 down. Its top bar (font row 0) and its stem (column 0) are lit.
    EXPECT_TRUE(Bright(PresentedPixel(316, 441))) << testing::PrintToString(PresentedPixel(316, 441));
    EXPECT_TRUE(Bright(PresentedPixel(313, 450))) << testing::PrintToString(PresentedPixel(313, 450));
    // The corner of its cell is empty and shows what lies behind.
    EXPECT_EQ(PresentedPixel(309, 439), kMidnightBlue);
    // "K" ten characters on, at x = 128: its stem.
    EXPECT_TRUE(Bright(PresentedPixel(601, 441))) << testing::PrintToString(PresentedPixel(601, 441));
    // The ":" and the space are gaps.
    EXPECT_EQ(PresentedPixel(440, 450), kMidnightBlue);
    EXPECT_EQ(PresentedPixel(584, 450), kMidnightBlue);
    // Nothing above or below the line.
    EXPECT_EQ(PresentedPixel(320, 420), kMidnightBlue);
    EXPECT_EQ(PresentedPixel(320, 480), kMidnightBlue);
}

}  // namespace
