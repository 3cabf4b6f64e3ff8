// The play screen (state 3): ground, moving platform, sky dome, player, camera rig, on-screen text
// and the ten hearts, in that order, with the models and clips they draw.
#include "game/KestrelScene.h"

#include <memory>
#include <optional>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/FileProblemReport.h"
#include "engine/GameObject.h"
#include "game/CameraChangerComponent.h"
#include "game/FlyingCameraController.h"
#include "game/GameGlobals.h"
#include "game/HeartItemComponent.h"
#include "game/KestrelUIRender.h"
#include "game/LarkPlayer.h"
#include "game/MovingPlatform.h"
#include "game/PlayAssets.h"
#include "game/SceneStates.h"
#include "game/SkyDomeComponent.h"
#include "game/TerrainComponent.h"
#include "game/ThirdPersonCameraController.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "rendering/CameraComponent.h"

namespace {

constexpr float kCameraNear = 0.01f;
constexpr float kCameraFar = 1000.0f;
constexpr float kCameraFov = 0.7853982f;  // half the vertical view, pi/4

// The play screen's models and clips go into the store each only when the store does not hold it
// yet: what an earlier, failed attempt loaded stays there for the retry, so that a retry reads only
// the files still missing.
HRESULT LoadModel(const PlayModelFile& file)
{
    FBXModelManager* models = FBXModelManager::GetInstance();
    if (models->GetModel(file.name) != nullptr) return S_OK;
    return models->LoadModel(file.path, file.name);
}

// The file's size and times as the file system gives them; false when it cannot be looked at.
bool LookAt(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& look)
{
    return GetFileAttributesExW(path, GetFileExInfoStandard, &look) != FALSE;
}

bool SameLook(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    const auto same = [](const FILETIME& x, const FILETIME& y) {
        return x.dwLowDateTime == y.dwLowDateTime && x.dwHighDateTime == y.dwHighDateTime;
    };
    return same(a.ftLastWriteTime, b.ftLastWriteTime) && same(a.ftCreationTime, b.ftCreationTime) &&
           a.nFileSizeHigh == b.nFileSizeHigh && a.nFileSizeLow == b.nFileSizeLow;
}

// A model the screen stands on or collects: one whose file holds no mesh (a clip in its place,
// say) would have no triangles and bounds that are no size, so the ground would let the player fall
// forever and a heart would reach the player from anywhere. It is named once, like a missing file,
// and given back; the screen retries every frame, so the file is not read again until it changes
// (a large clip read at every retry would hold the window to a few frames a second).
HRESULT LoadModelWithMeshes(KestrelScene& scene, const PlayModelFile& file)
{
    WIN32_FILE_ATTRIBUTE_DATA look{};
    const bool looked = LookAt(file.path, look);
    const auto meshless = scene.meshlessModels.find(file.path);
    if (looked && meshless != scene.meshlessModels.end() && SameLook(meshless->second, look)) return E_FAIL;
    if (FAILED(LoadModel(file))) return E_FAIL;
    FBXModelManager* models = FBXModelManager::GetInstance();
    if (!models->GetModel(file.name)->meshes.empty()) {
        scene.meshlessModels.erase(file.path);
        return S_OK;
    }
    ReportFileProblem("cannot load model", file.path, "no mesh in it");
    models->UnloadModel(file.name);
    if (looked) scene.meshlessModels[file.path] = look;
    return E_FAIL;
}

HRESULT LoadAnimation(const PlayModelFile& file)
{
    FBXModelManager* models = FBXModelManager::GetInstance();
    if (models->GetAnimation(file.name) != nullptr) return S_OK;
    return models->LoadAnimation(file.path, file.name);
}

// Where the moving platform's motion is based.
constexpr DirectX::XMFLOAT3 kPlatformBase(10.0f, 0.5f, 10.0f);

// A terrain object of the model, listed in the scene's terrains, which the player's rays try in
// that order. Given a base, the terrain is the moving platform and its motion is based there.
HRESULT AddTerrain(KestrelScene& scene, const PlayModelFile& file, std::optional<DirectX::XMFLOAT3> platformBase)
{
    auto data = std::make_unique<FBXCharacterData>();
    if (platformBase) {
        data->position = *platformBase;
        data->dirty = true;
    }
    if (FAILED(LoadModelWithMeshes(scene, file))) return E_FAIL;
    data->SetModel(file.name);
    auto object = std::make_unique<GameObject>(data.release());
    auto* terrain = new TerrainComponent;
    object->AddComponent(terrain);
    if (platformBase) object->AddComponent(new MovingPlatform);
    scene.AddGameObject(object.release());
    scene.terrains.push_back(terrain);
    return S_OK;
}

HRESULT AddSkyDome(KestrelScene& scene)
{
    auto data = std::make_unique<FBXCharacterData>();
    if (FAILED(LoadModel(kSkyDomeModel))) return E_FAIL;
    data->SetModel(kSkyDomeModel.name);
    auto object = std::make_unique<GameObject>(data.release());
    object->AddComponent(new SkyDomeComponent);
    scene.AddGameObject(object.release());
    return S_OK;
}

// The player's model and clips are optional: the player copes without them.
LarkPlayer* AddPlayer(KestrelScene& scene)
{
    auto data = std::make_unique<FBXCharacterData>();
    auto playerComponent = std::make_unique<LarkPlayer>();
    LoadModel(kPlayerModel);
    for (const PlayModelFile& clip : kPlayerClips) LoadAnimation(clip);
    auto object = std::make_unique<GameObject>(data.release());
    LarkPlayer* player = playerComponent.release();
    object->AddComponent(player);
    g_player = player;
    scene.AddGameObject(object.release());
    return player;
}

// The camera, then its controllers, the flying one active first; the camera follows the player.
void AddCameraRig(KestrelScene& scene, LarkPlayer& player)
{
    auto object = std::make_unique<GameObject>(new CharacterData);
    GameObject* rig = object.get();
    auto* camera = new CameraComponent;
    scene.cameras[L"MainCamera"] = camera;
    rig->AddComponent(camera);
    scene.AddGameObject(object.release());

    auto* flying = new FlyingCameraController;
    rig->AddComponent(flying);
    auto* thirdPerson = new ThirdPersonCameraController;
    rig->AddComponent(thirdPerson);
    auto* changer = new CameraChangerComponent;
    rig->AddComponent(changer);
    changer->AddCamera(flying);
    changer->AddCamera(thirdPerson);
    changer->SetActiveCamera(0);

    if (g_application != nullptr) {
        g_application->mainCamera = rig->characterData;
        camera->width = static_cast<float>(g_application->width);
        camera->height = static_cast<float>(g_application->height);
    }
    camera->nearZ = kCameraNear;
    camera->farZ = kCameraFar;
    camera->fov = kCameraFov;
    camera->dirty = true;
    camera->SetPosition(1.5f, 1.2f, 0.0f);
    player.camera = camera;
}

void AddOnScreenText(KestrelScene& scene)
{
    auto object = std::make_unique<GameObject>(new CharacterData);
    auto* text = new KestrelUIRender;
    object->AddComponent(text);
    scene.AddGameObject(object.release());
    scene.cameras[L"HUDCamera"] = text;
}

HRESULT AddHearts(KestrelScene& scene)
{
    if (FAILED(LoadModelWithMeshes(scene, kHeartModel))) return E_FAIL;
    for (const HeartPlacement& placement : kHeartTable) {
        auto data = std::make_unique<FBXCharacterData>();
        data->SetModel(kHeartModel.name);
        data->position = placement.position;
        data->dirty = true;
        auto object = std::make_unique<GameObject>(data.release());
        auto* heart = new HeartItemComponent;
        heart->bonus = placement.bonus;
        object->AddComponent(heart);
        scene.AddGameObject(object.release());
    }
    return S_OK;
}

}  // namespace

HRESULT KestrelScene::BuildPlayScreen()
{
    // The objects built so far go; the models loaded so far stay for the next attempt (a change
    // to any other screen gives them back).
    auto fail = [&]() {
        TearDownScreen();
        playAssetsKept = true;
        return E_FAIL;
    };

    if (FAILED(AddTerrain(*this, kTerrainModel, std::nullopt))) return fail();
    if (FAILED(AddTerrain(*this, kPlatformModel, kPlatformBase))) return fail();
    if (FAILED(AddSkyDome(*this))) return fail();
    LarkPlayer* player = AddPlayer(*this);
    AddCameraRig(*this, *player);
    AddOnScreenText(*this);
    if (FAILED(AddHearts(*this))) return fail();

    // The loaded models' textures reach the GPU.
    if (g_application != nullptr) g_application->UploadTextures();

    playAssetsKept = false;
    return FinishChange(kPlayState);
}
