// Shared by the two agreement shaders: what the vertex stage hands the pixel stage.
struct Interpolants {
    float4 position : SV_Position;
    float3 normal : NORMAL;
    float2 uv : TEXCOORD0;
    float4 colour : COLOR0;
};

cbuffer Material : register(b4) {
    float4 tint;
    float strength;
    float2 offset;   // beside strength in HLSL packing
};
