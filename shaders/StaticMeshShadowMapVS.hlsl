// Depth of static meshes seen from the scene's directional light, for the shadow map. No pixel
// shader: only the depth is written.
#include "ShadowMapCommon.hlsli"

// The 60-byte static vertex; only the position is read.
struct VertexInput
{
    float3 position : POSITION;
    float3 normal : NORMAL;
    float3 tangent : TANGENT;
    float4 color : COLOR;
    float2 texcoord : TEXTURE;
};

float4 main(VertexInput input) : SV_Position
{
    return LightClipPosition(float4(input.position, 1.0f));
}
