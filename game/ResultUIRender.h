// The result screen's text: the time left in the run just cleared, the best time so far, the two
// prompts, and a blinking "Score Update!" while that run holds the best time.
#pragma once

#include <cstdint>

#include "game/UIRenderBase.h"

class ResultUIRender : public UIRenderBase {
public:
    ResultUIRender();

    // Formats the times from the game rules, lays the lines out and queues their glyphs.
    bool Update() override;

    char timeText[64] = {};
    char bestText[64] = {};
    char updateText[64] = {};
    int32_t blinkCounter = 0;  // updates so far in which the run shown held the best time
    char restartText[32] = {};
    char titleText[32] = {};
};
