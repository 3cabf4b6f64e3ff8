// Depth of skinned meshes seen from the scene's directional light, for the shadow map. Each vertex
// is skinned by up to eight bones with the weights as stored (not renormalised), then placed like
// a static mesh.
#include "ShadowMapCommon.hlsli"

// The bone palette is copied as the model holds it, untransposed: row-major row-vector matrices.
// The bound buffer holds only the model's bones; the array is as large as one buffer may be read.
cbuffer Bones : register(b3)
{
    row_major float4x4 bones[256];
};

// The 124-byte skinned vertex.
struct VertexInput
{
    float3 position : POSITION;
    float3 normal : NORMAL;
    float3 tangent : TANGENT;
    float4 color : COLOR;
    float2 texcoord : TEXTURE;
    uint4 boneIndices0 : BLENDINDICES0;
    uint4 boneIndices1 : BLENDINDICES1;
    float4 boneWeights0 : BLENDWEIGHT0;
    float4 boneWeights1 : BLENDWEIGHT1;
};

float4 main(VertexInput input) : SV_Position
{
    const float4 local = float4(input.position, 1.0f);
    float4 skinned = float4(0.0f, 0.0f, 0.0f, 0.0f);
    [unroll]
    for (int i = 0; i < 4; ++i)
    {
        skinned += input.boneWeights0[i] * mul(local, bones[input.boneIndices0[i] & 255]);
        skinned += input.boneWeights1[i] * mul(local, bones[input.boneIndices1[i] & 255]);
    }
    return LightClipPosition(skinned);
}
