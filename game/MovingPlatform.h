// Moves its object up and down about 10 units above where it was built, one period every 1000
// frames, and turns it one degree a frame. The object's TerrainComponent draws it and carries
// the player.
#pragma once

#include <cstdint>

#include "engine/GameComponent.h"

class MovingPlatform : public GameComponent {
public:
    // Starts the motion from the owner's current height.
    void Initialize() override;
    // One step of the motion; never asks for removal.
    bool Update() override;

    int32_t stopped = 0;  // non-zero holds the platform where it is
    float angle = 0.0f;   // radians, phase of the vertical motion, kept within -pi to pi
    float yaw = 0.0f;     // degrees, kept within -180 to 180
    float baseY = 0.0f;   // the owner's height when initialised
};
