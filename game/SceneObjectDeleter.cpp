/*
 * Passes each deleted object to the scene's RemoveGameObject; a null scene does nothing.
 */
#include "game/SceneObjectDeleter.h"

#include "game/KestrelScene.h"

SceneObjectDeleter::SceneObjectDeleter(KestrelScene* scene) : scene(scene) {}

void SceneObjectDeleter::OnDelete(GameObject* object)
{
    if (scene != nullptr) scene->RemoveGameObject(object);
}
