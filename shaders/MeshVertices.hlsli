// The vertex formats of the mesh store and the model-space point a vertex shader derives from one,
// apart from any constant buffer, so that shaders with their own registers can share them.
#ifndef MESH_VERTICES_HLSLI
#define MESH_VERTICES_HLSLI

// The 60-byte static vertex. Its colour is stored alpha first.
struct StaticVertex {
    float3 position : POSITION;
    float3 normal : NORMAL;
    float3 tangent : TANGENT;
    float4 color : COLOR;
    float2 uv : TEXTURE;
};

// The 124-byte skinned vertex: the static one and eight bone influences.
struct SkinnedVertex {
    float3 position : POSITION;
    float3 normal : NORMAL;
    float3 tangent : TANGENT;
    float4 color : COLOR;
    float2 uv : TEXTURE;
    uint4 bones0 : BLENDINDICES0;
    uint4 bones1 : BLENDINDICES1;
    float4 weights0 : BLENDWEIGHT0;
    float4 weights1 : BLENDWEIGHT1;
};

// A point in the object's model space, after skinning when there is any.
struct ModelPoint {
    float3 position;
    float3 normal;
    float3 tangent;
};

ModelPoint StaticModelPoint(StaticVertex input)
{
    ModelPoint modelPoint;
    modelPoint.position = input.position;
    modelPoint.normal = input.normal;
    modelPoint.tangent = input.tangent;
    return modelPoint;
}

#endif
