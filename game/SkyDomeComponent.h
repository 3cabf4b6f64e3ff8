// Draws the sky dome, ten times its model's size, unlit; it follows a target when given one.
#pragma once

#include "engine/GameComponent.h"

class CharacterData;

class SkyDomeComponent : public GameComponent {
public:
    void Initialize() override;
    // Follows the target when set, then hands the dome to its pipeline; never asks for removal.
    bool Update() override;

    CharacterData* followTarget = nullptr;  // not owned
};
