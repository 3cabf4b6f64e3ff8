// The one skinning every skinned vertex shader uses, so that a mesh is posed alike in the lit, unlit
// and shadow passes. The palette is copied byte for byte from the model's row-major matrices (not
// transposed): each is the row-vector matrix "inverse bind pose, then the bone's pose", read as
// row_major and applied as mul(p, B).
//
// Each pass binds the palette at a register of its own: define BONE_PALETTE_REGISTER (b3, b4...)
// before including this file.
#ifndef SKINNING_HLSLI
#define SKINNING_HLSLI

#include "MeshVertices.hlsli"

#ifndef BONE_PALETTE_REGISTER
#error "define BONE_PALETTE_REGISTER to the register the pass binds the bone palette to"
#endif

// 16 KB; a model's palette buffer may be smaller, and only its own bones are ever indexed.
#define MAX_BONES 256

cbuffer BonePalette : register(BONE_PALETTE_REGISTER) { row_major float4x4 bones[MAX_BONES]; };

// The weighted sum of up to eight influences. Weights are used as they come (unused slots carry
// weight 0), so a vertex whose weights sum to 0.5 moves half-way to the origin; one whose weights
// sum to nothing keeps its bind-pose place rather than collapsing onto the origin. Indices past the
// palette are clamped to its last bone. The bones' affine parts are blended first, so the position,
// normal and tangent are each transformed once.
ModelPoint SkinnedModelPoint(SkinnedVertex input)
{
    uint indices[8] = {input.bones0.x, input.bones0.y, input.bones0.z, input.bones0.w,
                       input.bones1.x, input.bones1.y, input.bones1.z, input.bones1.w};
    float weights[8] = {input.weights0.x, input.weights0.y, input.weights0.z, input.weights0.w,
                        input.weights1.x, input.weights1.y, input.weights1.z, input.weights1.w};
    // Built row by row: glslang turns a scalar 0 cast to a matrix into a matrix of infinities.
    const float3 zero = float3(0.0f, 0.0f, 0.0f);
    float4x3 blended = float4x3(zero, zero, zero, zero);
    float total = 0.0f;
    [unroll] for (int i = 0; i < 8; ++i) {
        float weight = weights[i];
        if (weight != 0.0f) {
            blended += weight * (float4x3)bones[min(indices[i], (uint)(MAX_BONES - 1))];
            total += weight;
        }
    }
    ModelPoint modelPoint;
    if (abs(total) < 1e-6f) {
        modelPoint.position = input.position;
        modelPoint.normal = input.normal;
        modelPoint.tangent = input.tangent;
    } else {
        modelPoint.position = mul(float4(input.position, 1.0f), blended);
        modelPoint.normal = mul(input.normal, (float3x3)blended);
        modelPoint.tangent = mul(input.tangent, (float3x3)blended);
    }
    return modelPoint;
}

#endif
