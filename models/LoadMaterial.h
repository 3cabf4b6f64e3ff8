// Materials of an imported model: one FBXMaterialData per material, its colours, its textures
// loaded into the texture store under "<model>_<file>" from "Resources/textures/<model>/<file>".
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

struct FBXModelData;
class FbxProperty;
class FbxSurfaceMaterial;
struct FbxBindingTableEntry;

// Longest material or texture file name, in bytes (64-character buffers with the terminator).
inline constexpr size_t kMaxNameBytes = 63;
// Longest model name plus texture file name (the path "Resources/textures/%ls/%ls" in 128).
inline constexpr size_t kMaxTexturePathNames = 107;

// Builds and stores the record of one material; S_OK in every case. A material whose name is
// longer than kMaxNameBytes is not stored (its meshes then have no material).
HRESULT LoadMaterial(FBXModelData* model, const std::wstring& modelName, const FbxSurfaceMaterial* material);

// Loads the first file texture of the property for the material stored under materialName and
// records it by kind; S_OK when the property has no file texture, else the texture store's result
// (E_FAIL for a file name beyond the limits).
HRESULT LoadTextures(FBXModelData* model, const std::wstring& materialName, const std::wstring& modelName, int kind,
                     const FbxProperty& property);

// The TextureKind of a binding-table entry's source name; 128 for any unknown name.
int ClassifyTextureSlot(const FbxBindingTableEntry& entry);

// The texture file name the engine uses for a file name stored in a model: separators made '/',
// only the last part kept, its last ".psd" made ".tga".
std::string TextureFileName(const char* relativeFileName);
