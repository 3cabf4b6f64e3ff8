// What every model shader shares: the camera and object matrices, the vertex formats of the mesh
// store and the values the vertex stage hands the pixel stage. Matrices arrive transposed, so with
// HLSL's default packing each variable is the row-vector matrix the CPU built: mul(v, M).
#ifndef MESH_COMMON_HLSLI
#define MESH_COMMON_HLSLI

cbuffer CameraView : register(b0) { float4x4 view; };
cbuffer CameraProjection : register(b1) { float4x4 projection; };
cbuffer ObjectWorld : register(b2) { float4x4 world; };

#include "MeshVertices.hlsli"

// One struct for every vertex and pixel shader pair, so that any model vertex shader feeds any model
// pixel shader with the same interpolant order.
struct MeshPixelInput {
    float4 position : SV_Position;
    float3 worldPosition : WORLDPOSITION;
    float3 normal : NORMAL;
    float3 tangent : TANGENT;
    float2 uv : TEXCOORD0;
    float4 color : COLOR0;            // r, g, b, a
    float4 shadowPosition : TEXCOORD1; // light clip space (orthographic: w is 1); zero when unlit
};

// Normalises unless the vector is (nearly) zero: meshes carry zero tangents and, without normals,
// zero normals; those stay zero instead of turning into NaN.
float3 SafeNormalize(float3 v)
{
    float lengthSquared = dot(v, v);
    return lengthSquared > 1e-12f ? v * rsqrt(lengthSquared) : float3(0.0f, 0.0f, 0.0f);
}

// Places a model-space point in the world and on the screen; shadowPosition is left zero.
MeshPixelInput ProjectModelPoint(ModelPoint modelPoint, float4 argbColor, float2 uv)
{
    MeshPixelInput output;
    float4 worldPosition = mul(float4(modelPoint.position, 1.0f), world);
    output.position = mul(mul(worldPosition, view), projection);
    output.worldPosition = worldPosition.xyz;
    output.normal = SafeNormalize(mul(modelPoint.normal, (float3x3)world));
    output.tangent = SafeNormalize(mul(modelPoint.tangent, (float3x3)world));
    output.uv = uv;
    output.color = argbColor.yzwx;
    output.shadowPosition = float4(0.0f, 0.0f, 0.0f, 0.0f);
    return output;
}

#endif
