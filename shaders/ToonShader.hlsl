// Toon: the light level picks a band of the tone ramp (dark to light, left to right), and shadow
// caps it at the dark band. The second target receives the surface normal for the outline pass.
#include "LightingCommon.hlsli"

struct ToonOutput {
    float4 color : SV_Target0;
    float4 normal : SV_Target1;
};

// The ramp is sampled with a wrapping sampler: stay half a texel (of 256) inside its ends.
static const float kRampEdge = 1.0f / 512.0f;
static const float kShadowedLevel = 0.35f;

ToonOutput main(MeshPixelInput input)
{
    LightingTerms terms = GatherLightingTerms(input);
    float level = terms.cosLight * 0.5f + 0.5f;
    level = min(level, lerp(kShadowedLevel, 1.0f, terms.shadow));
    float3 tone = toneTexture.Sample(wrapSampler, float2(clamp(level, kRampEdge, 1.0f - kRampEdge), 0.5f)).rgb;

    ToonOutput output;
    output.color = float4(terms.albedo.rgb * tone * (ambientColor.rgb + lightColor.rgb), terms.albedo.a);
    // Alpha 1: this target blends like the first, and anything less would mix in the cleared zeros.
    output.normal = float4(terms.normal, 1.0f);
    return output;
}
