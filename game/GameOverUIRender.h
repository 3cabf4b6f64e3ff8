// The game-over screen's two prompts: restart by mouse, back to the title by Space.
#pragma once

#include "game/UIRenderBase.h"

class GameOverUIRender : public UIRenderBase {
public:
    GameOverUIRender();

    // Lays both prompts out and queues their glyphs.
    bool Update() override;

    char restartText[32] = {};
    char titleText[32] = {};
};
