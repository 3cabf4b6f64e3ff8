// Extracts one mesh of an imported scene into vertex and index buffers in the mesh buffer store
// and an FBXMeshData record appended to the model; widens the model's bounds and registers the
// bones that the mesh uses.
#pragma once

#include <windows.h>

#include <string>

struct FBXModelData;
class FbxMesh;
class FbxNode;

// S_OK, or E_FAIL when the mesh's data is malformed or its buffers cannot be created; then none
// of its buffers stays in the store and no record of it in the model (bones it named may stay:
// the failed model is discarded whole).
HRESULT LoadMesh(FBXModelData* model, const std::wstring& key, FbxMesh* mesh);

// The node's bone index in the model, adding it as a new bone when no bone has its name.
int GetBoneIndex(FBXModelData* model, FbxNode* node);

// The byte-for-byte widening by which material names become keys.
std::wstring WidenName(const char* name);
