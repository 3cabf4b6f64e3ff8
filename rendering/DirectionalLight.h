// A named directional light: colour and direction for shading, and the light view the shadow map is
// drawn with, each kept on the CPU and in upload-heap constant buffers.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>
#include <DirectXMath.h>

struct DirectionalLight {
    // Places the light's eye on the line through target against the light's direction, 20 times as
    // far from the target as eye is, looking at the target with up (0, 1, 0). The record keeps the
    // view as built; lightViewBuffer receives its transpose.
    void UpdateShadowView(const DirectX::XMFLOAT3& eye, const DirectX::XMFLOAT3& target);

    DirectX::XMFLOAT4X4A lightView{};  // zero until the first UpdateShadowView
    Microsoft::WRL::ComPtr<ID3D12Resource> lightViewBuffer;  // 64 bytes: transposed lightView
    DirectX::XMFLOAT4 lightColor{0.0f, 0.0f, 0.0f, 0.0f};      // r, g, b, 0
    DirectX::XMFLOAT4 lightDirection{0.0f, 0.0f, 0.0f, 0.0f};  // x, y, z, 0; the way the light travels
    Microsoft::WRL::ComPtr<ID3D12Resource> lightBuffer;      // 32 bytes: lightColor, lightDirection
};
