// The play screen's text: the hearts counted, the remaining time and the countdown before it.
#pragma once

#include "game/UIRenderBase.h"

class KestrelUIRender : public UIRenderBase {
public:
    KestrelUIRender();

    // Formats the three lines from the game rules, lays them out and queues their glyphs.
    bool Update() override;

    char timeText[64] = {};
    char itemText[64] = {};
    char countdownText[64] = {};
};
