// Geometry changes on a whole scene, done in place.
#pragma once

class FbxManager;
class FbxScene;

class FbxGeometryConverter {
public:
    explicit FbxGeometryConverter(FbxManager* manager) : m_manager(manager) {}

    // Afterwards every mesh uses one material. The reader already gives one mesh per material.
    bool SplitMeshesPerMaterial(FbxScene* scene, bool replace);
    // Afterwards every polygon is a triangle.
    bool Triangulate(FbxScene* scene, bool replace, bool legacy = false);

private:
    FbxManager* m_manager;
};
