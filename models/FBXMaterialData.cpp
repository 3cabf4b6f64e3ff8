#include "models/FBXMaterialData.h"

#include "engine/Application.h"
#include "engine/TextureManager.h"
#include "engine/UploadBufferWrites.h"

// The colours and the mask are the CPU copy of the constant buffer and must lie as it does.
static_assert(offsetof(FBXMaterialData, diffuse) - offsetof(FBXMaterialData, ambient) == offsetof(MaterialConstants, diffuse));
static_assert(offsetof(FBXMaterialData, specular) - offsetof(FBXMaterialData, ambient) == offsetof(MaterialConstants, specular));
static_assert(offsetof(FBXMaterialData, textureMask) - offsetof(FBXMaterialData, ambient) ==
              offsetof(MaterialConstants, textureMask));

FBXMaterialData::FBXMaterialData()
{
    if (g_application != nullptr)
        g_application->CreateConstantBuffer(constantBuffer, &ambient, sizeof(MaterialConstants));
}

FBXMaterialData::~FBXMaterialData()
{
    if (ownsTextures && g_application != nullptr && g_application->textureManager) {
        TextureManager& store = *g_application->textureManager;
        for (const auto* list : {&diffuseTextures, &normalTextures, &specularTextures, &falloffTextures, &reflectionTextures})
            for (const std::wstring& key : *list) store.Release(key);
    }
}

void FBXMaterialData::WriteConstants()
{
    // A buffer that could not be created or mapped keeps nothing; the material is drawn with
    // whatever the pipeline finds.
    WriteUploadBuffer(constantBuffer.Get(), &ambient, sizeof(MaterialConstants));
}
