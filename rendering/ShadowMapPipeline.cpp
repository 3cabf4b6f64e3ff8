#include "rendering/ShadowMapPipeline.h"

#include <d3dx12.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/HrException.h"
#include "engine/MeshBufferManager.h"
#include "engine/UploadBufferWrites.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"
#include "rendering/LightManager.h"
#include "rendering/MeshInputLayout.h"
#include "rendering/PipelineStateParts.h"
#include "rendering/RootParameters.h"

using namespace DirectX;

namespace {

// Root parameters of the skinned variant; the static variant has no bone palette and starts at the
// world matrix, so its indices are one lower.
constexpr UINT kBonesRoot = 0;
constexpr UINT kWorldRoot = 1;
constexpr UINT kLightViewRoot = 2;
constexpr UINT kProjectionRoot = 3;

// Registers: b3 bones, b2 world, b0 light view, b1 projection.
constexpr UINT kBonesRegister = 3;
constexpr UINT kWorldRegister = 2;
constexpr UINT kLightViewRegister = 0;
constexpr UINT kProjectionRegister = 1;

// The light sees 0.02 world units per shadow-map texel, from 0.01 to 100 units along its direction.
constexpr float kWorldUnitsPerTexel = 0.02f;
constexpr float kNearZ = 0.01f;
constexpr float kFarZ = 100.0f;

}  // namespace

HRESULT ShadowMapPipeline::Reset() { return S_OK; }

