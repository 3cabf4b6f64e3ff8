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

void Widen(DirectX::XMFLOAT3& low, DirectX::XMFLOAT3& high, const DirectX::XMFLOAT3& lowIn,
           const DirectX::XMFLOAT3& highIn)
{
    if (lowIn.x < low.x) low.x = lowIn.x;
    if (lowIn.y < low.y) low.y = lowIn.y;
    if (lowIn.z < low.z) low.z = lowIn.z;
    if (highIn.x > high.x) high.x = highIn.x;
    if (highIn.y > high.y) high.y = highIn.y;
    if (highIn.z > high.z) high.z = highIn.z;
}

// Positions of the polygon vertices and the mesh's bounds; false when a polygon vertex names no
// control point.
bool ReadPositions(FbxMesh* mesh, FBXMeshData& record)
{
    const int controlPointCount = mesh->GetControlPointsCount();
    const int* polygonVertices = mesh->GetPolygonVertices();
    record.boundsMin = {FLT_MAX, FLT_MAX, FLT_MAX};
    record.boundsMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t i = 0; i < record.vertices.size(); ++i) {
        const int point = polygonVertices[i];
        if (point < 0 || point >= controlPointCount) return false;
        const FbxVector4 p = mesh->GetControlPointAt(point);
        float* position = record.vertices[i].position;
        for (int axis = 0; axis < 3; ++axis) position[axis] = static_cast<float>(p.mData[axis]);
        const DirectX::XMFLOAT3 at{position[0], position[1], position[2]};
        Widen(record.boundsMin, record.boundsMax, at, at);
    }
    return true;
}

// Texture coordinates of the first UV set, v turned downwards.
void ReadTexcoords(FbxMesh* mesh, FBXMeshData& record)
{
    std::vector<std::string> uvSets;
    mesh->GetUVSetNames(uvSets);
    std::vector<FbxVector2> uvs;
    mesh->GetPolygonVertexUVs(uvSets.empty() ? nullptr : uvSets.front().c_str(), uvs);
    for (size_t j = 0; j < uvs.size() && j < record.vertices.size(); ++j) {
        record.vertices[j].texcoord[0] = static_cast<float>(uvs[j].mData[0]);
        record.vertices[j].texcoord[1] = static_cast<float>(1.0 - uvs[j].mData[1]);
    }
}

