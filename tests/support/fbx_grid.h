// An honest model of many vertices: a square grid as an exporter writes it, as binary FBX the
// reader loads whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A grid of side x side vertices half a unit apart on the ground: positions, quads, normals by
// polygon vertex, and UVs by vertex with their index by polygon vertex.
struct Grid {
    std::vector<double> vertices, normals, uvs;
    std::vector<int32_t> polygonVertexIndex, uvIndex;
};

Grid MakeGrid(int side);

// The grid as a binary FBX model: a mesh model on the scene's root, its geometry (arrays
// compressed) with a layer naming its normals, UVs and one material for all polygons, and that
// material ("Gold") on the model.
std::string BinaryGrid(const Grid& grid);

}  // namespace testing_support
