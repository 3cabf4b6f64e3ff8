// Depth of static meshes seen from the scene's directional light, for the shadow map. No pixel
// shader: only the depth is written. The three matrices arrive transposed, so the default packing
// reads them as the row-vector matrices the CPU built.
cbuffer LightView : register(b0)
{
    float4x4 lightView;
};

cbuffer LightProjection : register(b1)
{
    float4x4 lightProjection;
};

cbuffer World : register(b2)
{
    float4x4 world;
};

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
    float4 position = mul(float4(input.position, 1.0f), world);
    position = mul(position, lightView);
    return mul(position, lightProjection);
}
