// A named ambient light: a colour on the CPU and in the constant buffer the lighting pipelines bind.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>
#include <DirectXMath.h>

struct AmbientLight {
    DirectX::XMFLOAT4 ambientColor{0.0f, 0.0f, 0.0f, 0.0f};  // r, g, b, 1
    // 16 bytes used: ambientColor.
    Microsoft::WRL::ComPtr<ID3D12Resource> ambientBuffer;
};
