// A textured quad on the screen: the render record of a menu background, a banner or a glyph. The
// sprite pipelines draw its current frame's rectangle of its texture at the frame's size in pixels,
// placed by the record's world matrix and seen through the camera it names.
#pragma once

#include <DirectXMath.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/CharacterData.h"

struct SpriteFrame {
    DirectX::XMFLOAT4 uvRect{0.0f, 0.0f, 0.0f, 0.0f};  // u, v, width, height in texture space, v down
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
};

class SpriteCharacter : public CharacterData {
public:
    SpriteCharacter() = default;
    ~SpriteCharacter() override;

    // Fills frame 0 (creating it when needed) with the size, truncated towards zero, and the
    // rectangle; returns 0. The current frame is left as it is.
    int SetFrame(float pixelWidth, float pixelHeight, const DirectX::XMFLOAT4& uvRect);

    const wchar_t* textureName = nullptr;  // a texture-store name that outlives the sprite; not owned
    std::vector<std::unique_ptr<SpriteFrame>> frames;
    uint32_t currentFrame = 0;
    DirectX::XMFLOAT4 color{0.0f, 0.0f, 0.0f, 0.0f};   // tint: r, g, b, a
    DirectX::XMFLOAT2 shaderParams{0.0f, 0.0f};
};
