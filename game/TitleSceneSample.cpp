/*
 * Builds the menu screens' two sprites on one texture and their 2D camera, and turns key presses
 * into a state change for the scene. The constructor fixes each sprite's texture, camera and
 * pipeline and sizes the background. SetPanel picks the banner's band, and Initialize fills the
 * camera's two constant buffers. Each Update reads the scene's state, handles the keys and queues
 * both sprites. A leaving key only raises a flag; the request to the scene is written on later
 * updates.
 */
#include "game/TitleSceneSample.h"

#include <DirectXMath.h>

#include <array>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "engine/UploadBufferWrites.h"
#include "game/SceneAccess.h"
#include "game/SceneStates.h"

using namespace DirectX;

namespace {

constexpr wchar_t kTextureName[] = L"TitleTexture";
constexpr wchar_t kCameraName[] = L"TitleCamera";

constexpr int kConfirmAction = 10;
constexpr int kRightButtonAction = 12;
constexpr int kLeftButtonAction = 13;

// Null when there is no application or texture manager, so every size read from it below falls
// back to 0.
TextureEntry* TitleTexture()
{
    if (g_application == nullptr || !g_application->textureManager) return nullptr;
    return g_application->textureManager->Get(kTextureName);
}

// One over a texture size; a texture that is missing (size 0) maps to nothing rather than infinity.
float Reciprocal(float size) { return size > 0.0f ? 1.0f / size : 0.0f; }

// Without an application the camera and the background use a 960 by 540 area.
float ClientWidth() { return g_application == nullptr ? 960.0f : static_cast<float>(g_application->width); }
float ClientHeight() { return g_application == nullptr ? 540.0f : static_cast<float>(g_application->height); }

RenderPipeline* MainPipeline(const wchar_t* name)
{
    if (g_application == nullptr || !g_application->mainPipelines) return nullptr;
    return g_application->mainPipelines->Get(name);
}

}  // namespace

TitleSceneSample::TitleSceneSample()
    : background(std::make_unique<SpriteCharacter>()), banner(std::make_unique<SpriteCharacter>())
{
    background->SetCameraName(kCameraName);
    banner->SetCameraName(kCameraName);
    background->SetPipeline(L"Sprite");
    banner->SetPipeline(L"AlphaSprite");
    background->textureName = kTextureName;
    banner->textureName = kTextureName;

    const TextureEntry* texture = TitleTexture();
    // The background's source rectangle starts at the top-left corner and is one over the
    // texture's height wide and tall. For a texture 512 texels high that is 0.00195 on both axes,
    // stretched across the whole client area.
    const float texel = Reciprocal(texture == nullptr ? 0.0f : texture->height);
    background->SetFrame(ClientWidth(), ClientHeight(), XMFLOAT4(0.0f, 0.0f, texel, texel));
    background->currentFrame = 0;

    banner->shaderParams.x = 0.0f;
    banner->color = XMFLOAT4(1.0f, 1.0f, 1.0f, 1.0f);
}

TitleSceneSample::~TitleSceneSample() = default;

void TitleSceneSample::SetPanel(float row)
{
    const TextureEntry* texture = TitleTexture();
    const float width = texture == nullptr ? 0.0f : texture->width;
    const float texel = Reciprocal(texture == nullptr ? 0.0f : texture->height);
    // Example: a texture 1024 texels high and row 286 give v = 286/1024 ≈ 0.279 and a band height
    // of 143/1024 ≈ 0.140, with u running from 0 across the full width. The sprite itself is the
    // texture's width, truncated to whole texels, by 143 units.
    banner->SetFrame(static_cast<float>(static_cast<int32_t>(width)), kBannerRows,
                     XMFLOAT4(0.0f, texel * row, 1.0f, texel * kBannerRows));
    banner->currentFrame = 0;
}

void TitleSceneSample::Initialize()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    // Without character data there is nowhere to keep the camera, so no buffers are added.
    if (data == nullptr) return;
    const std::array<uint8_t, 64> zeros{};
    data->AddConstantBuffer(64, zeros.data());
    data->AddConstantBuffer(64, zeros.data());
    data->position = XMFLOAT3(0.0f, 0.0f, 0.0f);
    data->dirty = true;

    const XMMATRIX view = XMMatrixLookToLH(XMVectorSet(0.0f, 0.0f, 0.0f, 0.0f), XMVectorSet(0.0f, 0.0f, 1.0f, 0.0f),
                                           XMVectorSet(0.0f, 1.0f, 0.0f, 0.0f));
    const XMMATRIX projection = XMMatrixOrthographicLH(ClientWidth(), ClientHeight(), 0.01f, 3.0f);
    // The camera lives in buffers 0 and 1; the screen builds attach this component first, so
    // those are the two just added.
    WriteTransposedMatrix(data->GetConstantBuffer(0), view);
    WriteTransposedMatrix(data->GetConstantBuffer(1), projection);
}

bool TitleSceneSample::Update()
{
    RenderPipeline* spritePipeline = MainPipeline(L"Sprite");
    RenderPipeline* alphaPipeline = MainPipeline(L"AlphaSprite");
    SceneController* scene = g_application == nullptr ? nullptr : g_application->scene.get();
    if (scene != nullptr) sceneState = scene->state;

    // This check comes before the keys are read. The request therefore reaches the scene on the
    // update after the press, and again on every update after that.
    if (leaving != 0) {
        if (scene != nullptr) scene->requestedState = nextState;
    } else if (KeyBindComponent* keys = SceneKeyBind()) {
        const int device = keys->activeDevice;
        if (keys->IsAction(device, ButtonQuery::Pressed, kConfirmAction)) {
            // This key leaves with nextState as it stands; this component changes it only on a
            // click.
            leaving = 1;
        } else if ((keys->IsAction(device, ButtonQuery::Pressed, kLeftButtonAction) ||
                    keys->IsAction(device, ButtonQuery::Pressed, kRightButtonAction)) &&
                   sceneState != kTitleState) {
            nextState = kPlayState;
            leaving = 1;
        }
    }

    // Both sprites are queued every frame, also while leaving. A missing pipeline only skips its
    // own sprite.
    if (spritePipeline != nullptr) spritePipeline->AddDrawObject(background.get());
    if (alphaPipeline != nullptr) alphaPipeline->AddDrawObject(banner.get());
    return true;
}

void TitleSceneSample::Release()
{
    // The registration is looked up by this component's pointer.
    if (KestrelScene* scene = CurrentKestrelScene()) scene->RemoveCamera(this);
}
