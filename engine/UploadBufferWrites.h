// Writing CPU values into upload-heap buffers: the constant buffers that the pipelines bind directly,
// and the meshes' vertex and index data.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <DirectXMath.h>

#include <cstddef>
#include <cstring>

// Maps the buffer, copies size bytes to its start and unmaps. A buffer that is absent or cannot be
// mapped is left as it is and false comes back, so a failed creation never turns into a crash.
inline bool WriteUploadBuffer(ID3D12Resource* buffer, const void* bytes, size_t size)
{
    if (buffer == nullptr) return false;
    void* mapped = nullptr;
    if (FAILED(buffer->Map(0, nullptr, &mapped)) || mapped == nullptr) return false;
    std::memcpy(mapped, bytes, size);
    buffer->Unmap(0, nullptr);
    return true;
}

// Matrices go to the GPU transposed (64 bytes), so that HLSL's default packing reads them as the
// row-vector matrices the CPU built.
inline bool WriteTransposedMatrix(ID3D12Resource* buffer, DirectX::FXMMATRIX matrix)
{
    DirectX::XMFLOAT4X4 transposed;
    DirectX::XMStoreFloat4x4(&transposed, DirectX::XMMatrixTranspose(matrix));
    return WriteUploadBuffer(buffer, &transposed, sizeof(transposed));
}

inline bool WriteTransposedMatrix(ID3D12Resource* buffer, const DirectX::XMFLOAT4X4& matrix)
{
    return WriteTransposedMatrix(buffer, DirectX::XMLoadFloat4x4(&matrix));
}
