// The title screen's prompt.
#pragma once

#include "game/UIRenderBase.h"

class TitleUIRender : public UIRenderBase {
public:
    TitleUIRender();

    // Lays the prompt out and queues its glyphs.
    bool Update() override;

    char promptText[64] = {};
};
