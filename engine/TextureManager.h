// Named textures: loaded from PNG or TGA files, or render textures that a pipeline draws into.
// Loads create the texture and its staging buffer; UploadPending records every pending copy at once.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>
#include <DirectXTex.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct TextureEntry {
    Microsoft::WRL::ComPtr<ID3D12Resource> texture;
    Microsoft::WRL::ComPtr<ID3D12Resource> uploadBuffer;
    bool uploadPending = false;
    std::unique_ptr<uint8_t[]> decodedData;
    D3D12_SUBRESOURCE_DATA subresource{};
    DirectX::TexMetadata metadata{};
    DirectX::ScratchImage image;
    float width = 0.0f;
    float height = 0.0f;
    DXGI_FORMAT format = DXGI_FORMAT_B8G8R8A8_UNORM;
    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> rtvHeap;
    D3D12_CPU_DESCRIPTOR_HANDLE rtvHandle{};

    void ReleaseResources();
};

// Fills the entry from a PNG or TGA file. A file that cannot be loaded is said once on the
// debugger output ("cannot load texture <path>: <reason>").
HRESULT LoadTextureFromFile(ID3D12Device* device, TextureEntry* entry, const wchar_t* path);

class TextureManager {
public:
    ~TextureManager();

    // Loads a file under a name unless the name already holds a texture. A failed load leaves
    // nothing behind, so a later load of the name tries again.
    HRESULT LoadTexture(ID3D12Device* device, std::wstring name, const wchar_t* path);
    HRESULT CreateRenderTexture(ID3D12Device* device, std::wstring name, uint32_t width, uint32_t height);
    void UploadPending(ID3D12GraphicsCommandList* list, ID3D12CommandQueue* queue);
    void Release(std::wstring name);
    void ReleaseAll();
    // Writes the named texture's view into slot index of the heap; a name with no texture gets a
    // null view, which samples as zero.
    void CreateShaderResourceView(ID3D12Device* device, ID3D12DescriptorHeap* heap, uint32_t index, std::wstring name);
    TextureEntry* Get(std::wstring name);

    std::unordered_map<std::wstring, std::unique_ptr<TextureEntry>> textures;
};
