// The scene's camera map as the renderers see it: camera components by name. The game's scene
// implements it; the renderers reach it through the current scene without knowing the game.
#pragma once

#include <string>

class GameComponent;

class CameraMap {
public:
    virtual ~CameraMap() = default;

    // The component registered under name, or null.
    virtual GameComponent* GetCamera(const std::wstring& name) = 0;
    // Drops the registration of component; a component that is not registered changes nothing.
    virtual void RemoveCamera(GameComponent* component) = 0;
};

// The current scene's camera map; null without an application or when its scene keeps none.
CameraMap* CurrentCameraMap();
