// Where a world point lies in the shadow map: the light's view and its orthographic projection in
// one matrix (b7), and the directional light (b3) whose angle sets how far the point is pushed off
// its surface before the lookup.
#ifndef SHADOW_PROJECTION_HLSLI
#define SHADOW_PROJECTION_HLSLI

#include "MeshCommon.hlsli"

cbuffer DirectionalLightConstants : register(b3) {
    float4 lightColor;      // r, g, b, 0
    float4 lightDirection;  // the way the light travels, not normalised
};
cbuffer ShadowMatrix : register(b7) { float4x4 shadowMatrix; };

// One shadow-map texel is 0.02 world units. Moving the looked-up point along its normal by about
// a texel where the light grazes the surface keeps a lit face from shadowing itself (acne) without
// the constant offset that detaches shadows from their casters.
static const float kShadowNormalOffset = 0.03f;

float4 ShadowPosition(float3 worldPosition, float3 worldNormal)
{
    float3 toLight = -SafeNormalize(lightDirection.xyz);
    float grazing = 1.0f - saturate(dot(worldNormal, toLight));
    float3 offsetPosition = worldPosition + worldNormal * (kShadowNormalOffset * grazing);
    return mul(float4(offsetPosition, 1.0f), shadowMatrix);
}

#endif
