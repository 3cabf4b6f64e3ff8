#include "fbx/FbxSurfaceMaterial.h"

#include <assimp/material.h>

#include <cstring>

namespace {

// The reader keeps a material's colours under its own keys. The ambient and diffuse colours it
// gives are already multiplied by their factors, so those factors read as absent (1.0) and the
// product stands in the colour; the specular factor is kept apart as the shininess strength.
struct ColorKey {
    const char* property;
    const char* key;
    aiTextureType textures;
};

constexpr ColorKey kColors[] = {
    {"AmbientColor", "$clr.ambient", aiTextureType_AMBIENT},
    {"DiffuseColor", "$clr.diffuse", aiTextureType_DIFFUSE},
    {"SpecularColor", "$clr.specular", aiTextureType_SPECULAR},
    {"EmissiveColor", "$clr.emissive", aiTextureType_EMISSIVE},
    {"NormalMap", nullptr, aiTextureType_NORMALS},
    {"Bump", nullptr, aiTextureType_HEIGHT},
    {"ReflectionColor", "$clr.reflective", aiTextureType_REFLECTION},
};

}  // namespace

FbxProperty::FbxProperty(const aiMaterial* material, std::string name)
{
    if (material == nullptr) return;
    for (const ColorKey& color : kColors) {
        if (name != color.property) continue;
        aiColor3D value;
        if (color.key != nullptr && material->Get(color.key, 0, 0, value) == AI_SUCCESS) {
            m_valid = true;
            m_value3 = {{value.r, value.g, value.b}};
        }
        const unsigned count = material->GetTextureCount(color.textures);
        for (unsigned i = 0; i < count; ++i) {
            aiString path;
            if (material->GetTexture(color.textures, i, &path) == AI_SUCCESS) m_files.emplace_back(path.C_Str());
        }
        if (count > 0) m_valid = true;
        return;
    }
    if (name == "SpecularFactor") {
        float value = 0.0f;
        if (material->Get(AI_MATKEY_SHININESS_STRENGTH, value) == AI_SUCCESS) {
            m_valid = true;
            m_value = value;
        }
    }
}

FbxSurfaceMaterial::FbxSurfaceMaterial(const aiMaterial* source) : m_source(source)
{
    aiString name;
    if (source->Get(AI_MATKEY_NAME, name) == AI_SUCCESS) m_name = name.C_Str();
    // The reader names no class other than Lambert and Phong; it records the Phong model only,
    // and takes an unknown model for Lambert, so every material counts as one of the family.
    m_lambert = true;
}

FbxProperty FbxSurfaceMaterial::FindProperty(const char* name) const { return FbxProperty(m_source, name); }

FbxProperty FbxSurfaceMaterial::FindPropertyHierarchical(const char* name) const
{
    // Only the last level names a property of the material itself.
    const char* last = std::strrchr(name, '|');
    return FbxProperty(m_source, last != nullptr ? last + 1 : name);
}

const FbxImplementation* FbxSurfaceMaterial::GetImplementation(const char*) const
{
    // The reader does not read shader implementations: every material is a plain one.
    return nullptr;
}
