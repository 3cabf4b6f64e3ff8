// The model, outline and sprite pipelines on the headless device: the fixed scene in every shading
// variant against its reference image, and the rules that decide what gets bound and drawn.
#include <gtest/gtest.h>
#include <DirectXMath.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/PipelineGroup.h"
#include "models/FBXCharacterData.h"
#include "models/FBXMaterialData.h"
#include "models/FBXModelData.h"
#include "platform/testing/graphics_seams.h"
#include "rendering/EdgeDrawPipeline.h"
#include "rendering/LightManager.h"
#include "rendering/ShadowMapPipeline.h"
#include "rendering/SpriteCharacter.h"
#include "rendering/SpriteRenderPipeline.h"
#include "rendering/StandardLightingPipeline.h"
#include "support/lighting_scene.h"

using namespace DirectX;
using testing_support::LightingScene;
using testing_support::RgbaImage;

namespace {

struct Rgb {
    int r, g, b;
};

struct ScreenPoint {
    int x, y;
};

Rgb At(const RgbaImage& image, uint32_t x, uint32_t y)
{
    const size_t i = (size_t(y) * image.width + x) * 4;
    return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

// Where a world point lands on the screen of the scene's camera.
ScreenPoint ScreenOf(XMFLOAT3 world)
{
    const XMVECTOR eye = XMVectorSet(0.0f, 2.0f, -3.0f, 1.0f);
    const XMMATRIX view = XMMatrixLookToLH(eye, XMVectorSet(0.0f, 0.4f, 0.6f, 1.0f) - eye, XMVectorSet(0, 1, 0, 0));
    const XMMATRIX projection = XMMatrixPerspectiveFovLH(0.7853982f * 2.0f, 960.0f / 540.0f, 0.01f, 1000.0f);
    const XMVECTOR clip = XMVector3TransformCoord(XMLoadFloat3(&world), view * projection);
    return {int((XMVectorGetX(clip) * 0.5f + 0.5f) * 960.0f), int((0.5f - XMVectorGetY(clip) * 0.5f) * 540.0f)};
}

struct Variant {
    const char* name;
    const wchar_t* staticPipeline;
    const wchar_t* skinnedPipeline;
};

void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

class ShadingVariant : public LightingScene, public ::testing::WithParamInterface<Variant> {};

// Each variant's picture is checked by eye when its reference is made; this keeps it so.
TEST_P(ShadingVariant, MatchesItsReferenceImage)
{
    StartScene();
    QueueScene(GetParam().staticPipeline, GetParam().skinnedPipeline);
    const RgbaImage image = RenderFrame();
    ASSERT_EQ(image.width, 960u);
    testing_support::ExpectMatchesGolden(std::string("scene_") + GetParam().name, image);
}

INSTANTIATE_TEST_SUITE_P(Scene, ShadingVariant,
                         ::testing::Values(Variant{"unlit", L"StaticFBX", L"AnimationFBX"},
                                           Variant{"lambert", L"StaticLambert", L"SkeltalLambert"},
                                           Variant{"phong", L"StaticPhong", L"SkeltalPhong"},
                                           Variant{"blinn", L"StaticBlinn", L"SkeltalBlinn"},
                                           Variant{"toon", L"StaticToon", L"SkeltalToon"}),
                         [](const auto& info) { return std::string(info.param.name); });

using Lighting = LightingScene;

// Lit surfaces are brighter facing the light, shadowed ground is darker than open ground, and the
// ground beyond the light's box is lit.
TEST_F(Lighting, LambertShadesAndShadows)
{
    StartScene();
    QueueScene(L"StaticLambert", L"SkeltalLambert");
    const RgbaImage image = RenderFrame();
    // The box's shadow falls towards -x and +z of it (the light travels along (-1, -1, 1)): the
    // shadow of its upper half lies about half a unit to 1 unit off in both.
    const ScreenPoint shadowed = ScreenOf({0.35f, 0.0f, 1.15f});
    const ScreenPoint open = ScreenOf({1.8f, 0.0f, -0.6f});
    const Rgb inShadow = At(image, shadowed.x, shadowed.y);
    const Rgb inLight = At(image, open.x, open.y);
    // Ground green 0.8: ambient 0.4 alone in shadow (82 of 255), plus 0.5 x cos 55 degrees in light.
    EXPECT_NEAR(inShadow.g, 82, 3);
    EXPECT_NEAR(inLight.g, 140, 3);
    // No acne: open ground is one even colour, pixel for pixel.
    int lowest = 255, highest = 0;
    for (int y = open.y - 10; y <= open.y + 10; ++y)
        for (int x = open.x - 30; x <= open.x + 30; ++x) {
            lowest = std::min(lowest, At(image, x, y).g);
            highest = std::max(highest, At(image, x, y).g);
        }
    EXPECT_LE(highest - lowest, 2);
}

// The shadow map covers a 20.48-unit box around the camera's target: ground outside it is lit.
TEST_F(Lighting, PointsOutsideTheLightsBoxAreLit)
{
    StartScene();
    LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL")->UpdateShadowView({40, 2, 40}, {40, 0, 41});
    QueueScene(L"StaticLambert", L"SkeltalLambert");
    const RgbaImage image = RenderFrame();
    const ScreenPoint shadowed = ScreenOf({0.35f, 0.0f, 1.15f});
    EXPECT_NEAR(At(image, shadowed.x, shadowed.y).g, 140, 3);
}

// The brightest red of the shiny ball: Phong and Blinn-Phong add a highlight on top of Lambert's
// diffuse light, toon bands stay flat.
int BrightestOnShinyBall(const RgbaImage& image)
{
    const ScreenPoint centre = ScreenOf({-0.35f, 0.4f, -0.6f});
    int brightest = 0;
    for (int y = centre.y - 60; y <= centre.y + 60; ++y)
        for (int x = centre.x - 60; x <= centre.x + 60; ++x) {
            const Rgb c = At(image, uint32_t(x), uint32_t(y));
            if (c.r > c.b + 20) brightest = std::max(brightest, c.g);  // on the red ball only
        }
    return brightest;
}

TEST_F(Lighting, PhongAndBlinnAddHighlights)
{
    StartScene();
    int green[3] = {};
    const wchar_t* variants[3] = {L"StaticLambert", L"StaticPhong", L"StaticBlinn"};
    for (int i = 0; i < 3; ++i) {
        MainPass(variants[i])->AddDrawObject(shiny);
        green[i] = BrightestOnShinyBall(RenderFrame());
    }
    // The ball's green is 0.2: at most 0.2 x 0.9 (51) without a highlight.
    EXPECT_LE(green[0], 52);
    EXPECT_GT(green[1], green[0] + 40);
    EXPECT_GT(green[2], green[0] + 40);
}

// Drawn after a textured box on the same list, a material without a texture shows its own colour:
// the diffuse table still holds the box's checker, which must not be sampled.
TEST_F(Lighting, MaterialWithoutTextureDoesNotSampleTheLastOne)
{
    StartScene();
    RenderPipeline* unlit = MainPass(L"StaticFBX");
    unlit->AddDrawObject(box);
    ball->position = {-1.0f, 0.6f, 0.6f};
    unlit->AddDrawObject(ball);
    const RgbaImage image = RenderFrame();
    const ScreenPoint centre = ScreenOf({-1.0f, 0.6f, 0.6f});
    const Rgb colour = At(image, centre.x, centre.y);
    // Unlit: exactly the ball's diffuse colour (0.45, 0.7, 1.0).
    EXPECT_NEAR(colour.r, 115, 2);
    EXPECT_NEAR(colour.g, 179, 2);
    EXPECT_NEAR(colour.b, 255, 2);
}

// Two models whose materials share a name but not a colour: the second object binds its own
// material although the name equals the one bound last for the object before it.
TEST_F(Lighting, SameMaterialNameOnTwoModelsKeepsEachColour)
{
    StartScene();
    AddMaterial(ball->model, L"Paint", {0.45f, 0.7f, 1.0f});
    AddMaterial(shiny->model, L"Paint", {0.85f, 0.2f, 0.25f});
    ball->position = {-1.0f, 0.6f, 0.6f};
    shiny->position = {1.0f, 0.5f, 0.6f};
    RenderPipeline* unlit = MainPass(L"StaticFBX");
    unlit->AddDrawObject(ball);
    unlit->AddDrawObject(shiny);
    const RgbaImage image = RenderFrame();
    // Unlit: exactly each model's diffuse colour at its centre.
    const struct {
        const char* object;
        XMFLOAT3 centre;
        Rgb colour;
    } expected[] = {{"ball", {-1.0f, 0.6f, 0.6f}, {115, 179, 255}}, {"shiny ball", {1.0f, 0.5f, 0.6f}, {217, 51, 64}}};
    for (const auto& e : expected) {
        const ScreenPoint at = ScreenOf(e.centre);
        const Rgb colour = At(image, at.x, at.y);
        EXPECT_NEAR(colour.r, e.colour.r, 2) << e.object;
        EXPECT_NEAR(colour.g, e.colour.g, 2) << e.object;
        EXPECT_NEAR(colour.b, e.colour.b, 2) << e.object;
    }
}

// An object whose camera name is not registered is drawn with the camera bound for the object before
// it; the first object's camera is looked up once.
TEST_F(Lighting, UnregisteredCameraKeepsThePreviousCamera)
{
    StartScene();
    RenderPipeline* unlit = MainPass(L"StaticFBX");
    ball->position = {-1.0f, 0.6f, 0.6f};
    box->position = {1.0f, 0.5f, 0.6f};
    box->rotation = {0, 0, 0};
    box->SetCameraName(L"NoSuchCamera");
    unlit->AddDrawObject(ball);
    unlit->AddDrawObject(box);
    const RgbaImage image = RenderFrame();
    const ScreenPoint boxCentre = ScreenOf({1.0f, 0.5f, 0.6f});
    const Rgb colour = At(image, boxCentre.x, boxCentre.y);
    // The checker's light or dark squares, not the clear colour (25, 25, 112).
    EXPECT_TRUE((colour.r > 200 && colour.g > 160) || (colour.r < 90 && colour.b > 130 && colour.g > 70))
        << colour.r << ", " << colour.g << ", " << colour.b;
}

// Before any object of the list has found its camera, there is no view to draw with: such an
// object is left out.
TEST_F(Lighting, ObjectBeforeAnyCameraIsNotDrawn)
{
    StartScene();
    box->SetCameraName(L"NoSuchCamera");
    box->position = {1.0f, 0.5f, 0.6f};
    ball->position = {-1.0f, 0.6f, 0.6f};
    RenderPipeline* unlit = MainPass(L"StaticFBX");
    unlit->AddDrawObject(box);
    unlit->AddDrawObject(ball);
    const RgbaImage image = RenderFrame();
    const ScreenPoint boxCentre = ScreenOf({1.0f, 0.5f, 0.6f});
    const Rgb background = At(image, boxCentre.x, boxCentre.y);
    EXPECT_EQ(background.r, 25);
    EXPECT_EQ(background.b, 112);
    const ScreenPoint ballCentre = ScreenOf({-1.0f, 0.6f, 0.6f});
    EXPECT_EQ(At(image, ballCentre.x, ballCentre.y).b, 255);
}

// Three sprites naming a registered camera, then an unregistered one twice: all three are drawn.
TEST_F(Lighting, SpritesWithAnUnregisteredCameraUseThePreviousOne)
{
    StartScene();
    SpriteCharacter second, third;
    for (SpriteCharacter* sprite : {&second, &third}) {
        sprite->SetCameraName(L"TitleCameraNotHere");
        sprite->textureName = L"SceneRing";
        sprite->SetFrame(64.0f, 64.0f, {0, 0, 1, 1});
        sprite->color = {1, 1, 1, 1};
    }
    second.position = {0.0f, -150.0f, 0.0f};
    third.position = {200.0f, -150.0f, 0.0f};
    RenderPipeline* sprites = MainPass(L"Sprite");
    sprites->AddDrawObject(opaqueSprite.get());
    sprites->AddDrawObject(&second);
    sprites->AddDrawObject(&third);
    const RgbaImage image = RenderFrame();
    // The ring's rim at 20 pixels from each centre (screen centre 480, 270; y up).
    for (int x : {480, 680}) {
        const Rgb rim = At(image, x + 20, 270 + 150);
        EXPECT_EQ(rim.r, 255) << "sprite at " << x;
    }
    // The transparent inside of an opaque sprite is dropped, not written: the clear colour shows.
    const Rgb inside = At(image, 480, 420);
    EXPECT_EQ(inside.r, 25);
    EXPECT_EQ(inside.b, 112);
}

// The outline pass runs only for toon objects: a lit non-toon object queues nothing there, and a
// toon object is in three queues (its variant, its shadow pipeline and the outline).
TEST_F(Lighting, OutlinePassOnlyForToonObjects)
{
    StartScene();
    auto* edge = MainPass(L"StaticToon") ? static_cast<StandardLightingPipeline*>(MainPass(L"StaticToon"))->edgeDrawPipeline
                                         : nullptr;
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge, app->postPassPipelines->Get(L"EdgeDraw"));
    EXPECT_EQ(edge->Draw(), nullptr);

    MainPass(L"StaticLambert")->AddDrawObject(box);
    EXPECT_TRUE(edge->drawList.empty());
    EXPECT_EQ(PrePass(L"StaticShadowMap")->drawList.size(), 1u);

    MainPass(L"StaticToon")->AddDrawObject(ball);
    EXPECT_EQ(edge->drawList.size(), 1u);
    EXPECT_EQ(PrePass(L"StaticShadowMap")->drawList.size(), 2u);
    EXPECT_EQ(MainPass(L"StaticToon")->drawList.size(), 1u);
    RenderFrame();
    EXPECT_TRUE(edge->drawList.empty());

    // Unlit variants forward nothing.
    MainPass(L"StaticFBX")->AddDrawObject(box);
    EXPECT_TRUE(edge->drawList.empty());
    EXPECT_TRUE(PrePass(L"StaticShadowMap")->drawList.empty());
    RenderFrame();
}

// A toon object gets a dark outline one to two pixels wide along its silhouette.
TEST_F(Lighting, ToonSilhouetteIsOutlined)
{
    StartScene();
    MainPass(L"StaticToon")->AddDrawObject(ball);
    const RgbaImage image = RenderFrame();
    const ScreenPoint centre = ScreenOf({0.0f, 0.55f, 1.9f});
    // Walk right from the ball's centre to the background; count the dark pixels on the way out.
    int dark = 0, x = centre.x;
    for (; x < int(image.width); ++x) {
        const Rgb c = At(image, x, centre.y);
        if (c.r == 25 && c.g == 25 && c.b == 112) break;  // the clear colour: left the ball
        if (c.r + c.g + c.b < 60) ++dark;
    }
    EXPECT_LT(x, int(image.width));
    EXPECT_GE(dark, 1);
    EXPECT_LE(dark, 2);
}

// After a scene's reset a lit variant has the shadow map in slot 0; the tone ramp, bound first in
// every draw, takes slot 1 and material textures follow.
TEST_F(Lighting, LitVariantSlotsStartWithShadowMapAndRamp)
{
    StartScene();
    auto* lambert = static_cast<StandardLightingPipeline*>(MainPass(L"StaticLambert"));
    lambert->AddDrawObject(box);
    RenderFrame();
    EXPECT_EQ(lambert->descriptorSlots.at(L"SHADOW_MAP"), 0);
    EXPECT_EQ(lambert->descriptorSlots.at(L"ToneTexture"), 1);
    EXPECT_EQ(lambert->descriptorSlots.at(L"SceneChecker"), 2);
    EXPECT_EQ(lambert->descriptorCount, 3);

    // A scene change as the frame loop makes it: the map emptied, the count zeroed, then Reset.
    app->WaitForGpu(app->frameIndex);
    ASSERT_EQ(lambert->ResetForNewScene(), S_OK);
    EXPECT_EQ(lambert->descriptorSlots.size(), 1u);
    EXPECT_EQ(lambert->descriptorCount, 1);
    lambert->AddDrawObject(box);
    RenderFrame();
    EXPECT_EQ(lambert->descriptorSlots.at(L"ToneTexture"), 1);
    EXPECT_EQ(lambert->descriptorSlots.at(L"SceneChecker"), 2);

    // Unlit variants have no shadow map: the ramp is slot 0.
    auto* unlit = static_cast<StandardLightingPipeline*>(MainPass(L"StaticFBX"));
    unlit->AddDrawObject(box);
    RenderFrame();
    EXPECT_EQ(unlit->descriptorSlots.at(L"ToneTexture"), 0);
    EXPECT_EQ(unlit->descriptorSlots.count(L"SHADOW_MAP"), 0u);
}

// A screen change whose pipeline resets cannot make their heaps: the frame loop goes on, the
// model and sprite pipelines draw nothing until the next change makes new heaps, and then they draw
// the scene as before.
TEST_F(Lighting, PipelinesWithoutTheirHeapDrawNothingUntilTheNextScreenChange)
{
    StartScene();
    // Each main pipeline's reset at the change fails once.
    platform::testing::FailNextDescriptorHeapCreations(static_cast<unsigned>(app->mainPipelines->pipelines.size()));
    RequestScreenChange();
    RenderFrame();
    platform::testing::FailNextDescriptorHeapCreations(0);
    EXPECT_EQ(app->scene->state, app->scene->requestedState);
    for (const auto& [name, pipeline] : app->mainPipelines->pipelines) {
        if (auto* model = dynamic_cast<StandardLightingPipeline*>(pipeline.get())) {
            EXPECT_EQ(model->descriptorHeap, nullptr) << "the seam missed a reset";
        } else if (auto* sprite = dynamic_cast<SpriteRenderPipeline*>(pipeline.get())) {
            EXPECT_EQ(sprite->descriptorHeap, nullptr) << "the seam missed a reset";
        }
    }

    QueueScene(L"StaticLambert", L"SkeltalLambert");
    RenderFrame();
    EXPECT_EQ(PresentedColours(), (std::vector<testing_support::Rgba>{{25, 25, 112, 255}}));

    RequestScreenChange();
    RenderFrame();
    QueueScene(L"StaticLambert", L"SkeltalLambert");
    testing_support::ExpectMatchesGolden("scene_lambert", RenderFrame());

    // The failure still reaches the caller of Reset.
    app->WaitForGpu(app->frameIndex);
    platform::testing::FailNextDescriptorHeapCreations(1);
    EXPECT_EQ(MainPass(L"Sprite")->Reset(), E_OUTOFMEMORY);
}

// Each sprite's constants sit in its own 256-byte slot of the half of the buffers that belongs to
// the frame's back buffer; texture views are numbered by first use from heap index 7.
TEST_F(Lighting, SpriteConstantsAndTextureSlots)
{
    StartScene();
    auto* sprites = static_cast<SpriteRenderPipeline*>(MainPass(L"Sprite"));
    SpriteCharacter second;
    second.SetCameraName(L"HUDCamera");
    second.textureName = L"SceneChecker";
    second.SetFrame(24.9f, 12.5f, {0.5f, 0.25f, 0.5f, 0.75f});
    second.color = {0.1f, 0.2f, 0.3f, 0.4f};
    second.shaderParams = {5.0f, 6.0f};
    for (int frame = 0; frame < 2; ++frame) {
        const UINT f = app->frameIndex;
        sprites->AddDrawObject(opaqueSprite.get());
        sprites->AddDrawObject(&second);
        sprites->AddDrawObject(&second);
        sprites->AddDrawObject(opaqueSprite.get());
        RenderFrame();
        auto floats = [&](ID3D12Resource* buffer, UINT slot, size_t count) {
            void* mapped = nullptr;
            EXPECT_EQ(buffer->Map(0, nullptr, &mapped), S_OK);
            std::vector<float> values(count);
            std::memcpy(values.data(), static_cast<uint8_t*>(mapped) + (size_t(f) * 512 + slot) * 256, count * 4);
            buffer->Unmap(0, nullptr);
            return values;
        };
        EXPECT_EQ(floats(sprites->sizeBuffer.Get(), 1, 2), (std::vector<float>{24.0f, 12.0f})) << "frame " << f;
        EXPECT_EQ(floats(sprites->sizeBuffer.Get(), 3, 2), (std::vector<float>{128.0f, 128.0f}));
        EXPECT_EQ(floats(sprites->uvBuffer.Get(), 2, 4), (std::vector<float>{0.5f, 0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(floats(sprites->colorBuffer.Get(), 1, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
        EXPECT_EQ(floats(sprites->paramBuffer.Get(), 2, 2), (std::vector<float>{5.0f, 6.0f}));
        // The world matrix, transposed: the translation in the last column.
        const std::vector<float> world = floats(sprites->worldBuffer.Get(), 0, 16);
        EXPECT_EQ(world[3], -380.0f);
        EXPECT_EQ(world[7], 190.0f);
    }
    EXPECT_EQ(sprites->descriptorSlots.at(L"SceneRing"), 0);
    EXPECT_EQ(sprites->descriptorSlots.at(L"SceneChecker"), 1);
    EXPECT_EQ(sprites->descriptorCount, 2);
}

// With every texture slot taken (heap indices 7 to 9), a texture not seen before gets no view and
// its sprite is not drawn, while a texture that holds a slot still draws.
TEST_F(Lighting, SpriteTextureOverAFullHeapIsNotDrawn)
{
    StartScene();
    auto* sprites = static_cast<SpriteRenderPipeline*>(MainPass(L"Sprite"));
    sprites->AddDrawObject(opaqueSprite.get());
    RenderFrame();
    ASSERT_EQ(sprites->descriptorSlots.at(L"SceneRing"), 0);
    sprites->descriptorSlots.emplace(L"Taken1", 1);
    sprites->descriptorSlots.emplace(L"Taken2", 2);
    sprites->descriptorCount = 3;

    SpriteCharacter unseen;
    unseen.SetCameraName(L"HUDCamera");
    unseen.textureName = L"SceneChecker";
    unseen.SetFrame(24.0f, 12.0f, {0.0f, 0.0f, 1.0f, 1.0f});
    const UINT f = app->frameIndex;
    sprites->AddDrawObject(&unseen);
    sprites->AddDrawObject(opaqueSprite.get());
    RenderFrame();
    EXPECT_EQ(sprites->descriptorSlots.count(L"SceneChecker"), 0u);
    EXPECT_EQ(sprites->descriptorCount, 3);
    // The first constant slot went to the sprite whose texture holds a view.
    void* mapped = nullptr;
    ASSERT_EQ(sprites->sizeBuffer->Map(0, nullptr, &mapped), S_OK);
    float size[2];
    std::memcpy(size, static_cast<uint8_t*>(mapped) + size_t(f) * 512 * 256, sizeof(size));
    sprites->sizeBuffer->Unmap(0, nullptr);
    EXPECT_EQ(size[0], 128.0f);
    EXPECT_EQ(size[1], 128.0f);
}

// A sprite whose current frame does not exist is a programming error: the bounds-checked access
// throws.
TEST_F(Lighting, SpriteWithoutItsCurrentFrameThrows)
{
    StartScene();
    opaqueSprite->currentFrame = 1;
    auto* sprites = static_cast<SpriteRenderPipeline*>(MainPass(L"Sprite"));
    sprites->AddDrawObject(opaqueSprite.get());
    EXPECT_THROW(sprites->Draw(), std::out_of_range);
    sprites->commandLists[app->frameIndex]->Close();
    sprites->drawList.clear();
}

}  // namespace
