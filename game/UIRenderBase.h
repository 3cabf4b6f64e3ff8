// The bitmap-font text of the screens: a fixed pool of glyph sprites cut from "HUDTexture", the
// cell of every font character in that sheet, the layout of a string glyph by glyph, and the
// screen's 2D camera in the owning object's constant buffers 0 and 1. Each screen's subclass
// formats its texts every frame and queues the glyphs it used on the "Sprite" pipeline.
#pragma once

#include <DirectXMath.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/GameComponent.h"
#include "rendering/SpriteCharacter.h"

class RenderPipeline;

class UIRenderBase : public GameComponent {
public:
    // The font sheet's characters in cell order; a character's position is its cell number.
    static constexpr char kFont[] = "0123456789+-*/!?ABCDEFGHIJKLMNOPQRSTUVWXYZ#$%&<>"
                                    "abcdefghijklmnopqrstuvwxyz\"()[]|";
    static constexpr int32_t kGlyphPool = 100;
    static constexpr float kCellWidth = 32.0f;   // texels of one font cell
    static constexpr float kCellHeight = 56.0f;

    UIRenderBase();
    ~UIRenderBase() override;

    // Makes the glyph pool, the font's cells in "HUDTexture" and the 2D camera: identity view and
    // the client-sized orthographic projection, so one unit is one back-buffer pixel from the
    // screen centre, y up.
    void Initialize() override;
    // Draws nothing; every screen's text replaces it.
    bool Update() override;
    // Frees the glyphs and drops the component's camera registration, if it has one.
    void Release() override;

    // Lays text out from glyph first on, the first character's cell centred at (x, y), each
    // character glyphWidth right of the previous one. Characters outside the font leave a gap.
    // Returns the index after the last glyph used; a text that would need more glyphs than the
    // pool holds shows only what fits.
    int DrawString(int first, float x, float y, float glyphWidth, float glyphHeight, const char* text);

    int32_t glyphCount = kGlyphPool;
    const char* font = kFont;
    const char* fontEnd = nullptr;
    std::unordered_map<char, DirectX::XMFLOAT4> glyphUV;  // u, v, width, height in the sheet
    std::vector<std::unique_ptr<SpriteCharacter>> glyphs;

protected:
    // The "Sprite" pipeline of the main pass, looked up anew each frame; null when there is none.
    static RenderPipeline* SpritePipeline();
    // Queues glyphs 0 to count - 1, in index order, on the "Sprite" pipeline.
    void QueueGlyphs(int count);
};
