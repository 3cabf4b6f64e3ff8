// Writing CPU values into upload-heap buffers: the constant buffers that the pipelines bind directly,
// and the meshes' vertex and index data.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <DirectXMath.h>

#include <cstddef>
#include <cstring>

// Maps the buffer, copies size bytes to its start and unmaps. A buffer that is absent or cannot be
// mapped is left as it is and the failure comes back (Map's own, or E_POINTER when there is no
// buffer or no mapped pointer), so a failed creation never turns into a crash.
inline HRESULT WriteUploadBuffer(ID3D12Resource* buffer, const void* bytes, size_t size)
{
    if (buffer == nullptr) return E_POINTER;
    void* mapped = nullptr;
    const HRESULT mappedResult = buffer->Map(0, nullptr, &mapped);
    if (FAILED(mappedResult)) return mappedResult;
    if (mapped == nullptr) return E_POINTER;
    std::memcpy(mapped, bytes, size);
    buffer->Unmap(0, nullptr);
    return S_OK;
}

// Matrices go to the GPU transposed (64 bytes), so that HLSL's default packing reads them as the
// row-vector matrices the CPU built.
inline HRESULT WriteTransposedMatrix(ID3D12Resource* buffer, DirectX::FXMMATRIX matrix)
{
    DirectX::XMFLOAT4X4 transposed;
    DirectX::XMStoreFloat4x4(&transposed, DirectX::XMMatrixTranspose(matrix));
    return WriteUploadBuffer(buffer, &transposed, sizeof(transposed));
}

inline HRESULT WriteTransposedMatrix(ID3D12Resource* buffer, const DirectX::XMFLOAT4X4& matrix)
{
    return WriteTransposedMatrix(buffer, DirectX::XMLoadFloat4x4(&matrix));
}
