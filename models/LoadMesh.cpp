#include "models/LoadMesh.h"

#include <array>
#include <cfloat>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include <fbxsdk.h>

#include "engine/Application.h"
#include "engine/MeshBufferManager.h"
#include "models/FBXModelData.h"
#include "models/LoadMaterial.h"

namespace {

constexpr int kInfluences = 8;

// A zero influence is an empty slot: bone 0, weight 0.
struct Influence {
    uint32_t bone;
    float weight;
};

// Removes what a failed extraction registered under its key.
void RemoveBuffers(const std::wstring& key)
{
    if (g_application == nullptr || !g_application->meshBufferManager) return;
    g_application->meshBufferManager->RemoveVertexBuffer(key);
    g_application->meshBufferManager->RemoveIndexBuffer(key);
}

}  // namespace

std::wstring WidenName(const char* name)
{
    std::wstring wide;
    if (name == nullptr) return wide;
    for (const char* c = name; *c != '\0'; ++c) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*c)));
    return wide;
}

int GetBoneIndex(FBXModelData* model, FbxNode* node)
{
    const char* name = node->GetName();
    for (size_t i = 0; i < model->boneNames.size(); ++i)
        if (std::strcmp(model->boneNames[i], name) == 0) return static_cast<int>(i);
    model->boneNames.push_back(name);
    model->inverseBindMatrices.push_back(node->EvaluateGlobalTransform(FbxTime::Infinite()).Inverse());
    return static_cast<int>(model->boneNames.size() - 1);
}

