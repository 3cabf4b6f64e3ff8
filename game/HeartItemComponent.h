// A heart on the play screen: spins in place, offers a sphere to the collision pass and, when the
// player touches it, gives the player its speed bonus and is neither drawn nor touched again.
#pragma once

#include <DirectXMath.h>

#include <cstdint>

#include "engine/GameComponent.h"
#include "engine/HitShapes3D.h"

class HeartItemComponent : public GameComponent {
public:
    HeartItemComponent() = default;

    // Scales the heart to world size and sizes the sphere from the model's height.
    void Initialize() override;
    // Draws, registers and spins the heart until it is collected; never asks for removal.
    bool Update() override;
    // Marks the heart collected and adds its bonus to the player's speed.
    void OnHit(GameObject* other, HitAreaBase* otherShape) override;

    HitSphere sphere;
    float offset = 0.0f;          // height of the sphere's centre above the object's position
    int32_t collected = 0;
    float bonus = 0.0f;           // set before the component is attached
    DirectX::XMFLOAT3 rotation{};  // degrees; y is the spin
};
