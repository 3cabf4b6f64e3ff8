// A CPU-only stage for the game's world components: an application with the fake device, the
// game's collision layers and pairs, the input block, key bindings in a KestrelScene, recording
// pipelines under the names the components draw with, optional sounds, models and clips put
// straight into the model store, and a frame step that runs update, collision pass and input
// ageing in the frame loop's order.
#pragma once

#include <gtest/gtest.h>

#include <DirectXMath.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/GameManager.h"
#include "rendering/GraphicsPipeLineObjectBase.h"
#include "support/fake_application.h"
#include "support/temporary_directory.h"

class CharacterData;
class Input;
class KestrelScene;
class KeyBindComponent;
struct FBXModelData;

namespace testing_support {

// Keeps what it is handed for the frame; draws nothing.
class RecordingPipeline : public GraphicsPipeLineObjectBase {
public:
    HRESULT Reset() override { return S_OK; }
    HRESULT Initialize(ID3D12Device*) override { return S_OK; }
    ID3D12GraphicsCommandList* Draw() override { return nullptr; }
    bool Holds(const CharacterData* data) const;
};

// The game rules as far as the world components read them.
class RulesStandIn : public GameManager {
public:
    bool Update() override { return true; }
};

// Triangles in model space: every three points are one triangle.
using Triangles = std::vector<DirectX::XMFLOAT3>;

// Two triangles covering x0..x1, z0..z1 at height y, facing up (or down when asked).
Triangles Floor(float x0, float z0, float x1, float z1, float y, bool facingDown = false);

class WorldFixture : public testing::Test {
protected:
    WorldFixture();
    ~WorldFixture() override;

    // A model of one mesh per entry, bounds taken from the points, in the model store.
    FBXModelData* AddModel(const std::wstring& name, const std::vector<Triangles>& meshes);
    // A model with no meshes whose bounds span y from 0 to height (model units).
    FBXModelData* AddModelOfHeight(const std::wstring& name, float height);
    // A clip of frameCount frames (no scene: the palette stays as it is).
    void AddClip(const std::wstring& name, int32_t frameCount);
    // A model or clip read from a file through the model store, taken out again at the end.
    HRESULT LoadModelFile(const std::wstring& path, const std::wstring& name);
    HRESULT LoadClipFile(const std::wstring& path, const std::wstring& name);
    // Short sounds, ids 0 to count - 1 (the game's nine by default), of 1000 x (id + 1) frames
    // each, with an audio engine.
    void LoadSounds(int count = 9);
    // The id of the sound playing on each busy voice slot, in slot order.
    std::vector<int32_t> PlayingSoundIds() const;

    // An object owned by the fixture; updated by Frame in the order made.
    GameObject* MakeObject(CharacterData* data);
    GameObject* MakeModelObject(const std::wstring& model, DirectX::XMFLOAT3 position = {0.0f, 0.0f, 0.0f});
    // Runs one frame: clear the layers and the draw lists, update every object, the collision
    // pass, age the input.
    void Frame();
    void Frames(int count);

    RecordingPipeline& Pipeline(const std::wstring& name);

    FakeApplicationScope app;
    Input* input = nullptr;
    KestrelScene* scene = nullptr;
    KeyBindComponent* keyBind = nullptr;
    RulesStandIn rules;

private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::wstring> models_;
    std::vector<std::wstring> clips_;
    std::unique_ptr<TemporaryDirectory> soundFolder_;
};

}  // namespace testing_support
