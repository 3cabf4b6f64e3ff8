// Toon outlines, multiplied into the back buffer: white leaves a pixel as it is, the outline colour
// darkens it. A pixel of a toon object (normal-buffer alpha set) is on an outline when a neighbour
// is not part of a toon object, lies clearly behind it, or faces a clearly different way. Only the
// toon side of a boundary is marked, so lines are one pixel wide, two where two toon faces meet.
#include "EdgeDrawCommon.hlsli"
#include "ScreenQuad.hlsli"

// One pixel's share of the test: its normal, whether it lies outside every toon object, and its
// 1 / distance.
struct EdgeTexel {
    float3 normal;
    bool background;
    float inverseDistance;
};

EdgeTexel LoadEdgeTexel(int2 at)
{
    float4 normal = normalBuffer.Load(int3(at, 0));
    EdgeTexel texel;
    texel.normal = normal.xyz;
    texel.background = normal.a < 0.5f;
    texel.inverseDistance = InverseDistance(depthBuffer.Load(int3(at, 0)));
    return texel;
}

// A texel as whole numbers below 2^16 (each float's bits in two halves, the flag as 0 or 1), so that
// a partner's value, taken as this pixel's plus or minus a fine derivative, comes back bit for bit.
struct PackedTexel {
    float4 high;
    float4 low;
    float background;
};

PackedTexel Pack(EdgeTexel texel)
{
    uint4 bits = asuint(float4(texel.normal, texel.inverseDistance));
    PackedTexel packed;
    packed.high = float4(bits >> 16);
    packed.low = float4(bits & 0xFFFFu);
    packed.background = texel.background ? 1.0f : 0.0f;
    return packed;
}

EdgeTexel Unpack(PackedTexel packed)
{
    float4 value = asfloat((uint4(packed.high) << 16) | uint4(packed.low));
    EdgeTexel texel;
    texel.normal = value.xyz;
    texel.inverseDistance = value.w;
    texel.background = packed.background > 0.5f;
    return texel;
}

// The partner across the 2 x 2 quad: the fine derivative is right minus left (or below minus
// above) on both pixels of a row (or column).
EdgeTexel Partner(PackedTexel self, PackedTexel difference, bool second)
{
    float sign = second ? -1.0f : 1.0f;
    PackedTexel partner;
    partner.high = self.high + sign * difference.high;
    partner.low = self.low + sign * difference.low;
    partner.background = self.background + sign * difference.background;
    return Unpack(partner);
}

bool MarksEdge(EdgeTexel self, EdgeTexel other)
{
    if (other.background) return true;
    return dot(self.normal, other.normal) < kCreaseCosine && dot(self.normal, self.normal) > 0.25f;
}

// Reads six texels: its own and, along each axis, the neighbour outside its quad (clamped to the
// image); the neighbour inside the quad comes from that pixel through ddx_fine / ddy_fine. Every
// pixel takes part in the derivatives, so the early-out comes after them.
float4 main(QuadPixelInput input) : SV_Target
{
    uint width, height;
    normalBuffer.GetDimensions(width, height);
    int2 centre = int2(input.position.xy);
    int2 limit = int2(width, height) - 1;
    bool2 second = (centre & 1) != 0;

    EdgeTexel self = LoadEdgeTexel(centre);
    PackedTexel packed = Pack(self);
    PackedTexel acrossDifference, downDifference;
    acrossDifference.high = ddx_fine(packed.high);
    acrossDifference.low = ddx_fine(packed.low);
    acrossDifference.background = ddx_fine(packed.background);
    downDifference.high = ddy_fine(packed.high);
    downDifference.low = ddy_fine(packed.low);
    downDifference.background = ddy_fine(packed.background);
    if (self.background) return float4(1.0f, 1.0f, 1.0f, 1.0f);

    // In the last column of an odd width (or last row of an odd height) the partner's lane lies
    // outside the image and holds nothing of it; the pixel stands in for it, as the read clamped to
    // the image does for the outer neighbours.
    bool2 partnerInside = (centre ^ 1) <= limit;
    EdgeTexel acrossPartner = partnerInside.x ? Partner(packed, acrossDifference, second.x) : self;
    EdgeTexel acrossOuter = LoadEdgeTexel(clamp(centre + int2(second.x ? 1 : -1, 0), int2(0, 0), limit));
    EdgeTexel downPartner = partnerInside.y ? Partner(packed, downDifference, second.y) : self;
    EdgeTexel downOuter = LoadEdgeTexel(clamp(centre + int2(0, second.y ? 1 : -1), int2(0, 0), limit));
    // Left, right, above, below.
    EdgeTexel neighbours[4] = {second.x ? acrossPartner : acrossOuter, second.x ? acrossOuter : acrossPartner,
                               second.y ? downPartner : downOuter, second.y ? downOuter : downPartner};

    bool edge = false;
    [unroll] for (int i = 0; i < 4; ++i) edge = edge || MarksEdge(self, neighbours[i]);
    // Second differences of 1 / distance along each axis: near zero on a flat surface, strongly
    // negative where this pixel stands in front of what lies beside it.
    float selfInverse = self.inverseDistance;
    float across = neighbours[0].inverseDistance + neighbours[1].inverseDistance - 2.0f * selfInverse;
    float down = neighbours[2].inverseDistance + neighbours[3].inverseDistance - 2.0f * selfInverse;
    if (min(across, down) < -kDepthStep * selfInverse) edge = true;

    return edge ? float4(kOutlineColor, 1.0f) : float4(1.0f, 1.0f, 1.0f, 1.0f);
}
