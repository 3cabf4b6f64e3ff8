// Sprites: the texel tinted by the sprite's colour. Texels that stay (nearly) transparent are
// dropped, so that on the non-blending pipeline a glyph's empty cell neither covers what is behind
// it nor writes depth.
#include "ScreenQuad.hlsli"

cbuffer SpriteColorConstants : register(b0) { float4 tint; };

Texture2D spriteTexture : register(t0);
SamplerState pointSampler : register(s0);

static const float kAlphaCutoff = 0.1f;

float4 main(QuadPixelInput input) : SV_Target
{
    float4 color = spriteTexture.Sample(pointSampler, input.uv) * tint;
    if (color.a < kAlphaCutoff) discard;
    return color;
}
