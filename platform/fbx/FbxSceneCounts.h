// What the game builds from a scene the reader accepted, counted in the trial's child after the
// reader, and the limits on each count. The trial bounds the reader; these bound what comes after
// it: the game copies every polygon vertex into its vertex records and GPU buffers, keeps a record
// and two buffers a mesh, registers bones and their weights, makes a material record and looks up
// textures for every material, and evaluates animation keys every frame.
#pragma once

#include <cstdint>
#include <string>

class FbxScene;

struct FbxSceneCounts {
    uint64_t meshes = 0;
    uint64_t polygonVertices = 0;      // over all meshes, after triangulation
    uint64_t skinWeights = 0;          // (control point, weight) pairs over all clusters
    uint64_t clusters = 0;             // over all skins; each names a bone
    uint64_t materials = 0;
    uint64_t materialProperties = 0;   // over all materials, as the reader keeps them
    uint64_t textureLinks = 0;         // file textures linked to materials, over all materials
    // Position, rotation and scaling keys over all stacks, as the reader keeps them: one of each
    // for every time a curve of a node has a key.
    uint64_t animationKeys = 0;
    uint64_t nodes = 0;
};

FbxSceneCounts CountFbxScene(const FbxScene& scene);

// False, with the reason, when a count passes its limit.
bool CheckFbxSceneCounts(const FbxSceneCounts& counts, std::string& reason);
