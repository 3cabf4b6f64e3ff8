#include "rendering/SpriteCharacter.h"

#include <cmath>
#include <limits>

namespace {

// Truncation towards zero; sizes beyond the int32 range (or not a number) would be undefined to
// convert, so they are held at the range's ends (NaN as 0).
int32_t TruncatedPixels(float value)
{
    if (std::isnan(value)) return 0;
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (value >= kLimit) return std::numeric_limits<int32_t>::max();
    if (value <= -kLimit) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

SpriteCharacter::~SpriteCharacter() = default;

int SpriteCharacter::SetFrame(float pixelWidth, float pixelHeight, const DirectX::XMFLOAT4& uvRect)
{
    if (frames.empty()) frames.resize(1);
    if (!frames[0]) frames[0] = std::make_unique<SpriteFrame>();
    SpriteFrame& frame = *frames[0];
    frame.pixelWidth = TruncatedPixels(pixelWidth);
    frame.pixelHeight = TruncatedPixels(pixelHeight);
    frame.uvRect = uvRect;
    return 0;
}
