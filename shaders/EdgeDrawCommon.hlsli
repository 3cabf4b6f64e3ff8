// The outline rule's inputs and settings: the normal and depth buffers, the thresholds, the outline
// colour and depth turned into 1 / distance. Shared with the plain form of the shader the tests
// measure the shipped one against, so that both always follow the same rule.
#ifndef EDGE_DRAW_COMMON_HLSLI
#define EDGE_DRAW_COMMON_HLSLI

Texture2D<float4> normalBuffer : register(t0);
Texture2D<float> depthBuffer : register(t1);

// The play camera's depth range: depth is turned back into the reciprocal of view distance, which
// changes linearly across a flat surface on the screen, so only real steps stand out.
static const float kNearZ = 0.01f;
static const float kFarZ = 1000.0f;
static const float kDepthStep = 0.08f;     // relative jump in 1 / distance
static const float kCreaseCosine = 0.6f;   // about 53 degrees between neighbouring normals
static const float3 kOutlineColor = float3(0.08f, 0.06f, 0.1f);

float InverseDistance(float depth)
{
    return (kFarZ - depth * (kFarZ - kNearZ)) / (kNearZ * kFarZ);
}

#endif
