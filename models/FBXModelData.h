// A model or an animation record read from one FBX file. A model record uses every field; an
// animation record only the scene, its animation span and its node names.
#pragma once

#include <DirectXMath.h>
#include <fbxsdk.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "models/FBXMaterialData.h"
#include "models/FBXMeshData.h"

class FbxAnimStack;
class FbxScene;

struct FBXModelData {
    FBXModelData() = default;
    FBXModelData(const FBXModelData&) = delete;
    FBXModelData& operator=(const FBXModelData&) = delete;
    // Destroys the scene, then the meshes (which remove their buffers), then the materials
    // (which release their textures).
    ~FBXModelData();

    FbxScene* scene = nullptr;          // owned; set only when an import succeeds
    int32_t frameCount = 0;             // whole 1/60 s frames in the animation span
    double startTime = 0.0;             // seconds
    double stopTime = 0.0;
    double frameTime = 0.0;             // 1/60 with an animation stack, else 0
    FbxAnimStack* animStack = nullptr;  // belongs to the scene
    int32_t boneCount = 0;
    int32_t boneConstantBufferIndex = 0;
    std::vector<const char*> boneNames;               // owned by the scene
    std::vector<FbxAMatrix> inverseBindMatrices;      // parallel to boneNames
    std::vector<const char*> nodeNames;               // scene node order, owned by the scene
    std::vector<std::unique_ptr<FBXMeshData>> meshes;
    std::unordered_map<std::wstring, std::unique_ptr<FBXMaterialData>> materials;
    DirectX::XMFLOAT3 boundsMin{0.0f, 0.0f, 0.0f};
    DirectX::XMFLOAT3 boundsMax{0.0f, 0.0f, 0.0f};
};
