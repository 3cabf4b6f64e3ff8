/*
 * Wraps the reader's aiScene in the scene, node, material, mesh and animation stack objects the
 * game queries. Adopt takes ownership of the importer and keeps its scene pointer, since every
 * wrapper points into that data. It then derives the axis system from the file's metadata and
 * rebuilds each list in a set order. Nodes come first because mesh owners are found by walking
 * them, and materials come before meshes because each mesh looks up its material by source index.
 * The indexed getters return null for any index out of range.
 */
#include "fbx/FbxScene.h"

#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>

#include "fbx/FbxAnimStack.h"
#include "fbx/FbxMesh.h"
#include "fbx/FbxNode.h"
#include "fbx/FbxSurfaceMaterial.h"

namespace {

int MetadataInt(const aiScene* scene, const char* key, int fallback)
{
    int32_t value = 0;
    if (scene->mMetaData != nullptr && scene->mMetaData->Get(key, value)) return value;
    return fallback;
}

FbxAxisSystem ReadAxisSystem(const aiScene* scene)
{
    // A file without an UpAxis entry keeps the DirectX axis system.
    if (scene->mMetaData == nullptr || !scene->mMetaData->HasKey("UpAxis")) return FbxAxisSystem::DirectX;
    // Each fallback applies only to a missing key: up 1, front 2, coord 0, all with positive
    // signs.
    const int up = MetadataInt(scene, "UpAxis", 1);
    const int upSign = MetadataInt(scene, "UpAxisSign", 1) < 0 ? -1 : 1;
    const int front = MetadataInt(scene, "FrontAxis", 2);
    const int frontSign = MetadataInt(scene, "FrontAxisSign", 1) < 0 ? -1 : 1;
    const int coord = MetadataInt(scene, "CoordAxis", 0);
    const int coordSign = MetadataInt(scene, "CoordAxisSign", 1) < 0 ? -1 : 1;
    // Handedness of the frame (coord, up, front): a negative determinant is left-handed.
    double columns[3][3] = {};
    if (coord >= 0 && coord < 3) columns[0][coord] = coordSign;
    if (up >= 0 && up < 3) columns[1][up] = upSign;
    if (front >= 0 && front < 3) columns[2][front] = frontSign;
    // With the fallbacks the columns form the identity, so the determinant is 1 and the system is
    // right-handed. Flipping one sign, say FrontAxisSign -1, gives -1, which is left-handed. An
    // out-of-range axis leaves a zero column, so the determinant is 0 and the system counts as
    // right-handed.
    const double determinant = columns[0][0] * (columns[1][1] * columns[2][2] - columns[1][2] * columns[2][1]) -
                               columns[0][1] * (columns[1][0] * columns[2][2] - columns[1][2] * columns[2][0]) +
                               columns[0][2] * (columns[1][0] * columns[2][1] - columns[1][1] * columns[2][0]);
    return FbxAxisSystem(up, upSign, front, frontSign, determinant < 0.0);
}

// The reader adds a material of its own for meshes that have none; the file never named it.
bool IsReaderDefaultMaterial(const aiScene* scene, unsigned index)
{
    const aiMaterial* material = scene->mMaterials[index];
    // Only the last material can be the reader's default.
    if (index + 1 != scene->mNumMaterials) return false;
    aiString name;
    if (material->Get(AI_MATKEY_NAME, name) != AI_SUCCESS || std::strcmp(name.C_Str(), AI_DEFAULT_MATERIAL_NAME) != 0)
        return false;
    // A property whose key starts with "$raw." marks the material as the file's own.
    for (unsigned p = 0; p < material->mNumProperties; ++p)
        if (std::strncmp(material->mProperties[p]->mKey.C_Str(), "$raw.", 5) == 0) return false;
    return true;
}

}  // namespace

FbxScene::FbxScene(std::string name) : m_name(std::move(name)) {}
FbxScene::~FbxScene() = default;

// A null name gives the scene an empty name.
FbxScene* FbxScene::Create(FbxManager*, const char* name) { return new FbxScene(name != nullptr ? name : ""); }

// Deletes the scene itself, so the caller's pointer is dangling afterwards; the argument is
// ignored.
void FbxScene::Destroy(bool) { delete this; }

