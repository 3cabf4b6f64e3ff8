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

FbxProperty::FbxProperty(const aiMaterial* material, std::string name) : m_material(material)
{
    if (material == nullptr) return;
    for (const ColorKey& color : kColors) {
        if (name != color.property) continue;
        aiColor3D value;
        if (color.key != nullptr && material->Get(color.key, 0, 0, value) == AI_SUCCESS) {
            m_valid = true;
            m_value3 = {{value.r, value.g, value.b}};
        }
        m_textureType = color.textures;
        m_fileCount = material->GetTextureCount(color.textures);
        if (m_fileCount > 0) m_valid = true;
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

const char* FbxProperty::GetFileTextureRelativeName(int index) const
{
    aiString path;
    const bool found = index >= 0 && static_cast<unsigned>(index) < m_fileCount &&
                       m_material->GetTexture(static_cast<aiTextureType>(m_textureType), static_cast<unsigned>(index),
                                              &path) == AI_SUCCESS;
    m_file = found ? path.C_Str() : "";
    return m_file.c_str();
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

unsigned FbxSurfaceMaterial::GetPropertyCount() const { return m_source->mNumProperties; }

unsigned FbxSurfaceMaterial::GetFileTextureLinkCount() const
{
    unsigned links = 0;
    for (int type = aiTextureType_NONE; type <= AI_TEXTURE_TYPE_MAX; ++type)
        links += m_source->GetTextureCount(static_cast<aiTextureType>(type));
    return links;
}
