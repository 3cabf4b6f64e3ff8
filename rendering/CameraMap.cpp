/*
 * Reaches the camera map by casting the application's current scene to it.
 */
#include "rendering/CameraMap.h"

#include "engine/Application.h"
#include "engine/SceneController.h"

CameraMap* CurrentCameraMap()
{
    if (g_application == nullptr) return nullptr;
    return dynamic_cast<CameraMap*>(g_application->scene.get());
}
