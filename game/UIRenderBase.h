// PLACEHOLDER until the on-screen text lands: the base of the screens' text components, reduced to
// what the screen builds need (construction, an update that draws nothing, and the release that
// drops the component's camera registration). The real component replaces this file.
#pragma once

#include "engine/GameComponent.h"
#include "game/SceneAccess.h"

class UIRenderBase : public GameComponent {
public:
    bool Update() override { return true; }
    void Release() override
    {
        if (KestrelScene* scene = CurrentKestrelScene()) scene->RemoveCamera(this);
    }
};
