#include "game/KestrelScene.h"

#include "engine/Application.h"

KestrelScene::KestrelScene() = default;

KestrelScene::~KestrelScene()
{
    // Emptied before the members go, so that no container is left naming a freed object; the
    // system objects are freed last, game rules before key bindings.
    terrains.clear();
    objects.clear();
    cameras.clear();
}

HRESULT KestrelScene::Initialize()
{
    state = 0;
    deleter = std::make_unique<SceneObjectDeleter>(this);
    const HRESULT hr = ChangeState(1);
    if (SUCCEEDED(hr)) requestedState = state;
    return hr;
}

void KestrelScene::AddGameObject(GameObject* object)
{
    if (object == nullptr) return;
    // Owned from here on, so the object is freed if the list cannot take it.
    std::unique_ptr<GameObject> owned(object);
    object->deleter = deleter.get();
    objects.push_back(std::move(owned));
    if (g_application != nullptr) g_application->pendingGameObjects.push_back(object);
}

void KestrelScene::RemoveGameObject(GameObject* object)
{
    for (std::unique_ptr<GameObject>& entry : objects) {
        if (entry.get() == object && object != nullptr) {
            static_cast<void>(entry.release());
            objects.remove_if([](const std::unique_ptr<GameObject>& held) { return !held; });
            return;
        }
    }
}

GameComponent* KestrelScene::GetCamera(const std::wstring& name) { return cameras[name]; }

void KestrelScene::RemoveCamera(GameComponent* component)
{
    std::wstring name;
    for (const auto& [entryName, entryComponent] : cameras) {
        if (entryComponent == component) {
            name = entryName;
            break;
        }
    }
    if (name.empty()) return;
    auto entry = cameras.find(name);
    if (entry != cameras.end() && entry->second != nullptr) cameras.erase(entry);
}
