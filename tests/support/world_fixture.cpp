#include "support/world_fixture.h"

#include <algorithm>
#include <limits>

#include "engine/CollisionManager.h"
#include "engine/Input.h"
#include "engine/PipelineGroup.h"
#include "engine/SoundManager.h"
#include "game/GameGlobals.h"
#include "game/KestrelScene.h"
#include "game/KeyBindComponent.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "support/wav_builder.h"

using namespace DirectX;

namespace testing_support {

namespace {

// One recording pipeline is registered under each of these names, spelled exactly as they are
// looked up.
const wchar_t* const kPipelineNames[] = {L"StaticToon",     L"StaticFBX",    L"SkeltalToon",
                                         L"SkeltalLambert", L"SkeltalPhong", L"SkeltalBlinn"};

}  // namespace

bool RecordingPipeline::Holds(const CharacterData* data) const
{
    // This is a linear search of the current draw list. Frame empties that list every frame, so
    // only this frame's submissions count.
    return std::find(drawList.begin(), drawList.end(), data) != drawList.end();
}

Triangles Floor(float x0, float z0, float x1, float z1, float y, bool facingDown)
{
    // Edge1 x edge2 points up for this order in a left-handed frame as in any other.
    Triangles up = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x0, y, z0}, {x1, y, z1}, {x1, y, z0}};
    // Swapping the last two points of each triangle reverses its winding, and with it the
    // direction of the normal.
    if (facingDown) {
        std::swap(up[1], up[2]);
        std::swap(up[4], up[5]);
    }
    return up;
}

WorldFixture::WorldFixture()
{
    Application& application = *app.application;
    application.collisionManager = std::make_unique<CollisionManager>();
    // Seven layers, 0 to 6, and six colliding pairs. Any pair not added here never collides.
    application.collisionManager->SetLayerCount(7);
    for (auto [first, second] : {std::pair{1, 5}, {1, 3}, {4, 2}, {4, 0}, {0, 3}, {0, 6}})
        application.collisionManager->AddLayerPair(first, second);
    application.input = std::make_unique<Input>();
    input = application.input.get();
    application.mainPipelines = std::make_unique<PipelineGroup>();
    for (const wchar_t* name : kPipelineNames) application.mainPipelines->Register(name, new RecordingPipeline());

    auto owned = std::make_unique<KestrelScene>();
    scene = owned.get();
    application.scene = std::move(owned);
    // The key-binding object has no character data. Its component is also reachable through
    // scene->keyBind and keyBind.
    scene->keyBindObject = std::make_unique<GameObject>(nullptr);
    auto* bindings = new KeyBindComponent();
    scene->keyBindObject->AddComponent(bindings);
    scene->keyBind = bindings;
    keyBind = bindings;

    // A negative countdown is what the picture tool's wait loop treats as finished, so play starts
    // immediately.
    rules.countdown = -1.0f;
    g_gameManager = &rules;
    g_player = nullptr;
}

WorldFixture::~WorldFixture()
{
    // Objects are destroyed first, while the scene, input, pipelines and store entries they may
    // refer to still exist.
    objects_.clear();
    if (scene != nullptr) scene->terrains.clear();
    g_player = nullptr;
    g_gameManager = nullptr;
    FBXModelManager* store = FBXModelManager::GetInstance();
    // Erasing a name that is absent or listed twice has no effect, so failed loads and repeated
    // names are harmless here.
    for (const std::wstring& name : models_) store->models.erase(name);
    for (const std::wstring& name : clips_) store->animations.erase(name);
    // The application goes with the scope, the sounds before the folder they came from.
    app.application->soundManager.reset();
}

FBXModelData* WorldFixture::AddModel(const std::wstring& name, const std::vector<Triangles>& meshes)
{
    auto model = std::make_unique<FBXModelData>();
    // The bounds start inverted, so the first point sets them. A model with no points keeps low at
    // +max and high at -max.
    constexpr float kBig = std::numeric_limits<float>::max();
    XMFLOAT3 low(kBig, kBig, kBig);
    XMFLOAT3 high(-kBig, -kBig, -kBig);
    for (const Triangles& points : meshes) {
        auto mesh = std::make_unique<FBXMeshData>();
        for (const XMFLOAT3& point : points) {
            StaticMeshVertex vertex{};
            vertex.position[0] = point.x;
            vertex.position[1] = point.y;
            vertex.position[2] = point.z;
            // Each point gets its own vertex, and its index is its position in the list. No
            // vertices are shared, so vertexCount equals the number of points.
            mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
            mesh->vertices.push_back(vertex);
            low = XMFLOAT3(std::min(low.x, point.x), std::min(low.y, point.y), std::min(low.z, point.z));
            high = XMFLOAT3(std::max(high.x, point.x), std::max(high.y, point.y), std::max(high.z, point.z));
        }
        mesh->vertexCount = static_cast<int32_t>(mesh->indices.size());
        model->meshes.push_back(std::move(mesh));
    }
    model->boundsMin = low;
    model->boundsMax = high;
    FBXModelData* stored = model.get();
    // Assigning by name replaces any model already stored under that name.
    FBXModelManager::GetInstance()->models[name] = std::move(model);
    models_.push_back(name);
    return stored;
}

