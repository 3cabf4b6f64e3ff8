// The menu screens' picture and keys: a background stretched from the top-left corner of
// "TitleTexture" over the whole client area, a 143-row banner band cut from the same texture, the
// screen's 2D camera ("TitleCamera") in its object's constant buffers 0 and 1, and the keys that
// leave the screen (Space to the next state, a click to play except on the title).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/GameComponent.h"
#include "rendering/SpriteCharacter.h"

class TitleSceneSample : public GameComponent {
public:
    static constexpr float kBannerRows = 143.0f;

    // Both sprites, on "TitleTexture" seen through "TitleCamera"; the texture must be loaded.
    TitleSceneSample();
    ~TitleSceneSample() override;

    // The 2D camera: identity view and the client-sized orthographic projection.
    void Initialize() override;
    // Leaves the screen one frame after a leaving key; queues both sprites every frame.
    bool Update() override;
    // Drops the "TitleCamera" registration, as a camera component does.
    void Release() override;

    // The banner shows the texture's rows row to row + 143 across its full width.
    void SetPanel(float row);

    std::unique_ptr<SpriteCharacter> background;
    std::unique_ptr<SpriteCharacter> banner;
    int32_t nextState = 0;   // where Space leads
    int32_t leaving = 0;     // 1 once a leaving key was pressed
    int32_t sceneState = 0;  // the scene's state at the start of the last update
};
