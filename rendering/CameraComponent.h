// The play screen's perspective camera. Its eye is its object's position; its object's render data
// holds the view (0), projection (1) and eye-position (2) constant buffers. Any change to the eye,
// the target or the projection settings must raise dirty; the next Update rebuilds everything.
#pragma once

#include <DirectXMath.h>

#include "engine/GameComponent.h"

class CameraComponent : public GameComponent {
public:
    // Up (0, 1, 0), target (0, 0, 10), the three zeroed buffers on the owner's render data (which
    // must hold none before, so that they get indices 0 to 2), and dirty.
    void Initialize() override;
    // Rebuilds the camera when dirty, then shows the debug checkbox; never asks for removal.
    bool Update() override;
    // Drops this camera's entry from the scene's camera map.
    void Release() override;
    void OnHit(GameObject* other, HitAreaBase* otherShape) override;

    // Moves the eye (the owner's position) and marks both the owner and the camera for a rebuild.
    void SetPosition(float x, float y, float z);

    DirectX::XMFLOAT3 up{0.0f, 0.0f, 0.0f};
    DirectX::XMFLOAT3 target{0.0f, 0.0f, 0.0f};
    DirectX::XMFLOAT3 forward{0.0f, 0.0f, 0.0f};  // unit vector from eye to target; zero when they meet
    float nearZ = 0.0f;
    float farZ = 0.0f;
    float fov = 0.0f;  // half the vertical field of view, in radians
    float width = 0.0f;
    float height = 0.0f;
    bool dirty = false;
    bool showWindow = false;

private:
    void Rebuild();
};
