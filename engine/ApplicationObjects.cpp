// The application's live-object list operations, its constant-buffer factory and the play
// camera's matrices.
#include "engine/Application.h"

#include <d3dx12.h>
#include <DirectXMath.h>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/UploadBufferWrites.h"

using namespace DirectX;

void Application::AddGameObject(GameObject* object)
{
    if (object == nullptr) return;
    gameObjects.push_back(object);
    object->Initialize();
}

void Application::RemoveGameObject(GameObject* object)
{
    if (object == nullptr) return;
    object->Finalize();
    gameObjects.remove(object);
    // The caller frees the object next: it must not be admitted from the waiting list afterwards.
    pendingGameObjects.remove(object);
}

HRESULT Application::CreateConstantBuffer(Microsoft::WRL::ComPtr<ID3D12Resource>& buffer, const void* data, UINT32 size)
{
    buffer.Reset();
    if (!device) return E_POINTER;

    // Constant buffers are placed on 256-byte boundaries; the rounding stays in 32 bits.
    const UINT32 width = (size + 255u) & ~255u;
    const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_UPLOAD);
    const CD3DX12_RESOURCE_DESC desc = CD3DX12_RESOURCE_DESC::Buffer(width);
    const HRESULT hr = device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc,
                                                       D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                       IID_PPV_ARGS(&buffer));
    if (FAILED(hr)) {
        buffer.Reset();
        return hr;
    }

    if (data != nullptr) {
        const HRESULT written = WriteUploadBuffer(buffer.Get(), data, size);
        if (FAILED(written)) {
            // A buffer without its initial contents is not handed out.
            buffer.Reset();
            return written;
        }
    }
    return hr;
}

void Application::SetCameraMatrices(float fov, const XMFLOAT4* eye, const XMFLOAT4* target, const XMFLOAT4* up,
                                    float width, float height, float nearZ, float farZ)
{
    if (mainCamera == nullptr) return;
    ID3D12Resource* viewBuffer = mainCamera->GetConstantBuffer(0);
    ID3D12Resource* projectionBuffer = mainCamera->GetConstantBuffer(1);
    if (viewBuffer == nullptr || projectionBuffer == nullptr) return;

    const XMVECTOR eyeVector = XMLoadFloat4(eye);
    const XMMATRIX view = XMMatrixLookToLH(eyeVector, XMLoadFloat4(target) - eyeVector, XMLoadFloat4(up));
    // fov is the half-angle: the vertical view is twice as wide.
    const XMMATRIX projection = XMMatrixPerspectiveFovLH(fov * 2.0f, width / height, nearZ, farZ);
    WriteTransposedMatrix(viewBuffer, view);
    WriteTransposedMatrix(projectionBuffer, projection);
}
