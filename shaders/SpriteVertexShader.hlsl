// Sprites: the unit quad scaled to the frame's size in pixels, placed by the sprite's world matrix
// and seen through its camera; the frame's rectangle of the texture is stretched over it.
#include "ScreenQuad.hlsli"

cbuffer CameraView : register(b0) { float4x4 view; };
cbuffer CameraProjection : register(b1) { float4x4 projection; };
cbuffer SpriteWorldConstants : register(b2) { float4x4 world; };
cbuffer SpriteUVConstants : register(b3) { float4 uvRect; };   // u, v, width, height
cbuffer SpriteSizeConstants : register(b4) { float2 pixelSize; };

QuadPixelInput main(QuadVertex input)
{
    QuadPixelInput output;
    float4 local = float4(input.position.xy * pixelSize, input.position.z, 1.0f);
    output.position = mul(mul(mul(local, world), view), projection);
    output.uv = uvRect.xy + input.uv * uvRect.zw;
    return output;
}
