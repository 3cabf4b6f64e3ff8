// The rules of a run: the countdown, the play time, the hearts counted and the best time.
#pragma once

#include <cstdint>

#include "engine/GameComponent.h"

class GameManager : public GameComponent {
public:
    int32_t items = 0;        // hearts counted in the current run; the player adds one per heart
    float time = 30.0f;       // remaining play time in seconds
    float countdown = 4.0f;   // remaining countdown in seconds; the player stands still while >= 0
};