HRESULT LoadMesh(FBXModelData* model, const std::wstring& key, FbxMesh* mesh)
{
    if (g_application == nullptr || !g_application->meshBufferManager || mesh == nullptr) return E_FAIL;
    MeshBufferManager& store = *g_application->meshBufferManager;

    auto record = std::make_unique<FBXMeshData>();
    FbxNode* node = mesh->GetNode(0);
    record->mesh = mesh;
    record->nodeName = node->GetName();

    FbxTime time;
    time.SetFrame(0, 60.0);
    record->nodeInverseTransform = node->EvaluateGlobalTransform(time).Inverse();

    const int polygonVertexCount = mesh->GetPolygonVertexCount();
    const int controlPointCount = mesh->GetControlPointsCount();
    const int* polygonVertices = mesh->GetPolygonVertices();
    const size_t n = static_cast<size_t>(polygonVertexCount);
    record->vertices.assign(n, StaticMeshVertex{});

    // Positions and the mesh's bounds: every vertex is tested against both ends.
    record->boundsMin = {FLT_MAX, FLT_MAX, FLT_MAX};
    record->boundsMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t i = 0; i < n; ++i) {
        const int point = polygonVertices[i];
        if (point < 0 || point >= controlPointCount) return E_FAIL;
        const FbxVector4 p = mesh->GetControlPointAt(point);
        float* position = record->vertices[i].position;
        for (int axis = 0; axis < 3; ++axis) position[axis] = static_cast<float>(p.mData[axis]);
        DirectX::XMFLOAT3& low = record->boundsMin;
        DirectX::XMFLOAT3& high = record->boundsMax;
        if (position[0] < low.x) low.x = position[0];
        if (position[1] < low.y) low.y = position[1];
        if (position[2] < low.z) low.z = position[2];
        if (position[0] > high.x) high.x = position[0];
        if (position[1] > high.y) high.y = position[1];
        if (position[2] > high.z) high.z = position[2];
    }
    if (record->boundsMax.x > model->boundsMax.x) model->boundsMax.x = record->boundsMax.x;
    if (record->boundsMax.y > model->boundsMax.y) model->boundsMax.y = record->boundsMax.y;
    if (record->boundsMax.z > model->boundsMax.z) model->boundsMax.z = record->boundsMax.z;
    if (record->boundsMin.x < model->boundsMin.x) model->boundsMin.x = record->boundsMin.x;
    if (record->boundsMin.y < model->boundsMin.y) model->boundsMin.y = record->boundsMin.y;
    if (record->boundsMin.z < model->boundsMin.z) model->boundsMin.z = record->boundsMin.z;

    // Texture coordinates of the first UV set, v turned downwards.
    std::vector<std::string> uvSets;
    mesh->GetUVSetNames(uvSets);
    std::vector<FbxVector2> uvs;
    mesh->GetPolygonVertexUVs(uvSets.empty() ? nullptr : uvSets.front().c_str(), uvs);
    for (size_t j = 0; j < uvs.size() && j < n; ++j) {
        record->vertices[j].texcoord[0] = static_cast<float>(uvs[j].mData[0]);
        record->vertices[j].texcoord[1] = static_cast<float>(1.0 - uvs[j].mData[1]);
    }

    // The index buffer counts the polygon vertices in order.
    record->indices.resize(n);
    for (size_t i = 0; i < n; ++i) record->indices[i] = static_cast<uint32_t>(i);
    // A mesh left without triangles has nothing to draw and gets no buffers.
    const bool drawable = n > 0;
    HRESULT result = drawable ? store.AddIndexBuffer(key, record->indices.data(), static_cast<uint32_t>(n)) : S_OK;
    if (FAILED(result)) {
        RemoveBuffers(key);
        return E_FAIL;
    }

    // Normals, and tangents derived from them.
    std::vector<FbxVector4> normals;
    mesh->GetPolygonVertexNormals(normals);
    for (size_t j = 0; j < normals.size() && j < n; ++j) {
        StaticMeshVertex& v = record->vertices[j];
        v.normal[0] = static_cast<float>(normals[j].mData[0]);
        v.normal[1] = static_cast<float>(normals[j].mData[1]);
        v.normal[2] = static_cast<float>(normals[j].mData[2]);
        if (v.normal[1] < 0.99f) {
            v.tangent[0] = -v.normal[2];
            v.tangent[1] = 0.0f;
            v.tangent[2] = v.normal[0];
        } else {
            v.tangent[0] = 1.0f;
            v.tangent[1] = 0.0f;
            v.tangent[2] = 0.0f;
        }
    }

    // Colours, alpha first.
    const FbxLayerElementVertexColor* colors =
        mesh->GetElementVertexColorCount() > 0 ? mesh->GetElementVertexColor(0) : nullptr;
    if (colors == nullptr) {
        for (StaticMeshVertex& v : record->vertices)
            for (float& c : v.color) c = 1.0f;
    } else if (colors->GetMappingMode() == FbxLayerElementVertexColor::eByPolygonVertex &&
               colors->GetReferenceMode() == FbxLayerElementVertexColor::eIndexToDirect) {
        // A layer that indexes into no colours is malformed: the mesh is refused.
        if (colors->directArray == nullptr) {
            RemoveBuffers(key);
            return E_FAIL;
        }
        const std::vector<FbxColor>& direct = *colors->directArray;
        for (size_t i = 0; i < colors->indexArray.size() && i < n; ++i) {
            const int index = colors->indexArray[i];
            if (index < 0 || static_cast<size_t>(index) >= direct.size()) continue;
            const FbxColor& c = direct[static_cast<size_t>(index)];
            float* out = record->vertices[i].color;
            out[0] = static_cast<float>(c.mAlpha);
            out[1] = static_cast<float>(c.mRed);
            out[2] = static_cast<float>(c.mGreen);
            out[3] = static_cast<float>(c.mBlue);
        }
    }

    record->meshKey = key;

    if (const FbxSurfaceMaterial* material = mesh->GetMaterial()) {
        // Only a name that fits the material store's limit names a stored material.
        if (std::strlen(material->GetName()) <= kMaxNameBytes) record->materialName = WidenName(material->GetName());
    }

    record->vertexCount = polygonVertexCount;

    // From here on a failure must also take the index buffer and the key back.
    const auto failed = [&]() {
        RemoveBuffers(key);
        record->meshKey.clear();
        return E_FAIL;
    };

    // A mesh without triangles registers its bones all the same, so that the meshes after it keep
    // their numbering; it only gets no vertex buffer.
    const int skinCount = mesh->GetSkinCount();
    FbxScene* scene = mesh->GetScene();
    if (skinCount > 0) {
        record->skinCount = skinCount;
        // Influences of each control point in cluster order; only the first eight of the first
        // skin reach the vertices, the rest are dropped as they come. Empty slots are (0, 0).
        std::vector<std::array<Influence, kInfluences>> firstSkin(static_cast<size_t>(controlPointCount));
        std::vector<uint8_t> used(static_cast<size_t>(controlPointCount), 0);
        for (int s = 0; s < skinCount; ++s) {
            const FbxSkin* skin = mesh->GetSkin(s);
            for (int c = 0; c < skin->GetClusterCount(); ++c) {
                const FbxCluster* cluster = skin->GetCluster(c);
                const uint32_t bone = static_cast<uint32_t>(GetBoneIndex(model, cluster->GetLink()));
                if (s != 0) continue;   // later skins register their bones only
                const int* points = cluster->GetControlPointIndices();
                const double* weights = cluster->GetControlPointWeights();
                for (int k = 0; k < cluster->GetControlPointIndicesCount(); ++k) {
                    if (points[k] < 0 || points[k] >= controlPointCount) continue;
                    const size_t point = static_cast<size_t>(points[k]);
                    if (used[point] == kInfluences) continue;
                    firstSkin[point][used[point]++] = {bone, static_cast<float>(weights[k])};
                }
            }
        }
        std::vector<SkinnedMeshVertex> skinned(n);
        for (size_t i = 0; i < n; ++i) {
            skinned[i].vertex = record->vertices[i];
            const auto& influences = firstSkin[static_cast<size_t>(polygonVertices[i])];
            for (int slot = 0; slot < kInfluences; ++slot) {
                skinned[i].boneIndices[slot] = influences[static_cast<size_t>(slot)].bone;
                skinned[i].boneWeights[slot] = influences[static_cast<size_t>(slot)].weight;
            }
        }
        if (drawable)
            result = store.AddVertexBuffer(key, skinned.data(), sizeof(SkinnedMeshVertex), static_cast<uint32_t>(n));
    } else if (scene->GetMeshCount() >= 2) {
        const uint32_t bone = static_cast<uint32_t>(GetBoneIndex(model, node));
        std::vector<SkinnedMeshVertex> rigid(n);
        for (size_t i = 0; i < n; ++i) {
            rigid[i] = SkinnedMeshVertex{};
            rigid[i].vertex = record->vertices[i];
            rigid[i].boneIndices[0] = bone;
            rigid[i].boneWeights[0] = 1.0f;
        }
        if (drawable)
            result = store.AddVertexBuffer(key, rigid.data(), sizeof(SkinnedMeshVertex), static_cast<uint32_t>(n));
    } else if (drawable) {
        result = store.AddVertexBuffer(key, record->vertices.data(), sizeof(StaticMeshVertex), static_cast<uint32_t>(n));
    }
    if (FAILED(result)) return failed();

    model->meshes.push_back(std::move(record));
    return S_OK;
}
