// Orbits the camera around its target at a set distance. With the keyboard and mouse the absolute
// cursor position sets the angles: the middle row is level and every half height turns the
// camera 90 degrees up or down; the column one eighth of the width from the left looks along +z
// and every eighth of the width turns it 90 degrees. With a game controller two axes steer the
// angles relative to where they are. Its debug window edits the distance and both angles.
#pragma once

#include "engine/GameComponent.h"

class CameraComponent;
class KeyBindComponent;

class ThirdPersonCameraController : public GameComponent {
public:
    // The vertical angle is kept within this many degrees of level: with the camera straight
    // above or below its target the view has no side axis.
    static constexpr float kMaxPitchDegrees = 89.9f;

    void Initialize() override;
    // Updates the angles, places the camera and shows the debug controls; never asks for removal.
    bool Update() override;

    KeyBindComponent* keyBind = nullptr;  // the scene's, not owned
    CameraComponent* camera = nullptr;    // not owned
    float hDeg = 0.0f;                    // horizontal orbit angle in degrees
    float vDeg = 0.0f;                    // vertical orbit angle in degrees; positive is below the target
    float distance = 0.0f;                // orbit radius in world units
    bool showWindow = false;
};
