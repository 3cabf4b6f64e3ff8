// The outline pixel shader in its plain form, for the tests only: each pixel reads its own texels
// and its four neighbours' (ten reads), every neighbour clamped to the image. The shipped shader
// takes some neighbours by cheaper means and must draw exactly what this one draws.
//
// Toon outlines, multiplied into the back buffer: white leaves a pixel as it is, the outline colour
// darkens it. A pixel of a toon object (normal-buffer alpha set) is on an outline when a neighbour
// is not part of a toon object, lies clearly behind it, or faces a clearly different way. Only the
// toon side of a boundary is marked, so lines are one pixel wide, two where two toon faces meet.
#include "ScreenQuad.hlsli"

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

float4 main(QuadPixelInput input) : SV_Target
{
    uint width, height;
    normalBuffer.GetDimensions(width, height);
    int2 centre = int2(input.position.xy);
    int2 limit = int2(width, height) - 1;

    float4 self = normalBuffer.Load(int3(centre, 0));
    if (self.a < 0.5f) return float4(1.0f, 1.0f, 1.0f, 1.0f);
    float selfInverse = InverseDistance(depthBuffer.Load(int3(centre, 0)));

    const int2 offsets[4] = {int2(-1, 0), int2(1, 0), int2(0, -1), int2(0, 1)};
    float neighbourInverse[4];
    bool edge = false;
    [unroll] for (int i = 0; i < 4; ++i) {
        int2 at = clamp(centre + offsets[i], int2(0, 0), limit);
        float4 other = normalBuffer.Load(int3(at, 0));
        neighbourInverse[i] = InverseDistance(depthBuffer.Load(int3(at, 0)));
        if (other.a < 0.5f) edge = true;
        else if (dot(self.xyz, other.xyz) < kCreaseCosine && dot(self.xyz, self.xyz) > 0.25f) edge = true;
    }
    // Second differences of 1 / distance along each axis: near zero on a flat surface, strongly
    // negative where this pixel stands in front of what lies beside it.
    float across = neighbourInverse[0] + neighbourInverse[1] - 2.0f * selfInverse;
    float down = neighbourInverse[2] + neighbourInverse[3] - 2.0f * selfInverse;
    if (min(across, down) < -kDepthStep * selfInverse) edge = true;

    return edge ? float4(kOutlineColor, 1.0f) : float4(1.0f, 1.0f, 1.0f, 1.0f);
}
