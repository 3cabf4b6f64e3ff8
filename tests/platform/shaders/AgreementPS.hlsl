// The pixel half of the agreement pair: b4 here is the same buffer as in the vertex stage but a
// different binding; t0 and s1 are pixel-only.
#include "AgreementCommon.hlsli"

Texture2D albedo : register(t0);
SamplerState wrapSampler : register(s1);

float4 main(Interpolants input) : SV_Target
{
    float light = saturate(dot(normalize(input.normal), float3(0.0f, 1.0f, 0.0f)));
    return albedo.Sample(wrapSampler, input.uv + offset) * input.colour * (light * strength);
}
