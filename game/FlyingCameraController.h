// Keeps the camera 3 units above and 2 units behind (towards -z) its target.
#pragma once

#include <DirectXMath.h>

#include "engine/GameComponent.h"

class CameraComponent;

class FlyingCameraController : public GameComponent {
public:
    // Takes the first CameraComponent of its own object.
    void Initialize() override;
    // Places the camera; never asks for removal.
    bool Update() override;

    CameraComponent* camera = nullptr;  // not owned
    DirectX::XMFLOAT3 lastTarget{};     // the camera target read in the last update
};
