// The one-time start-up loading: shared textures, built-in meshes, every pipeline and light, the
// collision layers and pairs, the sounds and the two system objects; then the title screen.
#include "game/KestrelScene.h"

#include <DirectXMath.h>

#include <array>
#include <memory>

#include "engine/Application.h"
#include "engine/CollisionManager.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/SoundManager.h"
#include "engine/TextureManager.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KeyBindComponent.h"
#include "rendering/EdgeDrawPipeline.h"
#include "rendering/GBufferResetCommand.h"
#include "rendering/LightManager.h"
#include "rendering/ShadowMapPipeline.h"
#include "rendering/SpriteRenderPipeline.h"
#include "rendering/StandardLightingPipeline.h"

using DirectX::XMFLOAT3;

namespace {

struct NamedFile {
    const wchar_t* name;
    const wchar_t* path;
};

constexpr std::array<NamedFile, 3> kSharedTextures{{
    {L"HUDTexture", L"./Resources/textures/HUD/UITexture.png"},
    {L"TitleTexture", L"./Resources/textures/Title/TitleSample.png"},
    {L"ToneTexture", L"./Resources/textures/ToonShader/Tone.png"},
}};

// Ids follow this order: the game plays them by number.
constexpr std::array<const wchar_t*, 9> kSounds{
    L"./Resources/sounds/InGameBGM.wav",      L"./Resources/sounds/GameClearJingle.wav",
    L"./Resources/sounds/GameOverJingle.wav", L"./Resources/sounds/getHeartBell0.wav",
    L"./Resources/sounds/getHeartBell1.wav",  L"./Resources/sounds/getHeartBell2.wav",
    L"./Resources/sounds/getHeartBell3.wav",  L"./Resources/sounds/getHeartBell4.wav",
    L"./Resources/sounds/getHeartBell5.wav",
};

constexpr uint32_t kCollisionLayers = 7;
constexpr std::array<std::pair<int32_t, int32_t>, 6> kLayerPairs{{{1, 5}, {1, 3}, {4, 2}, {4, 0}, {0, 3}, {0, 6}}};

ShadowMapPipeline* MakeShadowMap(bool isStatic)
{
    auto* pipeline = new ShadowMapPipeline;
    pipeline->isStatic = isStatic;
    return pipeline;
}

SpriteRenderPipeline* MakeSprite(bool alphaBlend)
{
    auto* pipeline = new SpriteRenderPipeline;
    pipeline->alphaBlend = alphaBlend;
    return pipeline;
}

// Unlit variants bind no lights; lit ones bind the scene's ambient and directional light; skinned
// ones (flag bit 0) bind their bone palette.
void RegisterLighting(PipelineGroup& group, const wchar_t* name, uint32_t flags)
{
    const bool lit = (flags & 0xEu) != 0;
    group.Register(name, new StandardLightingPipeline(flags, (flags & 0x1u) != 0 ? RootParamBones : RootParamNone,
                                                      lit ? RootParamAmbient : RootParamNone,
                                                      lit ? RootParamDirectional : RootParamNone));
}

}  // namespace

HRESULT KestrelScene::LoadSharedAssets()
{
    // Everything below lives in the application's stores and systems.
    if (g_application == nullptr || !g_application->device) return E_FAIL;
    Application& app = *g_application;
    ID3D12Device* device = app.device.Get();

    // A texture that fails here is simply absent; its users draw without it.
    for (const NamedFile& texture : kSharedTextures) app.textureManager->LoadTexture(device, texture.name, texture.path);
    app.textureManager->CreateRenderTexture(device, L"NormalBuffer", app.width, app.height);
    app.meshBufferManager->CreateBuiltinMeshes();

    // Registration order is drawing order within each group. The shadow-map and outline pipelines
    // come before the lit variants, which look them up when they initialise.
    PipelineGroup& pre = *app.prePassPipelines;
    PipelineGroup& mainPass = *app.mainPipelines;
    PipelineGroup& post = *app.postPassPipelines;
    pre.Register(L"GBuffReset", new GBufferResetCommand);
    post.Register(L"EdgeDraw", new EdgeDrawPipeline);
    pre.Register(L"StaticShadowMap", MakeShadowMap(true));
    pre.Register(L"SkeltalShadowMap", MakeShadowMap(false));
    mainPass.Register(L"Sprite", MakeSprite(false));
    mainPass.Register(L"AlphaSprite", MakeSprite(true));
    RegisterLighting(mainPass, L"StaticFBX", 0);
    RegisterLighting(mainPass, L"AnimationFBX", 1);
    LightManager* lights = LightManager::GetInstance();
    lights->SetAmbientLight(L"SCENE_AMBIENT", XMFLOAT3(0.4f, 0.4f, 0.4f));
    lights->SetDirectionalLight(L"SCENE_DIRECTIONAL", XMFLOAT3(0.5f, 0.5f, 0.5f), XMFLOAT3(-0.57f, -0.57f, 0.57f));
    RegisterLighting(mainPass, L"StaticLambert", 2);
    RegisterLighting(mainPass, L"SkeltalLambert", 3);
    RegisterLighting(mainPass, L"StaticPhong", 6);
    RegisterLighting(mainPass, L"SkeltalPhong", 7);
    RegisterLighting(mainPass, L"StaticBlinn", 10);
    RegisterLighting(mainPass, L"SkeltalBlinn", 11);
    RegisterLighting(mainPass, L"StaticToon", 0x10E);
    RegisterLighting(mainPass, L"SkeltalToon", 0x10F);

    CollisionManager& collision = *app.collisionManager;
    collision.SetLayerCount(kCollisionLayers);
    for (const auto& [first, second] : kLayerPairs) collision.AddLayerPair(first, second);

    for (const wchar_t* path : kSounds) {
        int32_t id = 0;
        if (!app.soundManager->LoadSound(path, &id)) return E_FAIL;
    }

    // The system objects go straight into the live list, key bindings first, so that every frame
    // updates them before any screen object.
    keyBindObject = std::make_unique<GameObject>(nullptr);
    auto* keyBindComponent = new KeyBindComponent;
    keyBind = keyBindComponent;
    keyBindObject->AddComponent(keyBindComponent);
    app.AddGameObject(keyBindObject.get());

    gameManagerObject = std::make_unique<GameObject>(nullptr);
    gameManager = new GameManager;
    gameManagerObject->AddComponent(gameManager);
    app.AddGameObject(gameManagerObject.get());
    g_gameManager = gameManager;

    app.UploadTextures();
    return ChangeState(2);
}
