// Lit skinned models: posed by the bone palette, placed, and found in the light's shadow map.
#define BONE_PALETTE_REGISTER b4
#include "ShadowProjection.hlsli"
#include "Skinning.hlsli"

MeshPixelInput main(SkinnedVertex input)
{
    MeshPixelInput output = ProjectModelPoint(SkinnedModelPoint(input), input.color, input.uv);
    output.shadowPosition = ShadowPosition(output.worldPosition, output.normal);
    return output;
}
