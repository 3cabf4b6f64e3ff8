/*
 * Records the per-frame clears that open the pre-pass. No root signature or pipeline state is
 * built, so Initialize only makes the lists and Reset has nothing to rebuild. Draw takes this
 * frame's list and clears the normal buffer, but only when the texture manager holds it with both
 * a texture and an RTV heap. It always clears the shadow depth, then returns the list closed.
 */
#include "rendering/GBufferResetCommand.h"

#include <d3dx12.h>

#include "engine/Application.h"
#include "engine/TextureManager.h"

HRESULT GBufferResetCommand::Reset() { return S_OK; }

HRESULT GBufferResetCommand::Initialize(ID3D12Device* device)
{
    // No pipeline state exists, so the lists start without one.
    CreateCommandLists(device);
    return S_OK;
}

ID3D12GraphicsCommandList* GBufferResetCommand::Draw()
{
    ID3D12GraphicsCommandList* list = BeginFrameList();

    // The normal buffer rests in the shader-resource state between passes.
    constexpr D3D12_RESOURCE_STATES kShaderResource =
        D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
    TextureEntry* normalBuffer =
        g_application->textureManager ? g_application->textureManager->Get(L"NormalBuffer") : nullptr;
    // Without the texture manager, the entry, its texture or its RTV heap, the normal-buffer clear
    // is skipped while the shadow clear still runs.
    if (normalBuffer != nullptr && normalBuffer->texture && normalBuffer->rtvHeap) {
        // The buffer enters RENDER_TARGET only for the clear and is then moved back, so it ends in
        // the state it started in.
        const auto toTarget = CD3DX12_RESOURCE_BARRIER::Transition(normalBuffer->texture.Get(), kShaderResource,
                                                                    D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->ResourceBarrier(1, &toTarget);
        const FLOAT zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        list->ClearRenderTargetView(normalBuffer->rtvHeap->GetCPUDescriptorHandleForHeapStart(), zero, 0, nullptr);
        const auto toShaderResource = CD3DX12_RESOURCE_BARRIER::Transition(
            normalBuffer->texture.Get(), D3D12_RESOURCE_STATE_RENDER_TARGET, kShaderResource);
        list->ResourceBarrier(1, &toShaderResource);
    }

    // The shadow map's depth view is entry 1 of the depth-stencil heap.
    const CD3DX12_CPU_DESCRIPTOR_HANDLE shadowView(
        g_application->dsvHeap->GetCPUDescriptorHandleForHeapStart(), 1,
        g_application->device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_DSV));
    const D3D12_RECT shadowRect{0, 0, g_application->shadowMapWidth, g_application->shadowMapHeight};
    // Only the shadowMapWidth by shadowMapHeight rectangle from the origin is cleared, to depth
    // 1.0, the far end of the depth range.
    list->ClearDepthStencilView(shadowView, D3D12_CLEAR_FLAG_DEPTH, 1.0f, 0, 1, &shadowRect);

    list->Close();
    return list;
}
