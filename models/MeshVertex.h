// The two vertex formats of model meshes, byte for byte as the mesh pipelines' input layouts read
// them: 60-byte static vertices and 124-byte skinned vertices.
#pragma once

#include <cstddef>
#include <cstdint>

struct StaticMeshVertex {
    float position[3];
    float normal[3];
    float tangent[3];   // derived from the normal, not normalised
    float color[4];     // alpha, red, green, blue
    float texcoord[2];  // (u, 1 - v)
};

// An influence slot without an influence holds bone 0 with weight 0.
struct SkinnedMeshVertex {
    StaticMeshVertex vertex;
    uint32_t boneIndices[8];
    float boneWeights[8];
};

static_assert(sizeof(StaticMeshVertex) == 60);
static_assert(offsetof(StaticMeshVertex, normal) == 12);
static_assert(offsetof(StaticMeshVertex, tangent) == 24);
static_assert(offsetof(StaticMeshVertex, color) == 36);
static_assert(offsetof(StaticMeshVertex, texcoord) == 52);
static_assert(sizeof(SkinnedMeshVertex) == 124);
static_assert(offsetof(SkinnedMeshVertex, boneIndices) == 60);
static_assert(offsetof(SkinnedMeshVertex, boneWeights) == 92);
