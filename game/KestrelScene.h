// The game's scene controller: owns the current screen's objects and the two system objects,
// queues new objects for the frame loop, and keeps the camera map the renderers look cameras up in.
#pragma once

#include <windows.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneController.h"
#include "game/SceneObjectDeleter.h"
#include "rendering/CameraMap.h"

class GameComponent;
class GameManager;
class TerrainComponent;

class KestrelScene : public SceneController, public CameraMap {
public:
    KestrelScene();

    // Builds a screen: 1 start-up loading (continues into 2), 2 title, 3 play, 4 game over, 5 result.
    HRESULT ChangeState(int32_t newState) override;
    // Runs the start-up loading; on success the requested state follows the state it reached.
    HRESULT Initialize() override;
    ~KestrelScene() override;
    // Takes ownership and queues the object for the application's live list.
    void AddGameObject(GameObject* object) override;
    // Gives up ownership of a finalised object without freeing it; unknown objects are ignored.
    // The application's main camera stops pointing at the object's data.
    void RemoveGameObject(GameObject* object) override;

    // The component registered under name, or null. An unknown name is entered with no component.
    GameComponent* GetCamera(const std::wstring& name) override;
    // Drops the registration of component; a component that is not registered changes nothing.
    void RemoveCamera(GameComponent* component) override;

    std::unique_ptr<GameObject> keyBindObject;
    std::unique_ptr<GameObject> gameManagerObject;
    GameManager* gameManager = nullptr;
    GameComponent* keyBind = nullptr;
    std::unordered_map<std::wstring, GameComponent*> cameras;
    std::vector<TerrainComponent*> terrains;
    std::list<std::unique_ptr<GameObject>> objects;
    std::unique_ptr<SceneObjectDeleter> deleter;
    // Play models whose files held no mesh, by path, with how each file looked then: the play
    // screen does not read one again until it changes.
    std::unordered_map<std::wstring, WIN32_FILE_ATTRIBUTE_DATA> meshlessModels;

private:
    // The steps of a change, one file each (KestrelSceneChangeState.cpp, ...Startup.cpp,
    // ...Menus.cpp, ...Play.cpp).
    void TearDownScreen();
    void UnloadPlayAssets();
    HRESULT LoadSharedAssets();
    HRESULT BuildMenuScreen(int32_t newState);
    HRESULT BuildPlayScreen();
    HRESULT FinishChange(int32_t newState);

    // A failed play build left the models it loaded in the store for its retry.
    bool playAssetsKept = false;
};
