// The play screen (state 3): ground, moving platform, sky dome, player, camera rig, on-screen text
// and the ten hearts, in that order, with the models and clips they draw.
#include "game/KestrelScene.h"

#include <memory>

#include "engine/Application.h"
#include "engine/CharacterData.h"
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

// Loads the play screen's models and clips into the store, each only when the store does not
// hold it yet: what an earlier, failed attempt loaded stays there for the retry, so that a retry
// reads only the files still missing.
class PlayLoads {
public:
    explicit PlayLoads(FBXModelManager* models) : models_(models) {}

    HRESULT Model(const PlayModelFile& file)
    {
        if (models_->GetModel(file.name) != nullptr) return S_OK;
        return models_->LoadModel(file.path, file.name);
    }
    HRESULT Animation(const PlayModelFile& file)
    {
        if (models_->GetAnimation(file.name) != nullptr) return S_OK;
        return models_->LoadAnimation(file.path, file.name);
    }

private:
    FBXModelManager* models_;
};

}  // namespace

HRESULT KestrelScene::BuildPlayScreen()
{
    PlayLoads loads(FBXModelManager::GetInstance());
    // The objects built so far go; the models loaded so far stay for the next attempt (a change
    // to any other screen gives them back).
    auto fail = [&]() {
        TearDownScreen();
        playAssetsKept = true;
        return E_FAIL;
    };

    // 1. Ground.
    {
        auto data = std::make_unique<FBXCharacterData>();
        if (FAILED(loads.Model(kTerrainModel))) return fail();
        data->SetModel(kTerrainModel.name);
        auto object = std::make_unique<GameObject>(data.release());
        auto* terrain = new TerrainComponent;
        object->AddComponent(terrain);
        AddGameObject(object.release());
        terrains.push_back(terrain);
    }

    // 2. Platform: its height when attached is the base of its motion.
    {
        auto data = std::make_unique<FBXCharacterData>();
        data->position = DirectX::XMFLOAT3(10.0f, 0.5f, 10.0f);
        data->dirty = true;
        if (FAILED(loads.Model(kPlatformModel))) return fail();
        data->SetModel(kPlatformModel.name);
        auto object = std::make_unique<GameObject>(data.release());
        auto* terrain = new TerrainComponent;
        object->AddComponent(terrain);
        object->AddComponent(new MovingPlatform);
        AddGameObject(object.release());
        terrains.push_back(terrain);
    }

    // 3. Sky dome.
    {
        auto data = std::make_unique<FBXCharacterData>();
        if (FAILED(loads.Model(kSkyDomeModel))) return fail();
        data->SetModel(kSkyDomeModel.name);
        auto object = std::make_unique<GameObject>(data.release());
        object->AddComponent(new SkyDomeComponent);
        AddGameObject(object.release());
    }

    // 4. Player. Its model and clips are optional: the player copes without them.
    LarkPlayer* player = nullptr;
    {
        auto data = std::make_unique<FBXCharacterData>();
        auto playerComponent = std::make_unique<LarkPlayer>();
        loads.Model(kPlayerModel);
        for (const PlayModelFile& clip : kPlayerClips) loads.Animation(clip);
        auto object = std::make_unique<GameObject>(data.release());
        player = playerComponent.release();
        object->AddComponent(player);
        g_player = player;
        AddGameObject(object.release());
    }

    // 5. Camera rig: the camera, then its controllers, the flying one active first.
    {
        auto object = std::make_unique<GameObject>(new CharacterData);
        GameObject* rig = object.get();
        auto* camera = new CameraComponent;
        cameras[L"MainCamera"] = camera;
        rig->AddComponent(camera);
        AddGameObject(object.release());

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
        player->camera = camera;
    }

    // 6. On-screen text.
    {
        auto object = std::make_unique<GameObject>(new CharacterData);
        auto* text = new KestrelUIRender;
        object->AddComponent(text);
        AddGameObject(object.release());
        cameras[L"HUDCamera"] = text;
    }

    // 7. Hearts.
    if (FAILED(loads.Model(kHeartModel))) return fail();
    for (const HeartPlacement& placement : kHeartTable) {
        auto data = std::make_unique<FBXCharacterData>();
        data->SetModel(kHeartModel.name);
        data->position = placement.position;
        data->dirty = true;
        auto object = std::make_unique<GameObject>(data.release());
        auto* heart = new HeartItemComponent;
        heart->bonus = placement.bonus;
        object->AddComponent(heart);
        AddGameObject(object.release());
    }

    // 8. The loaded models' textures reach the GPU.
    if (g_application != nullptr) g_application->UploadTextures();

    playAssetsKept = false;
    return FinishChange(kPlayState);
}
