// PLACEHOLDER until the on-screen text lands: the screen's text component, which draws nothing yet.
#pragma once

#include "game/UIRenderBase.h"

class ResultUIRender : public UIRenderBase {};
