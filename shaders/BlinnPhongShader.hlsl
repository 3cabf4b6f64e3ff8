// Blinn-Phong: Lambert plus a highlight from the half vector between light and eye. Its exponent
// is four times Phong's so that the highlights are of similar size.
#include "LightingCommon.hlsli"

static const float kBlinnShininess = 128.0f;

float4 main(MeshPixelInput input) : SV_Target
{
    LightingTerms terms = GatherLightingTerms(input);
    float3 halfway = SafeNormalize(terms.toLight + terms.toEye);
    float highlight = pow(saturate(dot(terms.normal, halfway)), kBlinnShininess);
    float3 specular = lightColor.rgb * SurfaceSpecular(input.uv) * highlight * SpecularVisibility(terms);
    return float4(DiffuseLighting(terms) + specular, terms.albedo.a);
}