HRESULT ShadowMapPipeline::Initialize(ID3D12Device* device)
{
    const D3D12_ROOT_PARAMETER1 parameters[] = {
        rendering::ConstantBufferParameter(kBonesRegister, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(kWorldRegister, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(kLightViewRegister, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(kProjectionRegister, D3D12_SHADER_VISIBILITY_VERTEX),
    };
    // The static variant leaves the bone palette out.
    const UINT firstParameter = isStatic ? 1 : 0;
    CreateRootSignature(device, rendering::SignatureDesc(parameters + firstParameter,
                                                         static_cast<UINT>(std::size(parameters)) - firstParameter));

    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = rendering::TrianglePipelineDesc();
    desc.InputLayout = rendering::MeshInputLayout(!isStatic);
    desc.BlendState = CD3DX12_BLEND_DESC(D3D12_DEFAULT);
    CD3DX12_DEPTH_STENCIL_DESC depthStencil(D3D12_DEFAULT);
    depthStencil.DepthFunc = D3D12_COMPARISON_FUNC_LESS_EQUAL;
    desc.DepthStencilState = depthStencil;
    desc.NumRenderTargets = 0;
    desc.DSVFormat = DXGI_FORMAT_D32_FLOAT;
    CreatePipelineState(device, desc, isStatic ? L"StaticMeshShadowMapVS" : L"SkeltalMeshShadowMapVS", nullptr);

    const int32_t shadowWidth = g_application->shadowMapWidth;
    const int32_t shadowHeight = g_application->shadowMapHeight;
    const XMMATRIX orthographic =
        XMMatrixOrthographicLH(static_cast<float>(shadowWidth) * kWorldUnitsPerTexel,
                               static_cast<float>(shadowHeight) * kWorldUnitsPerTexel, kNearZ, kFarZ);
    XMStoreFloat4x4(&projection, orthographic);

    // Without its projection the pipeline could only draw garbage: fail as the other creation
    // steps do.
    const CD3DX12_HEAP_PROPERTIES upload(D3D12_HEAP_TYPE_UPLOAD);
    const CD3DX12_RESOURCE_DESC bufferDesc = CD3DX12_RESOURCE_DESC::Buffer(256);
    ThrowIfFailed(device->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &bufferDesc,
                                                  D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                  IID_PPV_ARGS(&projectionBuffer)));
    ThrowIfFailed(WriteTransposedMatrix(projectionBuffer.Get(), orthographic));

    CreateCommandLists(device);
    g_application->WaitForGpu(g_application->frameIndex);

    viewport = {0.0f, 0.0f, static_cast<float>(shadowWidth), static_cast<float>(shadowHeight), 0.0f, 1.0f};
    scissorRect = {0, 0, shadowWidth, shadowHeight};
    return S_OK;
}

ID3D12GraphicsCommandList* ShadowMapPipeline::Draw()
{
    if (drawList.empty()) return nullptr;
    ID3D12GraphicsCommandList* list = BeginFrameList();

    // The shadow map's depth view is entry 1 of the depth-stencil heap. It is in the depth-write
    // state whenever a pre-pass list runs.
    const CD3DX12_CPU_DESCRIPTOR_HANDLE shadowView(
        g_application->dsvHeap->GetCPUDescriptorHandleForHeapStart(), 1,
        g_application->device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_DSV));
    list->OMSetRenderTargets(0, nullptr, FALSE, &shadowView);
    list->RSSetViewports(1, &viewport);
    list->RSSetScissorRects(1, &scissorRect);
    list->SetGraphicsRootSignature(rootSignature.Get());
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);

    const UINT rootShift = isStatic ? 1 : 0;
    // Whatever lights the objects name, the shadow is cast by the scene's directional light; without
    // it there is no view to draw from and the shadow map keeps its clear depth.
    DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL");
    if (light != nullptr && light->lightViewBuffer) {
        list->SetGraphicsRootConstantBufferView(kLightViewRoot - rootShift,
                                                light->lightViewBuffer->GetGPUVirtualAddress());
        list->SetGraphicsRootConstantBufferView(kProjectionRoot - rootShift,
                                                projectionBuffer->GetGPUVirtualAddress());

        MeshBufferManager& meshes = *g_application->meshBufferManager;
        for (CharacterData* object : drawList) {
            auto* character = dynamic_cast<FBXCharacterData*>(object);
            ID3D12Resource* worldBuffer = object != nullptr ? object->GetConstantBuffer(0) : nullptr;
            if (character == nullptr || character->model == nullptr || worldBuffer == nullptr) continue;
            const FBXModelData& model = *character->model;

            WriteTransposedMatrix(worldBuffer, *object->GetWorldMatrix());
            if (!isStatic) {
                // A skinned object without its palette buffer would collapse to the origin: skip it.
                ID3D12Resource* boneBuffer = object->GetConstantBuffer(model.boneConstantBufferIndex);
                if (model.boneConstantBufferIndex < 0 || boneBuffer == nullptr) continue;
                // The palette goes in as the model holds it, untransposed, and never past the end
                // of the palette or of the buffer. It is written before it is bound, since the
                // binding promises the data is in place.
                const size_t bytes = std::min<size_t>(
                    {static_cast<size_t>(std::max(model.boneCount, 0)) * sizeof(XMFLOAT4X4),
                     character->boneMatrices.size() * sizeof(XMFLOAT4X4),
                     static_cast<size_t>(boneBuffer->GetDesc().Width)});
                if (bytes > 0) WriteUploadBuffer(boneBuffer, character->boneMatrices.data(), bytes);
                list->SetGraphicsRootConstantBufferView(kBonesRoot, boneBuffer->GetGPUVirtualAddress());
            }
            list->SetGraphicsRootConstantBufferView(kWorldRoot - rootShift, worldBuffer->GetGPUVirtualAddress());

            for (const auto& mesh : model.meshes) {
                // A mesh whose buffers are missing has nothing to draw.
                if (!meshes.SetVertexBuffer(list, mesh->meshKey) || !meshes.SetIndexBuffer(list, mesh->meshKey))
                    continue;
                list->DrawIndexedInstanced(static_cast<UINT>(mesh->indices.size()), 1, 0, 0, 0);
            }
        }
    }

    drawList.clear();
    list->Close();
    return list;
}
