// One extracted mesh of a model: its buffers' key in the mesh buffer store, its material's name,
// the CPU copy of its vertices and indices, and its bounds.
#pragma once

#include <DirectXMath.h>
#include <fbxsdk.h>

#include <cstdint>
#include <string>
#include <vector>

#include "models/MeshVertex.h"

class FbxMesh;

struct FBXMeshData {
    FBXMeshData() = default;
    FBXMeshData(const FBXMeshData&) = delete;
    FBXMeshData& operator=(const FBXMeshData&) = delete;
    // Removes the vertex and index buffers of meshKey from the application's mesh buffer store.
    ~FBXMeshData();

    FbxMesh* mesh = nullptr;                 // belongs to the model's scene
    const char* nodeName = nullptr;          // the mesh's first node's name, owned by the scene
    FbxAMatrix nodeInverseTransform;         // that node's global transform at time 0, inverted
    int32_t skinCount = 0;
    std::wstring materialName;               // key into FBXModelData::materials; empty without one
    std::wstring meshKey;
    int32_t vertexCount = 0;
    std::vector<StaticMeshVertex> vertices;  // always the 60-byte form
    std::vector<uint32_t> indices;
    DirectX::XMFLOAT3 boundsMin{0.0f, 0.0f, 0.0f};
    DirectX::XMFLOAT3 boundsMax{0.0f, 0.0f, 0.0f};
};
