// Hands a finalised screen object back to the scene, which then forgets it without freeing it.
#pragma once

#include "engine/AbstractGameObjectDeleter.h"

class GameObject;
class KestrelScene;

// Freed with a plain delete by the scene; nothing derives from it.
class SceneObjectDeleter final : public AbstractGameObjectDeleter {
public:
    explicit SceneObjectDeleter(KestrelScene* scene);

    void OnDelete(GameObject* object) override;

    KestrelScene* scene = nullptr;
};
