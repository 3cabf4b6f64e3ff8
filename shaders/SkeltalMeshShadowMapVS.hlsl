// Depth of skinned meshes seen from the scene's directional light, for the shadow map. Each vertex
// is posed by the same skinning as the lit and unlit passes, then placed like a static mesh.
#define BONE_PALETTE_REGISTER b3
#include "ShadowMapCommon.hlsli"
#include "Skinning.hlsli"

float4 main(SkinnedVertex input) : SV_Position
{
    return LightClipPosition(float4(SkinnedModelPoint(input).position, 1.0f));
}