// Normals, and tangents derived from them.
void ReadNormals(FbxMesh* mesh, FBXMeshData& record)
{
    std::vector<FbxVector4> normals;
    mesh->GetPolygonVertexNormals(normals);
    for (size_t j = 0; j < normals.size() && j < record.vertices.size(); ++j) {
        StaticMeshVertex& v = record.vertices[j];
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
}

// Colours, alpha first; white without a colour layer. False for a layer that indexes into no
// colours, which is malformed.
bool ReadColors(FbxMesh* mesh, FBXMeshData& record)
{
    const FbxLayerElementVertexColor* colors =
        mesh->GetElementVertexColorCount() > 0 ? mesh->GetElementVertexColor(0) : nullptr;
    if (colors == nullptr) {
        for (StaticMeshVertex& v : record.vertices)
            for (float& c : v.color) c = 1.0f;
        return true;
    }
    if (colors->GetMappingMode() != FbxLayerElementVertexColor::eByPolygonVertex ||
        colors->GetReferenceMode() != FbxLayerElementVertexColor::eIndexToDirect)
        return true;
    if (colors->directArray == nullptr) return false;
    const std::vector<FbxColor>& direct = *colors->directArray;
    for (size_t i = 0; i < colors->indexArray.size() && i < record.vertices.size(); ++i) {
        const int index = colors->indexArray[i];
        if (index < 0 || static_cast<size_t>(index) >= direct.size()) continue;
        const FbxColor& c = direct[static_cast<size_t>(index)];
        float* out = record.vertices[i].color;
        out[0] = static_cast<float>(c.mAlpha);
        out[1] = static_cast<float>(c.mRed);
        out[2] = static_cast<float>(c.mGreen);
        out[3] = static_cast<float>(c.mBlue);
    }
    return true;
}

// Influences of each control point in cluster order; only the first eight of the first skin reach
// the vertices, the rest are dropped as they come. Every skin's bones register, so that the
// meshes after this one keep their numbering.
std::vector<std::array<Influence, kInfluences>> ReadSkinInfluences(FBXModelData* model, FbxMesh* mesh)
{
    const int controlPointCount = mesh->GetControlPointsCount();
    std::vector<std::array<Influence, kInfluences>> firstSkin(static_cast<size_t>(controlPointCount));
    std::vector<uint8_t> used(static_cast<size_t>(controlPointCount), 0);
    for (int s = 0; s < mesh->GetSkinCount(); ++s) {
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
    return firstSkin;
}

// The buffer's vertices when they carry bones: a skinned mesh's with their skin's influences, a
// mesh of a model with several meshes bound wholly to its node's bone. Empty for any other mesh,
// whose buffer holds its static vertices as they are.
std::vector<SkinnedMeshVertex> BuildSkinnedVertices(FBXModelData* model, FbxMesh* mesh, const FBXMeshData& record)
{
    std::vector<SkinnedMeshVertex> skinned;
    const size_t n = record.vertices.size();
    if (mesh->GetSkinCount() > 0) {
        const auto influences = ReadSkinInfluences(model, mesh);
        const int* polygonVertices = mesh->GetPolygonVertices();
        skinned.resize(n);
        for (size_t i = 0; i < n; ++i) {
            skinned[i].vertex = record.vertices[i];
            const auto& slots = influences[static_cast<size_t>(polygonVertices[i])];
            for (int slot = 0; slot < kInfluences; ++slot) {
                skinned[i].boneIndices[slot] = slots[static_cast<size_t>(slot)].bone;
                skinned[i].boneWeights[slot] = slots[static_cast<size_t>(slot)].weight;
            }
        }
    } else if (mesh->GetScene()->GetMeshCount() >= 2) {
        const uint32_t bone = static_cast<uint32_t>(GetBoneIndex(model, mesh->GetNode(0)));
        skinned.assign(n, SkinnedMeshVertex{});
        for (size_t i = 0; i < n; ++i) {
            skinned[i].vertex = record.vertices[i];
            skinned[i].boneIndices[0] = bone;
            skinned[i].boneWeights[0] = 1.0f;
        }
    }
    return skinned;
}

// Registers the mesh's index and vertex buffers under its key, or neither: the skinned vertices
// when there are any, else the record's static ones. A mesh without triangles has nothing to draw
// and gets no buffers.
HRESULT RegisterBuffers(MeshBufferManager& store, const std::wstring& key, const FBXMeshData& record,
                        const std::vector<SkinnedMeshVertex>& skinned)
{
    const uint32_t count = static_cast<uint32_t>(record.indices.size());
    if (count == 0) return S_OK;
    HRESULT result = store.AddIndexBuffer(key, record.indices.data(), count);
    if (SUCCEEDED(result)) {
        result = !skinned.empty()
                     ? store.AddVertexBuffer(key, skinned.data(), sizeof(SkinnedMeshVertex), count)
                     : store.AddVertexBuffer(key, record.vertices.data(), sizeof(StaticMeshVertex), count);
    }
    if (FAILED(result)) {
        store.RemoveVertexBuffer(key);
        store.RemoveIndexBuffer(key);
        return E_FAIL;
    }
    return S_OK;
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

    auto record = std::make_unique<FBXMeshData>();
    FbxNode* node = mesh->GetNode(0);
    record->mesh = mesh;
    record->nodeName = node->GetName();
    FbxTime time;
    time.SetFrame(0, 60.0);
    record->nodeInverseTransform = node->EvaluateGlobalTransform(time).Inverse();

    const size_t n = static_cast<size_t>(mesh->GetPolygonVertexCount());
    record->vertices.assign(n, StaticMeshVertex{});
    if (!ReadPositions(mesh, *record)) return E_FAIL;
    ReadTexcoords(mesh, *record);
    ReadNormals(mesh, *record);
    if (!ReadColors(mesh, *record)) return E_FAIL;
    // The index buffer counts the polygon vertices in order.
    record->indices.resize(n);
    for (size_t i = 0; i < n; ++i) record->indices[i] = static_cast<uint32_t>(i);
    record->vertexCount = static_cast<int32_t>(n);
    record->skinCount = mesh->GetSkinCount();
    if (const FbxSurfaceMaterial* material = mesh->GetMaterial()) {
        // Only a name that fits the material store's limit names a stored material.
        if (std::strlen(material->GetName()) <= kMaxNameBytes) record->materialName = WidenName(material->GetName());
    }

    const std::vector<SkinnedMeshVertex> skinned = BuildSkinnedVertices(model, mesh, *record);
    if (FAILED(RegisterBuffers(*g_application->meshBufferManager, key, *record, skinned))) return E_FAIL;

    // The record owns its buffers from here: dropping it removes them.
    record->meshKey = key;
    Widen(model->boundsMin, model->boundsMax, record->boundsMin, record->boundsMax);
    model->meshes.push_back(std::move(record));
    return S_OK;
}
