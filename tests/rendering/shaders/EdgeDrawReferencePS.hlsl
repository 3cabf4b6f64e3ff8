// The outline pixel shader in its plain form, for the tests only: each pixel reads its own texels
// and its four neighbours' (ten reads), every neighbour clamped to the image. The shipped shader
// (shaders/PEEdgeDrawPS.hlsl, which describes the rule) takes some neighbours by cheaper means and
// must draw exactly what this one draws.
#include "EdgeDrawCommon.hlsli"
#include "ScreenQuad.hlsli"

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