FbxNode* FbxScene::GetNode(int index) const
{
    // Index 0 is the root, so GetRootNode is null for a scene without nodes.
    return index >= 0 && index < GetNodeCount() ? m_nodes[static_cast<size_t>(index)].get() : nullptr;
}

FbxNode* FbxScene::FindNode(const char* name) const
{
    for (const auto& node : m_nodes)
        if (std::strcmp(node->GetName(), name) == 0) return node.get();
    return nullptr;
}

FbxSurfaceMaterial* FbxScene::GetMaterial(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? m_materials[static_cast<size_t>(index)].get() : nullptr;
}

FbxMesh* FbxScene::GetMesh(int index) const
{
    return index >= 0 && index < GetMeshCount() ? m_meshes[static_cast<size_t>(index)].get() : nullptr;
}

FbxAnimStack* FbxScene::GetAnimStack(int index) const
{
    return index >= 0 && index < GetAnimStackCount() ? m_stacks[static_cast<size_t>(index)].get() : nullptr;
}

void FbxScene::Adopt(std::unique_ptr<Assimp::Importer> importer, const aiScene* source)
{
    m_reader = std::move(importer);
    m_source = source;
    m_globalSettings.SetAxisSystem(ReadAxisSystem(source));

    // Nodes: root first, then depth first in child order.
    m_nodes.clear();
    struct Pending {
        const aiNode* node;
        FbxNode* parent;
    };
    std::vector<Pending> stack;
    // Children are pushed last to first so they pop in child order. For a root with children A and
    // B, the order is root 0, A 1, A's subtree, then B. Each node's index is the count of nodes
    // before it.
    if (source->mRootNode != nullptr) stack.push_back({source->mRootNode, nullptr});
    while (!stack.empty()) {
        const Pending next = stack.back();
        stack.pop_back();
        m_nodes.push_back(std::make_unique<FbxNode>(this, next.node, next.parent, GetNodeCount()));
        FbxNode* added = m_nodes.back().get();
        for (unsigned c = next.node->mNumChildren; c-- > 0;)
            if (next.node->mChildren[c] != nullptr) stack.push_back({next.node->mChildren[c], added});
    }

    m_materials.clear();
    m_materialsBySourceIndex.assign(source->mNumMaterials, nullptr);
    for (unsigned i = 0; i < source->mNumMaterials; ++i) {
        // A skipped material leaves null at its source index, so meshes using it get no material.
        if (source->mMaterials[i] == nullptr || IsReaderDefaultMaterial(source, i)) continue;
        m_materials.push_back(std::make_unique<FbxSurfaceMaterial>(source->mMaterials[i]));
        m_materialsBySourceIndex[i] = m_materials.back().get();
    }

    m_stacks.clear();
    for (unsigned i = 0; i < source->mNumAnimations; ++i)
        if (source->mAnimations[i] != nullptr) m_stacks.push_back(std::make_unique<FbxAnimStack>(this, source->mAnimations[i]));
    // The first stack becomes current; there is none when the file has no animations.
    m_currentStack = m_stacks.empty() ? nullptr : m_stacks.front().get();

    m_meshes.clear();
    // The first node, in scene order, that holds each mesh.
    std::vector<FbxNode*> owners(m_source->mNumMeshes, nullptr);
    for (const auto& node : m_nodes) {
        const aiNode* source = node->GetSource();
        for (unsigned k = 0; k < source->mNumMeshes; ++k) {
            const unsigned mesh = source->mMeshes[k];
            // Mesh indices past the reader's mesh count are ignored, and the first owner found
            // keeps the mesh.
            if (mesh < owners.size() && owners[mesh] == nullptr) owners[mesh] = node.get();
        }
    }
    for (unsigned i = 0; i < m_source->mNumMeshes; ++i) {
        const aiMesh* mesh = m_source->mMeshes[i];
        if (mesh == nullptr) continue;
        // A mesh no node references hangs under the root, and it is dropped when there is no root.
        FbxNode* node = owners[i] != nullptr ? owners[i] : GetRootNode();
        if (node == nullptr) continue;
        // A material index past the list gives the mesh no material.
        FbxSurfaceMaterial* material =
            mesh->mMaterialIndex < m_materialsBySourceIndex.size() ? m_materialsBySourceIndex[mesh->mMaterialIndex] : nullptr;
        m_meshes.push_back(std::make_unique<FbxMesh>(this, mesh, node, material));
    }
}
