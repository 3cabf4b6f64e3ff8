// What the camera controllers share: finding the camera they move.
#pragma once

#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "rendering/CameraComponent.h"

// The first component of the object, in attach order, that is a CameraComponent; null for none.
inline CameraComponent* FindCameraComponent(GameObject* object)
{
    if (object == nullptr) return nullptr;
    for (GameComponent* component : object->components) {
        if (auto* camera = dynamic_cast<CameraComponent*>(component)) return camera;
    }
    return nullptr;
}
