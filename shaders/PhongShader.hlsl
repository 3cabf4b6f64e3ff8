// Phong: Lambert plus a highlight from the light's reflection about the normal seen from the eye.
#include "LightingCommon.hlsli"

static const float kPhongShininess = 32.0f;

float4 main(MeshPixelInput input) : SV_Target
{
    LightingTerms terms = GatherLightingTerms(input);
    float3 reflected = reflect(-terms.toLight, terms.normal);
    float highlight = pow(saturate(dot(reflected, terms.toEye)), kPhongShininess);
    float3 specular = lightColor.rgb * SurfaceSpecular(input.uv) * highlight * SpecularVisibility(terms);
    return float4(DiffuseLighting(terms) + specular, terms.albedo.a);
}
