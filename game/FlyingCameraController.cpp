/*
 * Each update reads the camera's target, moves the owner's character position above and behind it,
 * and flags the character data and the camera dirty.
 */
#include "game/FlyingCameraController.h"

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "game/CameraControllerSupport.h"
#include "rendering/CameraComponent.h"

namespace {

constexpr float kHeightAbove = 3.0f;
constexpr float kDistanceBehind = 2.0f;

}  // namespace

void FlyingCameraController::Initialize() { camera = FindCameraComponent(owner); }

bool FlyingCameraController::Update()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    // Without a camera or character data, the update changes nothing.
    if (camera == nullptr || data == nullptr) return true;

    lastTarget = camera->target;
    // For example, target (1, 0, 5) gives position (1, 3, 3).
    data->position = DirectX::XMFLOAT3(lastTarget.x, lastTarget.y + kHeightAbove, lastTarget.z - kDistanceBehind);
    data->dirty = true;
    camera->dirty = true;
    camera->target = lastTarget;
    camera->dirty = true;
    return true;
}
