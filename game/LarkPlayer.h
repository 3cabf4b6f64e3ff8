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
class FBXCharacterData;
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

private:
    // Carries the feet and the facing with the terrain stood on. False when there is no terrain
    // to ride; the ride then starts afresh from the next terrain met.
    bool RideGround(FBXCharacterData& record);
    // The keys or the stick as a sideways (x) and a forward (y) amount.
    DirectX::XMFLOAT2 ReadMove() const;
    // The jump key, on the keyboard and from the ground, starts a jump with its clip.
    void StartJumpOnKey(FBXCharacterData& record);
    // The move in world space, forward being away from the camera.
    DirectX::XMFLOAT3 CameraRelative(const DirectX::XMFLOAT2& move) const;
    // Turns to the direction of a move and picks the walking or the waiting clip on the ground.
    void FaceMove(FBXCharacterData& record, bool moving, const DirectX::XMFLOAT3& direction);
    // Ends the step from `from` to `to` just short of the first terrain that the wall ray meets.
    void StopAtWall(const DirectX::XMFLOAT3& from, DirectX::XMFLOAT3& to) const;
    // Casts the ground ray at `to`: a standing or falling player's `to` is put on the terrain it
    // meets, which comes back; null when none is met or the player is on the way up.
    TerrainComponent* PutOnGround(DirectX::XMFLOAT3& to) const;
    // Records the terrain stood on this frame (null: none); riding a newly met terrain starts
    // from where it is now.
    void StandOn(TerrainComponent* terrain);
    // Lands on the terrain found, or falls under gravity up to the greatest fall speed.
    void Land(FBXCharacterData& record);
    // Puts the character at `to` and advances its clip by one frame.
    void MoveAndAnimate(FBXCharacterData& record, const DirectX::XMFLOAT3& to);
    // Points the camera at the eyes above the feet.
    void AimCamera(const DirectX::XMFLOAT3& feet);
    // Stands the cylinder on the feet and registers it for this frame's collision pass.
    void OfferCollider(const DirectX::XMFLOAT3& feet);
    // The debug window with its shader choice.
    void ShowDebugWindow();
    // Draws the character with the shading model chosen in the debug window; none chosen keeps
    // the one set at start.
    void ApplyChosenShader(FBXCharacterData& record);
};
