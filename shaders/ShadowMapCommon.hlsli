// What the shadow-map vertex shaders share: the light's view and projection and the object's world
// matrix. They arrive transposed, so the default packing reads them as the row-vector matrices the
// CPU built.
#ifndef SHADOW_MAP_COMMON_HLSLI
#define SHADOW_MAP_COMMON_HLSLI

cbuffer LightView : register(b0)
{
    float4x4 lightView;
};

cbuffer LightProjection : register(b1)
{
    float4x4 lightProjection;
};

cbuffer World : register(b2)
{
    float4x4 world;
};

// A model-space point placed in the world and seen by the light.
float4 LightClipPosition(float4 local)
{
    float4 position = mul(local, world);
    position = mul(position, lightView);
    return mul(position, lightProjection);
}

#endif
