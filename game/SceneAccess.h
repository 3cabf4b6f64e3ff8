// How the game's components reach the scene controller and the engine services they use. Each
// answer is null when the service is not there (no application, or another scene controller), so
// that a component built outside a running game does nothing rather than crash.
#pragma once

#include "engine/Application.h"
#include "engine/SceneController.h"
#include "game/KestrelScene.h"
#include "game/KeyBindComponent.h"

class CollisionManager;
class SoundManager;

inline KestrelScene* CurrentKestrelScene()
{
    if (g_application == nullptr) return nullptr;
    return dynamic_cast<KestrelScene*>(g_application->scene.get());
}

inline KeyBindComponent* SceneKeyBind()
{
    KestrelScene* scene = CurrentKestrelScene();
    return scene == nullptr ? nullptr : dynamic_cast<KeyBindComponent*>(scene->keyBind);
}

inline CollisionManager* AppCollisionManager()
{
    return g_application == nullptr ? nullptr : g_application->collisionManager.get();
}

inline SoundManager* AppSoundManager()
{
    return g_application == nullptr ? nullptr : g_application->soundManager.get();
}
