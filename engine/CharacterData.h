// What is drawn for one object: its placement, its per-object constant buffers, the pipeline that
// draws it and the name of the camera it is drawn with.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>
#include <DirectXMath.h>

#include <cstdint>
#include <string>
#include <vector>

class RenderPipeline;

class CharacterData {
public:
    CharacterData() = default;
    // Subclasses (models, sprites) are deleted through this type. Releases every buffer.
    virtual ~CharacterData() = default;

    CharacterData(const CharacterData&) = delete;
    CharacterData& operator=(const CharacterData&) = delete;

    // Creates an upload buffer of at least size bytes (initial contents copied from data when
    // given) at index constantBufferCount and counts it, also when creation fails: the index then
    // stays empty and the next buffer takes the following one.
    HRESULT AddConstantBuffer(uint32_t size, const void* data);
    // The pipeline registered under name in the main pass; none when it is not registered there.
    void SetPipeline(const std::wstring& name);
    // The world matrix Scale x RotZ x RotX x RotY x Translate (row vectors), rebuilt together with
    // inverseWorld only when dirty is set.
    DirectX::XMFLOAT4X4* GetWorldMatrix();
    void SetCameraName(const std::wstring& name);
    // Buffer index when it is counted and was created; null otherwise (readers treat it as absent).
    ID3D12Resource* GetConstantBuffer(uint32_t index) const;

    DirectX::XMFLOAT3 position{0.0f, 0.0f, 0.0f};
    DirectX::XMFLOAT3 rotation{0.0f, 0.0f, 0.0f};  // degrees about X, Y and Z
    DirectX::XMFLOAT3 scale{1.0f, 1.0f, 1.0f};
    DirectX::XMFLOAT4X4 world{};
    DirectX::XMFLOAT4X4 inverseWorld{};
    bool dirty = true;  // set by every writer of position, rotation or scale
    std::vector<Microsoft::WRL::ComPtr<ID3D12Resource>> constantBuffers;
    RenderPipeline* pipeline = nullptr;
    uint32_t constantBufferCount = 0;
    std::wstring cameraName = L"MainCamera";
};
