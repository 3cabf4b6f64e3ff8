#include "fbx/FbxSceneCounts.h"

#include "fbx/FbxAnimStack.h"
#include "fbx/FbxMesh.h"
#include "fbx/FbxScene.h"
#include "fbx/FbxSizeCheckReason.h"
#include "fbx/FbxSurfaceMaterial.h"

namespace {

// Each count's limit, with what one more costs the game, measured on the play screen with a model
// of that shape as its heart (build/bench_heart_file): the game's own memory at its peak, the
// reader's scene included, and the time from Space to the play screen drawn. The reader's own
// memory and time are bounded by the trial; these bound what the game builds on top. At every limit
// at once the game stays under 1 GB with its trial process: 170 MB at play without the model, the
// reader's scene within the trial's 256 MiB, and what the limits below add.
struct Limit {
    uint64_t FbxSceneCounts::*count;
    const char* what;
    uint64_t most;
};

constexpr Limit kLimits[] = {
    // 35 kB a mesh (its scene, records and two GPU buffers; 1,000 one-triangle meshes: 34 MB), 0.1 ms
    // to build, and a draw a frame for each object that shows it: 36 MB at the limit.
    {&FbxSceneCounts::meshes, "meshes", 1024},
    // 150 B a polygon vertex in a model of one mesh (2.1 million: 330 MB), 334 B at the peak in a
    // model of several, whose vertices are also built in their 124-byte skinned form before their
    // buffer is made (2.1 million: 701 MB); a skinned mesh adds 64 B of influences a control point
    // while it is built. At the limit, in two meshes: the game peaks at 577 MB (420 MB more), and
    // the play screen is drawn 1.3 s after Space. The honest 200,704-vertex grid is 1.2 million.
    {&FbxSceneCounts::polygonVertices, "polygon vertices", 1250000},
    // 20 B a weight: 12 in the scene's clusters, 8 in the reader's bones. 42 MB at the limit; a
    // character of 250,000 control points with four weights each needs 1 million.
    {&FbxSceneCounts::skinWeights, "skin weights", 2097152},
    // 17 kB a cluster with its bone's node (4,000: 69 MB), and 0.15 ms to register its bone, which
    // is looked up among the bones before it. 35 MB and 0.3 s at the limit; a character of 200
    // bones over five meshes has 1,000.
    {&FbxSceneCounts::clusters, "skin clusters", 2048},
    // 130 kB a material at the peak (its record, constant buffer and texture lookups; 1,000 with a
    // mesh each: 161 MB): 33 MB at the limit.
    {&FbxSceneCounts::materials, "materials", 256},
    // The reader adds each property of a material after scanning the ones before it, and the game
    // looks properties up by scanning: 20,000 in one material take 1 s to read. A material of an
    // exporter has 30 to 70.
    {&FbxSceneCounts::materialProperties, "material properties", 16384},
    // The reader adds each linked texture after scanning the material's properties: 4,000 links on
    // one material take 0.7 s to read. A material links a texture or two for each of its five
    // kinds.
    {&FbxSceneCounts::textureLinks, "texture links", 1024},
    // 24 B a key as the reader keeps them and 69 B while it builds them, evaluated by binary search
    // every frame: 145 MB at the limit, within the trial's budget. A minute of motion capture for
    // 60 bones is 1.9 million.
    {&FbxSceneCounts::animationKeys, "animation keys", 2097152},
    // A name and a place in every clip's channel table for each node, looked up by name when a
    // clip is set; the reader's 8 kB a node is within the trial's budget. The size check allows no
    // more than this (its 128 MiB of nodes at 8 KiB each).
    {&FbxSceneCounts::nodes, "nodes", 16384},
};

}  // namespace

FbxSceneCounts CountFbxScene(const FbxScene& scene)
{
    FbxSceneCounts counts;
    counts.nodes = static_cast<uint64_t>(scene.GetNodeCount());
    counts.meshes = static_cast<uint64_t>(scene.GetMeshCount());
    for (int i = 0; i < scene.GetMeshCount(); ++i) {
        const FbxMesh* mesh = scene.GetMesh(i);
        counts.polygonVertices += static_cast<uint64_t>(mesh->GetPolygonVertexCount());
        for (int s = 0; s < mesh->GetSkinCount(); ++s) {
            const FbxSkin* skin = mesh->GetSkin(s);
            counts.clusters += static_cast<uint64_t>(skin->GetClusterCount());
            for (int c = 0; c < skin->GetClusterCount(); ++c)
                counts.skinWeights += static_cast<uint64_t>(skin->GetCluster(c)->GetControlPointIndicesCount());
        }
    }
    counts.materials = static_cast<uint64_t>(scene.GetMaterialCount());
    for (int i = 0; i < scene.GetMaterialCount(); ++i) {
        const FbxSurfaceMaterial* material = scene.GetMaterial(i);
        counts.materialProperties += material->GetPropertyCount();
        counts.textureLinks += material->GetFileTextureLinkCount();
    }
    for (int i = 0; i < scene.GetAnimStackCount(); ++i) counts.animationKeys += scene.GetAnimStack(i)->GetKeyCount();
    return counts;
}

bool CheckFbxSceneCounts(const FbxSceneCounts& counts, std::string& reason)
{
    for (const Limit& limit : kLimits) {
        const uint64_t count = counts.*limit.count;
        if (count > limit.most)
            return Refuse(reason, "%llu %s, more than the %llu a model may have", Ull(count), limit.what, Ull(limit.most));
    }
    return true;
}
