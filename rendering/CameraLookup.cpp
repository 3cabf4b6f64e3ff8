#include "rendering/CameraLookup.h"

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "game/KestrelScene.h"

namespace rendering {

CharacterData* FindCameraData(const std::wstring& name, unsigned count)
{
    if (g_application == nullptr) return nullptr;
    auto* scene = dynamic_cast<KestrelScene*>(g_application->scene.get());
    if (scene == nullptr) return nullptr;
    GameComponent* camera = scene->GetCamera(name);
    if (camera == nullptr || camera->owner == nullptr) return nullptr;
    CharacterData* data = camera->owner->characterData;
    if (data == nullptr) return nullptr;
    for (unsigned i = 0; i < count; ++i) {
        if (data->GetConstantBuffer(i) == nullptr) return nullptr;
    }
    return data;
}

}  // namespace rendering
