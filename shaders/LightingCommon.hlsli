// What the lit pixel shaders share: the scene's lights, the camera's eye, the shadow map and the
// terms every lighting model is built from.
#ifndef LIGHTING_COMMON_HLSLI
#define LIGHTING_COMMON_HLSLI

#include "MaterialCommon.hlsli"
#include "ShadowProjection.hlsli"

cbuffer AmbientLightConstants : register(b4) { float4 ambientColor; };  // r, g, b, 1
cbuffer CameraEye : register(b5) { float4 eyePosition; };              // x, y, z, 0

Texture2D toneTexture : register(t3);
Texture2D<float> shadowMap : register(t4);
SamplerComparisonState shadowSampler : register(s1);

// Left after the normal offset: a fraction of a texel's depth step, growing where the light grazes
// the surface (one world unit is 0.01 of the light's depth range).
static const float kShadowDepthBias = 0.0002f;
static const float kShadowSlopeBias = 0.0004f;
static const float kShadowMapTexel = 1.0f / 1024.0f;

// 1 where the light reaches the point, 0 in full shadow, soft over the 2 x 2 texels nearest to it:
// the comparison sampler takes the nearest texel, so the four lookups half a texel either side of
// the point land on those four. The edge softens over about two texels and still touches the
// caster. Points outside the light's box are lit: nothing there was drawn into the map.
float ShadowFactor(float4 shadowPosition, float cosLight)
{
    float2 uv = shadowPosition.xy * float2(0.5f, -0.5f) + 0.5f;
    if (any(uv < 0.0f) || any(uv > 1.0f) || shadowPosition.z < 0.0f || shadowPosition.z > 1.0f) {
        return 1.0f;
    }
    float c = saturate(cosLight);
    float tangent = sqrt(max(1.0f - c * c, 0.0f)) / max(c, 0.2f);
    float reference = shadowPosition.z - (kShadowDepthBias + kShadowSlopeBias * tangent);
    float halfTexel = 0.5f * kShadowMapTexel;
    float lit = shadowMap.SampleCmpLevelZero(shadowSampler, uv + float2(-halfTexel, -halfTexel), reference) +
                shadowMap.SampleCmpLevelZero(shadowSampler, uv + float2(halfTexel, -halfTexel), reference) +
                shadowMap.SampleCmpLevelZero(shadowSampler, uv + float2(-halfTexel, halfTexel), reference) +
                shadowMap.SampleCmpLevelZero(shadowSampler, uv + float2(halfTexel, halfTexel), reference);
    return lit * 0.25f;
}

// Everything a lighting model needs at one pixel.
struct LightingTerms {
    float4 albedo;
    float3 normal;       // unit, or zero for a mesh without normals
    float3 toLight;      // unit
    float3 toEye;        // unit
    float cosLight;      // N.L, unclamped
    float shadow;        // 1 lit, 0 shadowed
};

LightingTerms GatherLightingTerms(MeshPixelInput input)
{
    LightingTerms terms;
    terms.albedo = SurfaceAlbedo(input.uv);
    terms.normal = SurfaceNormal(input);
    terms.toLight = -SafeNormalize(lightDirection.xyz);
    terms.toEye = SafeNormalize(eyePosition.xyz - input.worldPosition);
    terms.cosLight = dot(terms.normal, terms.toLight);
    terms.shadow = ShadowFactor(input.shadowPosition, terms.cosLight);
    return terms;
}

// Ambient plus Lambert diffuse, the base every lit model adds to.
float3 DiffuseLighting(LightingTerms terms)
{
    float diffuse = saturate(terms.cosLight) * terms.shadow;
    return terms.albedo.rgb * (ambientColor.rgb + lightColor.rgb * diffuse);
}

// Highlights only on faces turned to the light and not in shadow.
float SpecularVisibility(LightingTerms terms)
{
    return terms.cosLight > 0.0f ? terms.shadow : 0.0f;
}

#endif
