/*
 * Finds a camera's render data through the current scene's camera map. Each step that yields null
 * ends the search with null, as does data missing any of its first count constant buffers.
 */
#include "rendering/CameraLookup.h"

#include "engine/CharacterData.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "rendering/CameraMap.h"

namespace rendering {

CharacterData* FindCameraData(const std::wstring& name, unsigned count)
{
    CameraMap* cameras = CurrentCameraMap();
    if (cameras == nullptr) return nullptr;
    GameComponent* camera = cameras->GetCamera(name);
    if (camera == nullptr || camera->owner == nullptr) return nullptr;
    CharacterData* data = camera->owner->characterData;
    if (data == nullptr) return nullptr;
    // Example: with count 3 the data must answer for buffers 0, 1 and 2; with count 0 any non-null
    // data passes.
    for (unsigned i = 0; i < count; ++i) {
        if (data->GetConstantBuffer(i) == nullptr) return nullptr;
    }
    return data;
}

}  // namespace rendering
