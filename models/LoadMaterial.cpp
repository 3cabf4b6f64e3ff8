/*
 * Reads each imported material's colours and textures into an FBXMaterialData stored in the
 * model's material map. LoadMaterial replaces any record stored under the same name and reads the
 * colours. It then passes each texture property to LoadTextures, which classifies the slot,
 * derives the file name and loads the texture into the application's texture store under a
 * model-prefixed key. Finally it writes the constant buffer. Limits on names are checked before
 * any formatting, so nothing is ever truncated.
 */
#include "models/LoadMaterial.h"

#include <cstring>
#include <cwchar>
#include <memory>

#include <fbxsdk.h>

#include "engine/Application.h"
#include "engine/TextureManager.h"
#include "models/FBXModelData.h"
#include "models/LoadMesh.h"

namespace {

struct SlotName {
    const char* source;
    int kind;
};

// This table maps binding-table source names to texture kinds, and only exact matches are
// recognised.
constexpr SlotName kSlots[] = {
    {"Maya|DiffuseTexture", static_cast<int>(TextureKind::Diffuse)},
    {"Maya|NormalTexture", static_cast<int>(TextureKind::Normal)},
    {"Maya|SpecularTexture", static_cast<int>(TextureKind::Specular)},
    {"Maya|FalloffTexture", static_cast<int>(TextureKind::Falloff)},
    {"Maya|ReflectionMapTexture", static_cast<int>(TextureKind::Reflection)},
};

// This capacity covers the longest path. "Resources/textures/" is 19 characters, the separating
// "/" is 1, and the names take at most 107, which makes 127 plus the terminator. The key needs at
// most 108 plus the terminator.
constexpr size_t kFormatCapacity = 128;   // wide characters, terminator included

DirectX::XMFLOAT4 ReadColor(const FbxSurfaceMaterial* material, const char* colorName, const char* factorName)
{
    const FbxProperty color = material->FindProperty(colorName);
    const FbxProperty factor = material->FindProperty(factorName);
    // A missing colour or factor falls back to white or 1, the same as the record's defaults.
    const FbxDouble3 rgb = color.IsValid() ? color.GetDouble3() : FbxDouble3{{1.0, 1.0, 1.0}};
    const double w = factor.IsValid() ? factor.GetDouble() : 1.0;
    return {static_cast<float>(rgb.mData[0]), static_cast<float>(rgb.mData[1]), static_cast<float>(rgb.mData[2]),
            static_cast<float>(w)};
}

std::vector<std::wstring>* ListOf(FBXMaterialData& record, int kind)
{
    switch (kind) {
    case static_cast<int>(TextureKind::Diffuse): return &record.diffuseTextures;
    case static_cast<int>(TextureKind::Normal): return &record.normalTextures;
    case static_cast<int>(TextureKind::Specular): return &record.specularTextures;
    case static_cast<int>(TextureKind::Falloff): return &record.falloffTextures;
    case static_cast<int>(TextureKind::Reflection): return &record.reflectionTextures;
    // An Other texture still sets its bit in the mask, but its key goes into no list.
    default: return nullptr;
    }
}

}  // namespace

int ClassifyTextureSlot(const FbxBindingTableEntry& entry)
{
    for (const SlotName& slot : kSlots)
        if (std::strcmp(entry.GetSource(), slot.source) == 0) return slot.kind;
    return static_cast<int>(TextureKind::Other);
}

std::string TextureFileName(const char* relativeFileName)
{
    // A null name becomes empty, and LoadTextures refuses an empty name.
    std::string name(relativeFileName != nullptr ? relativeFileName : "");
    for (char& c : name)
        if (c == '\\') c = '/';
    // For example, "maps\\body.psd" first becomes "maps/body.psd", then "body.psd", then
    // "body.tga" below.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The search is case-sensitive and finds the last ".psd" anywhere in the name, not only at its
    // end.
    const size_t psd = name.rfind(".psd");
    if (psd != std::string::npos) name.replace(psd, 4, ".tga");
    return name;
}

HRESULT LoadTextures(FBXModelData* model, const std::wstring& materialName, const std::wstring& modelName, int kind,
                     const FbxProperty& property)
{
    // Only the first file texture of the property is read. A property with none is not an error.
    if (property.GetFileTextureCount() < 1) return S_OK;
    const auto found = model->materials.find(materialName);
    // The material record must already be stored, since LoadMaterial creates it before it calls
    // this function.
    if (found == model->materials.end() || !found->second) return E_FAIL;
    FBXMaterialData& record = *found->second;

    const std::string fileName = TextureFileName(property.GetFileTextureRelativeName(0));
    // Names beyond the buffers the engine formats them into are refused, never cut.
    if (fileName.empty() || fileName.size() > kMaxNameBytes || modelName.size() + fileName.size() > kMaxTexturePathNames)
        return E_FAIL;
    const std::wstring wideFile = WidenName(fileName.c_str());

    wchar_t path[kFormatCapacity];
    wchar_t key[kFormatCapacity];
    if (std::swprintf(path, kFormatCapacity, L"Resources/textures/%ls/%ls", modelName.c_str(), wideFile.c_str()) < 0 ||
        std::swprintf(key, kFormatCapacity, L"%ls_%ls", modelName.c_str(), wideFile.c_str()) < 0)
        return E_FAIL;

    if (g_application == nullptr || !g_application->textureManager) return E_FAIL;
    // The key goes into a list only after a successful load.
    const HRESULT result = g_application->textureManager->LoadTexture(g_application->device.Get(), key, path);
    if (FAILED(result)) return result;

    if (std::vector<std::wstring>* list = ListOf(record, kind)) list->push_back(key);
    // The kind's bit goes into the mask that WriteConstants sends to the shader.
    record.textureMask |= static_cast<uint32_t>(kind);
    return result;
}

HRESULT LoadMaterial(FBXModelData* model, const std::wstring& modelName, const FbxSurfaceMaterial* material)
{
    if (material == nullptr) return S_OK;
    // A material without this implementation yields textures only from its diffuse colour
    // property. With it, every root binding-table entry is tried.
    const FbxImplementation* implementation = material->GetImplementation("ImplementationCGFX");
    // This length check matches the one LoadMesh applies to mesh material names, so both sides
    // agree on which names are stored.
    if (std::strlen(material->GetName()) > kMaxNameBytes) return S_OK;
    const std::wstring name = WidenName(material->GetName());

    // A record already stored under the name goes first, releasing its textures, so that the
    // new one's textures are its own.
    model->materials.erase(name);
    FBXMaterialData& record = *(model->materials[name] = std::make_unique<FBXMaterialData>());

    // Other material types keep the white defaults.
    if (material->IsLambert()) {
        record.ambient = ReadColor(material, "AmbientColor", "AmbientFactor");
        record.diffuse = ReadColor(material, "DiffuseColor", "DiffuseFactor");
        record.specular = ReadColor(material, "SpecularColor", "SpecularFactor");
    }

    if (implementation == nullptr) {
        LoadTextures(model, name, modelName, static_cast<int>(TextureKind::Diffuse), material->FindProperty("DiffuseColor"));
    } else {
        // The results are ignored, so a texture that fails to load simply leaves its kind out of
        // the lists and the mask.
        for (const FbxBindingTableEntry& entry : implementation->rootTable)
            LoadTextures(model, name, modelName, ClassifyTextureSlot(entry),
                         material->FindPropertyHierarchical(entry.GetSource()));
    }

    // This write comes after every texture, so the constant buffer carries the final mask.
    record.WriteConstants();
    return S_OK;
}
