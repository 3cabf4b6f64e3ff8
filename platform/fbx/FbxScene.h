// An imported scene: the reader's data and, over it, the nodes in scene order (root first, then
// depth first), the materials, the meshes (one material each), the animation stacks and the
// file's global settings. A scene is created empty, filled by FbxImporter::Import and destroyed
// with Destroy.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FbxAMatrix.h"
#include "FbxAxisSystem.h"

struct aiScene;
namespace Assimp { class Importer; }
class FbxAnimStack;
class FbxManager;
class FbxMesh;
class FbxNode;
class FbxSurfaceMaterial;

class FbxGlobalSettings {
public:
    const FbxAxisSystem& GetAxisSystem() const { return m_axisSystem; }
    void SetAxisSystem(const FbxAxisSystem& axisSystem) { m_axisSystem = axisSystem; }

private:
    FbxAxisSystem m_axisSystem = FbxAxisSystem::DirectX;
};

class FbxScene {
public:
    static FbxScene* Create(FbxManager* manager, const char* name);
    // Frees the scene and everything it holds.
    void Destroy(bool recursive = false);

    const char* GetName() const { return m_name.c_str(); }
    FbxGlobalSettings& GetGlobalSettings() { return m_globalSettings; }

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    FbxNode* GetNode(int index) const;
    FbxNode* GetRootNode() const { return GetNode(0); }
    // The first node of that name in scene order, or null.
    FbxNode* FindNode(const char* name) const;

    int GetMaterialCount() const { return static_cast<int>(m_materials.size()); }
    FbxSurfaceMaterial* GetMaterial(int index) const;

    int GetMeshCount() const { return static_cast<int>(m_meshes.size()); }
    FbxMesh* GetMesh(int index) const;

    int GetAnimStackCount() const { return static_cast<int>(m_stacks.size()); }
    FbxAnimStack* GetAnimStack(int index) const;
    FbxAnimStack* GetCurrentAnimationStack() const { return m_currentStack; }
    void SetCurrentAnimationStack(FbxAnimStack* stack) { m_currentStack = stack; }

    // Applied on top of the root node's transform (FbxAxisSystem::ConvertScene).
    const FbxAMatrix& GetAxisConversion() const { return m_axisConversion; }
    void SetAxisConversion(const FbxAMatrix& conversion) { m_axisConversion = conversion; }

    // For the importer: takes the reader holding the file's data.
    void Adopt(std::unique_ptr<Assimp::Importer> importer, const aiScene* source);

private:
    explicit FbxScene(std::string name);
    ~FbxScene();

    std::string m_name;
    std::unique_ptr<Assimp::Importer> m_reader;
    const aiScene* m_source = nullptr;
    FbxGlobalSettings m_globalSettings;
    FbxAMatrix m_axisConversion;
    std::vector<std::unique_ptr<FbxNode>> m_nodes;
    std::vector<std::unique_ptr<FbxSurfaceMaterial>> m_materials;
    std::vector<FbxSurfaceMaterial*> m_materialsBySourceIndex;   // null for the reader's own default
    std::vector<std::unique_ptr<FbxMesh>> m_meshes;
    std::vector<std::unique_ptr<FbxAnimStack>> m_stacks;
    FbxAnimStack* m_currentStack = nullptr;
};
