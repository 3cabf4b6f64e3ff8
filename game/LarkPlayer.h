// The player character. Each frame it rides the terrain it stands on, reads the movement keys,
// turns and moves relative to the camera's view, casts a wall ray and a ground ray against the
// scene's terrains, jumps and falls, chooses its clip, animates once the start countdown is
// over, draws itself, points the camera at itself and offers its cylinder to the collision pass.
// A heart touching the cylinder plays the next bell and is counted in the game rules.
#pragma once

#include <DirectXMath.h>

#include <cstdint>

#include "engine/GameComponent.h"
#include "engine/HitShapes3D.h"

class CameraComponent;
class TerrainComponent;

class LarkPlayer : public GameComponent {
public:
    LarkPlayer();

    // Sets the model "Lark", its scale and clip "WAIT00", and sizes the rays and the cylinder
    // from the model's height.
    void Initialize() override;
    // One frame of the character; never asks for removal.
    bool Update() override;
    // The game's player pointer no longer names this player once it is gone.
    void Release() override;
    // A heart touched the cylinder: its bell, and one more heart counted.
    void OnHit(GameObject* other, HitAreaBase* otherShape) override;

    float eyeHeight = 0.0f;    // camera target above the feet
    float rayOffset = 0.0f;    // wall ray height; the ground ray's reach above and below the feet
    float jumpSpeed = 0.0f;
    float gravity = 0.0f;
    float maxFallSpeed = 0.0f;
    float verticalSpeed = 0.0f;  // world units per frame, positive upwards
    bool onGround = false;
    CameraComponent* camera = nullptr;  // the play camera, not owned
    HitPillar pillar;
    float height = 0.0f;
    TerrainComponent* standingOn = nullptr;  // found by this frame's ground ray, not owned
    DirectX::XMFLOAT4X4 previousInverseWorld{};  // the stood-on object's inverse world, last read
    int32_t hearts = 0;
    float speedBonus = 0.0f;  // the collected hearts' bonuses
    bool showDebugWindow = false;
    int32_t shaderIndex = -1;
    const char* shaderNames[4];
};
