// Lambert: ambient plus diffuse light, shadowed.
#include "LightingCommon.hlsli"

float4 main(MeshPixelInput input) : SV_Target
{
    LightingTerms terms = GatherLightingTerms(input);
    return float4(DiffuseLighting(terms), terms.albedo.a);
}
