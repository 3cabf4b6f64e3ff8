// The built-in "Sprite" quad: corners at +-0.5 in x and y, z 1, texture coordinates with v down.
#ifndef SCREEN_QUAD_HLSLI
#define SCREEN_QUAD_HLSLI

struct QuadVertex {
    float3 position : POSITION;
    float2 uv : TEXCOORD0;
};

struct QuadPixelInput {
    float4 position : SV_Position;
    float2 uv : TEXCOORD0;
};

#endif
