/*
 * Drives the owner's height and turn each update: a phase that grows every update feeds a sine
 * that sets the height around baseY plus the lift, and a yaw that grows one degree an update sets
 * the rotation. Initialize must run first so that baseY holds the starting height. While stopped
 * is non-zero, nothing changes.
 */
#include "game/MovingPlatform.h"

#include <cmath>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"

namespace {

// Single-precision 2 pi times 0.001: one period every 1000 frames.
constexpr float kPhaseStep = 0.0062831859f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kAmplitude = 10.0f;
constexpr float kLift = 10.0f;
constexpr float kTurnDegrees = 1.0f;

}  // namespace

void MovingPlatform::Initialize()
{
    angle = 0.0f;
    yaw = 0.0f;
    const CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    baseY = data == nullptr ? 0.0f : data->position.y;
    stopped = 0;
}

bool MovingPlatform::Update()
{
    if (stopped != 0) return true;
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data == nullptr) return true;

    angle += kPhaseStep;
    if (angle > kPi) angle -= kTwoPi;
    // The height spans baseY to baseY + 20: a sine of -1 gives baseY + 10 - 10, and a sine of 1
    // gives baseY + 10 + 10.
    data->position.y = std::sin(angle) * kAmplitude + (baseY + kLift);
    data->dirty = true;

    yaw += kTurnDegrees;
    if (yaw > 180.0f) {
        yaw -= 360.0f;
    } else if (yaw < -180.0f) {
        yaw += 360.0f;
    }
    data->rotation = DirectX::XMFLOAT3(0.0f, yaw, 0.0f);
    data->dirty = true;
    return true;
}
