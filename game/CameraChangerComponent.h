// Keeps the camera's controllers, at most one of them active, and moves to the next one (from
// the last back to the first) on each press of the right mouse button.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/GameComponent.h"

class KeyBindComponent;

class CameraChangerComponent : public GameComponent {
public:
    CameraChangerComponent() = default;

    // Finds the scene's key bindings; no controller is active yet.
    void Initialize() override;
    // Switches to the next controller on a right-button press; never asks for removal.
    bool Update() override;
    // Forgets the controllers; their object owns them.
    void Release() override;

    // Appends a controller and makes it inactive.
    void AddCamera(GameComponent* controller);
    // Activates the controller at index and deactivates the previous one; an index out of range
    // or a null entry changes nothing.
    void SetActiveCamera(int index);

    KeyBindComponent* keyBind = nullptr;    // the scene's, not owned
    std::vector<GameComponent*> controllers;  // not owned
    int32_t activeIndex = -1;
};
