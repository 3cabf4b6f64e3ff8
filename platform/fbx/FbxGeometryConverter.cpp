#include "fbx/FbxGeometryConverter.h"

#include "fbx/FbxScene.h"

// The reader gives one mesh per material and triangulates while it reads (FbxImporter::Import),
// so the scene is already in the shape these operations leave it in.
bool FbxGeometryConverter::SplitMeshesPerMaterial(FbxScene* scene, bool)
{
    (void)m_manager;
    return scene != nullptr;
}

bool FbxGeometryConverter::Triangulate(FbxScene* scene, bool, bool) { return scene != nullptr; }
