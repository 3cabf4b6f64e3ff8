// Unlit skinned models ("AnimationFBX"): posed by the bone palette, then placed as static ones.
#define BONE_PALETTE_REGISTER b4
#include "MeshCommon.hlsli"
#include "Skinning.hlsli"

MeshPixelInput main(SkinnedVertex input)
{
    return ProjectModelPoint(SkinnedModelPoint(input), input.color, input.uv);
}
