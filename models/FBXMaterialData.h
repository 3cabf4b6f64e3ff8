// One material of a model: its colours with their factors, the constant buffer that carries them
// with the mask of texture kinds present, and the keys of its textures in the texture store.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>
#include <DirectXMath.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Bit values; a material may hold several kinds.
enum class TextureKind : uint32_t {
    Diffuse = 1,
    Normal = 2,
    Specular = 4,
    Falloff = 8,
    Reflection = 16,
    Other = 128,
};

// The constant-buffer layout of a material (52 bytes used).
struct MaterialConstants {
    DirectX::XMFLOAT4 ambient;    // r, g, b, factor
    DirectX::XMFLOAT4 diffuse;
    DirectX::XMFLOAT4 specular;
    uint32_t textureMask;
};
static_assert(sizeof(MaterialConstants) == 52);

class FBXMaterialData {
public:
    // Creates the constant buffer from the defaults; its creation result is not examined.
    FBXMaterialData();
    // Releases the textures of every list when ownsTextures is set, then the constant buffer.
    ~FBXMaterialData();
    FBXMaterialData(const FBXMaterialData&) = delete;
    FBXMaterialData& operator=(const FBXMaterialData&) = delete;

    // Copies ambient, diffuse, specular and textureMask to the start of the constant buffer.
    void WriteConstants();

    bool ownsTextures = true;
    Microsoft::WRL::ComPtr<ID3D12Resource> constantBuffer;
    DirectX::XMFLOAT4 ambient{1.0f, 1.0f, 1.0f, 1.0f};
    DirectX::XMFLOAT4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    DirectX::XMFLOAT4 specular{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t textureMask = 0;
    std::vector<std::wstring> diffuseTextures;
    std::vector<std::wstring> normalTextures;
    std::vector<std::wstring> specularTextures;
    std::vector<std::wstring> falloffTextures;
    std::vector<std::wstring> reflectionTextures;
};