FBXModelData* WorldFixture::AddModelOfHeight(const std::wstring& name, float height)
{
    auto model = std::make_unique<FBXModelData>();
    model->boundsMin = XMFLOAT3(-10.0f, 0.0f, -10.0f);
    model->boundsMax = XMFLOAT3(10.0f, height, 10.0f);
    FBXModelData* stored = model.get();
    FBXModelManager::GetInstance()->models[name] = std::move(model);
    models_.push_back(name);
    return stored;
}

void WorldFixture::AddClip(const std::wstring& name, int32_t frameCount)
{
    auto clip = std::make_unique<FBXModelData>();
    clip->frameCount = frameCount;
    clip->frameTime = 1.0 / 60.0;
    FBXModelManager::GetInstance()->animations[name] = std::move(clip);
    clips_.push_back(name);
}

HRESULT WorldFixture::LoadModelFile(const std::wstring& path, const std::wstring& name)
{
    // The name is recorded before loading, so the entry is erased at the end even if the load
    // fails.
    models_.push_back(name);
    return FBXModelManager::GetInstance()->LoadModel(path, name);
}

HRESULT WorldFixture::LoadClipFile(const std::wstring& path, const std::wstring& name)
{
    clips_.push_back(name);
    return FBXModelManager::GetInstance()->LoadAnimation(path, name);
}

void WorldFixture::LoadSounds(int count)
{
    soundFolder_ = std::make_unique<TemporaryDirectory>();
    auto sounds = std::make_unique<SoundManager>();
    // ASSERT_EQ here only returns from LoadSounds. If it fails, the application keeps no sound
    // manager, and PlayingSoundIds then returns an empty list.
    ASSERT_EQ(sounds->Initialize(), S_OK);
    for (int id = 0; id < count; ++id) {
        const auto path = soundFolder_->Path() / ("sound" + std::to_string(id) + ".wav");
        // The sound's length encodes its id. Id 2 gets 3000 frames, which is 6000 bytes of 16-bit
        // mono.
        wav::WriteFile(path, wav::WaveFile(1, 1, 22050, 16, 1000u * static_cast<uint32_t>(id + 1)));
        int32_t loaded = -1;
        sounds->LoadSound(path.wstring().c_str(), &loaded);
        // The test relies on the manager handing out ids 0, 1, 2 … in load order.
        ASSERT_EQ(loaded, id);
    }
    app.application->soundManager = std::move(sounds);
}

std::vector<int32_t> WorldFixture::PlayingSoundIds() const
{
    std::vector<int32_t> ids;
    const SoundManager* sounds = app.application->soundManager.get();
    if (sounds == nullptr) return ids;
    for (const auto& voice : sounds->voices) {
        if (!voice->playing) continue;
        // 16-bit mono: 2000 bytes per 1000 frames.
        ids.push_back(static_cast<int32_t>(voice->buffer.AudioBytes / 2000u) - 1);
    }
    return ids;
}

GameObject* WorldFixture::MakeObject(CharacterData* data)
{
    objects_.push_back(std::make_unique<GameObject>(data));
    // Each object lives in its own unique_ptr, so the returned pointer stays valid as more objects
    // are added.
    return objects_.back().get();
}

GameObject* WorldFixture::MakeModelObject(const std::wstring& model, XMFLOAT3 position)
{
    auto* data = new FBXCharacterData();
    data->SetModel(model);
    data->position = position;
    data->dirty = true;
    return MakeObject(data);
}

void WorldFixture::Frame()
{
    Application& application = *app.application;
    // Layers and draw lists are cleared before any update, so only registrations made in this
    // frame remain.
    application.collisionManager->ClearLayers();
    for (const auto& [name, pipeline] : application.mainPipelines->pipelines) pipeline->drawList.clear();
    // Key bindings update before the objects, so the objects read this frame's bindings.
    scene->keyBindObject->Update();
    for (const auto& object : objects_) object->Update();
    // The collision pass runs only after every object has moved, and input ages last, as in the
    // frame loop.
    application.collisionManager->RunCollisionPass();
    input->EndFrame();
}

void WorldFixture::Frames(int count)
{
    for (int i = 0; i < count; ++i) Frame();
}

RecordingPipeline& WorldFixture::Pipeline(const std::wstring& name)
{
    // The cast is correct only for names registered in the constructor, where each one holds a
    // RecordingPipeline.
    return *static_cast<RecordingPipeline*>(app.application->mainPipelines->Get(name));
}

}  // namespace testing_support
