// A fixture for tests that draw with the real render pipelines on the headless device.
//
// It is the application harness (the real Application::Initialize on a hidden 960 x 540 window,
// the test scene, the virtual clock) plus what rendering tests keep needing:
// - StartWith(setUpScene): setUpScene runs as the scene's start-up, inside Initialize after the
//   stores exist, where the game's start-up loading registers its pipelines and lights;
// - RegisterPrePass and SetSceneLights: the game's "NormalBuffer", pre-pass pipelines and lights;
// - AddModel and AddCharacter: models made by hand in the model store, with their meshes in the
//   mesh store, and records that draw them (freed, with the lights, before the application goes);
// - NextFrame (from the harness) runs one whole frame; RunPrePass runs only the pre-pass group
//   the way the render step does; Submit records, executes and waits for a list of the test's own;
// - ReadBack and its two shorthands copy a texture back to the CPU.
//
// Typical use:
//   StartWith([&] { SetSceneLights(); RegisterPrePass(); AddModel(L"Cube", {cubeMesh}); });
//   auto* cube = AddCharacter(L"Cube");
//   prePass(L"StaticShadowMap")->AddDrawObject(cube);
//   NextFrame();
//   std::vector<float> depth = ReadShadowMap();
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>
#include <DirectXMath.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/application_harness.h"

class FBXCharacterData;
class RenderPipeline;
struct FBXModelData;

namespace testing_support {

// A mesh given by hand: vertices of `stride` bytes (60 static, 124 skinned) and 32-bit indices.
struct HandMadeMesh {
    std::vector<uint8_t> vertices;
    uint32_t stride = 0;
    std::vector<uint32_t> indices;

    template <class Vertex>
    static HandMadeMesh Of(const std::vector<Vertex>& vertices, std::vector<uint32_t> indices)
    {
        HandMadeMesh mesh;
        mesh.stride = sizeof(Vertex);
        mesh.vertices.resize(vertices.size() * sizeof(Vertex));
        if (!vertices.empty()) std::memcpy(mesh.vertices.data(), vertices.data(), mesh.vertices.size());
        mesh.indices = std::move(indices);
        return mesh;
    }
};

class RenderFixture : public ApplicationHarness {
protected:
    // The harness's set-up, with an empty light registry.
    void SetUp() override;
    // Frees the records and hand-made models, empties the light registry, then shuts down.
    void TearDown() override;

    // Starts the application; setUpScene runs as the scene's start-up. Fails the test when the
    // start-up fails or throws.
    void StartWith(std::function<void()> setUpScene);

    // What the game's start-up loading does for the pre-pass, in its order: the client-sized
    // "NormalBuffer" render texture, then "GBuffReset", "StaticShadowMap" and "SkeltalShadowMap"
    // in the pre-pass group. Call it from setUpScene.
    void RegisterPrePass();
    // The game's two lights: "SCENE_AMBIENT" (0.4, 0.4, 0.4) and "SCENE_DIRECTIONAL" with colour
    // (0.5, 0.5, 0.5) and the given direction (the game's by default).
    static void SetSceneLights(DirectX::XMFLOAT3 direction = {-0.57f, -0.57f, 0.57f});

    // A pipeline of a group by name (null when none).
    RenderPipeline* PrePass(const std::wstring& name);
    RenderPipeline* MainPass(const std::wstring& name);

    // A model put into the model store by hand: mesh i goes into the mesh store under
    // "<name>_<ii>" as FBX models' meshes do. With bones, records made by AddCharacter get a
    // palette buffer (index 1) of boneCount identity matrices.
    FBXModelData* AddModel(const std::wstring& name, std::vector<HandMadeMesh> meshes, int32_t boneCount = 0);
    // A record drawing the named model, made as the play screen makes one (constructor, then
    // SetModel). The fixture owns it.
    FBXCharacterData* AddCharacter(const std::wstring& modelName);

    // Records on a list of the fixture's own, executes it on the application's queue and waits.
    void Submit(const std::function<void(ID3D12GraphicsCommandList*)>& record);
    // The pre-pass group's lists executed and waited for, as the render step does (without the
    // frame's clear list).
    void RunPrePass();

    // Mip 0 of a texture that rests in `state`, copied back once the GPU is idle: the texels'
    // bytes, rows top to bottom, no padding. The texture is back in `state` afterwards.
    std::vector<uint8_t> ReadBack(ID3D12Resource* texture, D3D12_RESOURCE_STATES state, UINT bytesPerTexel);
    // The shadow map's depths, row by row (shadowMapWidth x shadowMapHeight floats).
    std::vector<float> ReadShadowMap();
    // "NormalBuffer": four floats per texel, row by row.
    std::vector<float> ReadNormalBuffer();

private:
    std::vector<std::wstring> models_;
    std::vector<std::unique_ptr<FBXCharacterData>> characters_;
    Microsoft::WRL::ComPtr<ID3D12CommandAllocator> allocator_;
    Microsoft::WRL::ComPtr<ID3D12GraphicsCommandList> list_;
};

}  // namespace testing_support
