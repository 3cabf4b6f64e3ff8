// A vertex shader that touches every rule the shader build shares with D3DCompile: registers of
// each class, a register used by both stages, an include, custom semantics out of layout order.
#include "AgreementCommon.hlsli"

cbuffer Camera : register(b0) { float4x4 view; float4x4 projection; };
cbuffer Object : register(b2) { float4x4 world; };
Texture2D displacement : register(t1);
SamplerState clampSampler : register(s0);

struct Vertex {
    float3 position : POSITION;
    float2 uv : TEXTURE;
    float3 normal : NORMAL;
    uint4 bones : BLENDINDICES1;
    float4 weights : BLENDWEIGHT1;
};

Interpolants main(Vertex input)
{
    Interpolants output;
    float lift = displacement.SampleLevel(clampSampler, input.uv, 0).r * strength;
    float4 position = float4(input.position + input.normal * lift, 1.0f);
    position.xy += offset * dot(input.weights, float4(input.bones));
    output.position = mul(mul(mul(position, world), view), projection);
    output.normal = mul(input.normal, (float3x3)world);
    output.uv = input.uv;
    output.colour = tint;
    return output;
}
