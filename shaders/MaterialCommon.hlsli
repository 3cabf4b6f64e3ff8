// The material of the mesh being drawn (b6) and its textures. A texture is sampled only when the
// material's mask says it has one of that kind: a table the material does not fill still holds
// whatever an earlier material bound there.
#ifndef MATERIAL_COMMON_HLSLI
#define MATERIAL_COMMON_HLSLI

#include "MeshCommon.hlsli"

cbuffer MaterialConstants : register(b6) {
    float4 materialAmbient;   // r, g, b, factor
    float4 materialDiffuse;
    float4 materialSpecular;
    uint textureMask;
};

static const uint kDiffuseTextureBit = 1;
static const uint kNormalTextureBit = 2;
static const uint kSpecularTextureBit = 4;

Texture2D diffuseTexture : register(t0);
Texture2D specularTexture : register(t1);
Texture2D normalTexture : register(t2);
SamplerState wrapSampler : register(s0);

// Diffuse colour times its factor, times the diffuse texture when there is one. The vertex colour
// is left out: meshes whose colour layer is not read carry (0, 0, 0, 0) there.
float4 SurfaceAlbedo(float2 uv)
{
    float4 albedo = float4(materialDiffuse.rgb * materialDiffuse.w, 1.0f);
    if ((textureMask & kDiffuseTextureBit) != 0) {
        albedo *= diffuseTexture.Sample(wrapSampler, uv);
    }
    return albedo;
}

// Specular colour times its factor, times the specular texture when there is one.
float3 SurfaceSpecular(float2 uv)
{
    float3 specular = materialSpecular.rgb * materialSpecular.w;
    if ((textureMask & kSpecularTextureBit) != 0) {
        specular *= specularTexture.Sample(wrapSampler, uv).rgb;
    }
    return specular;
}

// The interpolated normal, bent by the normal map when there is one. Zero tangents (a normal that
// points straight down) and zero normals leave the geometric normal as it is.
float3 SurfaceNormal(MeshPixelInput input)
{
    float3 normal = SafeNormalize(input.normal);
    if ((textureMask & kNormalTextureBit) != 0) {
        float3 tangent = SafeNormalize(input.tangent - normal * dot(normal, input.tangent));
        if (dot(tangent, tangent) > 0.0f && dot(normal, normal) > 0.0f) {
            float3 bitangent = cross(normal, tangent);
            float3 mapped = normalTexture.Sample(wrapSampler, input.uv).xyz * 2.0f - 1.0f;
            float3 bent = SafeNormalize(mapped.x * tangent + mapped.y * bitangent + mapped.z * normal);
            if (dot(bent, bent) > 0.0f) normal = bent;
        }
    }
    return normal;
}

#endif
