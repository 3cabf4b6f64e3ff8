// FBX files that cost the game far more than their size says, each at whatever scale a test or a
// measurement needs: what the reader accepts, but the game would build at great cost, and what is
// too large or too strange to be worth reading.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// One mesh of `triangles` triangles with positions only (no normals, no UVs), as binary FBX: a
// grid of vertices cut into triangles. With `secondMesh`, a one-triangle mesh on a model of its own
// follows.
std::string BinaryTriangleMesh(size_t triangles, bool secondMesh);

// A one-triangle mesh whose material takes its diffuse colour from a layered texture, to which one
// texture is linked `links` times.
std::string TextFbxOfLayeredTexture(size_t links);

// `count` one-triangle meshes under one model, and a layered texture linked `links` times on their
// material.
std::string TextFbxOfMeshesAndLayeredTexture(size_t count, size_t links);

// About `bytes` of text: connections between objects that do not exist.
std::string TextFbxOfDanglingConnections(size_t bytes);

// About `bytes` of text: objects of a type the reader does not know, each with a few values.
std::string TextFbxOfUnknownObjects(size_t bytes);

// A skinned one-triangle mesh with `clusters` clusters, each linked to a bone of its own and
// weighting all three corners.
std::string TextFbxOfSkinClusters(size_t clusters);

// `count` materials, each with `properties` properties of its own, on one one-triangle mesh.
std::string TextFbxOfMaterials(size_t count, size_t properties);

}  // namespace testing_support
