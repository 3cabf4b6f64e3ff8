/*
 * Builds and records the outline pass. Initialize creates a root signature with two descriptor
 * tables and one static sampler, then a pipeline state that multiplies into the back buffer with
 * no depth test, then the per-frame lists, and finally the descriptor heap through Reset. Reset
 * puts the normal-buffer view in slot 0 and a view of the main depth buffer in slot 1, where
 * Draw's two tables point. Draw runs only when toon objects were queued. It moves the back buffer
 * and the depth buffer into the states the pass needs, draws the six indices of the "Sprite" quad,
 * moves both back and empties the queue.
 */
#include "rendering/EdgeDrawPipeline.h"

#include <d3dx12.h>

#include "engine/Application.h"
#include "engine/HrException.h"
#include "engine/MeshBufferManager.h"
#include "engine/TextureManager.h"
#include "rendering/PipelineStateParts.h"
#include "rendering/RootParameters.h"

namespace {

// Both elements come from input slot 0: a position of three floats at offset 0, then a texture
// coordinate of two floats at offset 12, right after the 12 position bytes.
const D3D12_INPUT_ELEMENT_DESC kInputLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
};

}  // namespace

HRESULT EdgeDrawPipeline::Reset()
{
    Application& app = *g_application;
    // The previous heap is released before a new one is made, so both views are written again
    // below.
    descriptorHeap.Reset();
    const D3D12_DESCRIPTOR_HEAP_DESC desc = rendering::ShaderVisibleHeapDesc(kHeapDescriptors);
    const HRESULT hr = app.device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&descriptorHeap));
    // On failure the heap stays empty and neither view is created.
    if (FAILED(hr)) return hr;

    // After Initialize or ResetForNewScene, descriptorCount is 0. The normal view therefore lands
    // in slot 0 and the depth view in slot 1, the offsets Draw relies on.
    app.textureManager->CreateShaderResourceView(app.device.Get(), descriptorHeap.Get(),
                                                 static_cast<uint32_t>(descriptorCount), L"NormalBuffer");
    descriptorSlots[L"NormalBuffer"] = descriptorCount++;

    // The view reads the depth bits as a 24-bit unorm value and leaves the stencil bits out.
    const D3D12_SHADER_RESOURCE_VIEW_DESC depthView = rendering::Texture2DView(DXGI_FORMAT_R24_UNORM_X8_TYPELESS);
    // The handle is descriptorCount increments past the heap start, the slot right after the
    // normal view.
    const CD3DX12_CPU_DESCRIPTOR_HANDLE depthHandle(
        descriptorHeap->GetCPUDescriptorHandleForHeapStart(), descriptorCount,
        app.device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV));
    app.device->CreateShaderResourceView(app.depthBuffer.Get(), &depthView, depthHandle);
    descriptorSlots[L"DepthBuffer"] = descriptorCount++;
    // The device's CreateShaderResourceView returns nothing, so the result reported is the heap
    // creation's.
    return hr;
}

HRESULT EdgeDrawPipeline::Initialize(ID3D12Device* device)
{
    const D3D12_DESCRIPTOR_RANGE1 normalRange = rendering::ShaderResourceRange(0, D3D12_DESCRIPTOR_RANGE_FLAG_NONE);
    const D3D12_DESCRIPTOR_RANGE1 depthRange = rendering::ShaderResourceRange(1, D3D12_DESCRIPTOR_RANGE_FLAG_NONE);
    // Root parameter 0 is the normal-buffer table, visible to every stage; parameter 1 is the
    // depth table, visible only to the pixel shader. Draw binds them in that order.
    const D3D12_ROOT_PARAMETER1 parameters[] = {
        rendering::TableParameter(&normalRange, D3D12_SHADER_VISIBILITY_ALL),
        rendering::TableParameter(&depthRange, D3D12_SHADER_VISIBILITY_PIXEL),
    };
    // Linear filtering with mirrored addressing, so reads past an edge reflect back into the
    // texture.
    const D3D12_STATIC_SAMPLER_DESC sampler =
        rendering::PixelSampler(0, D3D12_FILTER_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_MIRROR, 1,
                                D3D12_COMPARISON_FUNC_NEVER);
    CreateRootSignature(device, rendering::SignatureDesc(parameters, static_cast<UINT>(std::size(parameters)),
                                                         &sampler, 1));

    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = rendering::TrianglePipelineDesc();
    desc.InputLayout = {kInputLayout, static_cast<UINT>(std::size(kInputLayout))};
    // destination x source colour: the shader's output darkens what the main pass drew.
    desc.BlendState = rendering::FirstTargetBlend(D3D12_BLEND_ZERO, D3D12_BLEND_SRC_COLOR);
    // With depth testing off and nothing written to depth, the quad covers every pixel. The depth
    // buffer is read as a texture instead, which is why no depth format is set below.
    desc.DepthStencilState.DepthEnable = FALSE;
    desc.DepthStencilState.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ZERO;
    desc.DepthStencilState.DepthFunc = D3D12_COMPARISON_FUNC_LESS;
    desc.DepthStencilState.StencilEnable = FALSE;
    desc.NumRenderTargets = 1;
    desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.DSVFormat = DXGI_FORMAT_UNKNOWN;
    // Reads Resources/shaders/PEEdgeDrawVS.cso and PEEdgeDrawPS.cso; a bad file throws before any
    // list or heap is created.
    CreatePipelineState(device, desc, L"PEEdgeDrawVS", L"PEEdgeDrawPS");

    // The lists are created with the pipeline state just made, so CreatePipelineState must come
    // first.
    CreateCommandLists(device);
    g_application->WaitForGpu(g_application->frameIndex);
    return Reset();
}

ID3D12GraphicsCommandList* EdgeDrawPipeline::Draw()
{
    // An empty queue records nothing, and the caller gets null instead of a list.
    if (drawList.empty()) return nullptr;
    ID3D12GraphicsCommandList* list = BeginFrameList();
    Application& app = *g_application;
    const UINT frame = app.frameIndex;

    // The back buffer's render-target view sits frame descriptors past the start of the
    // application's RTV heap.
    const CD3DX12_CPU_DESCRIPTOR_HANDLE backBuffer(app.rtvHeap->GetCPUDescriptorHandleForHeapStart(),
                                                   static_cast<INT>(frame), app.rtvDescriptorSize);
    // No depth-stencil view is bound, which matches the pipeline's UNKNOWN depth format.
    list->OMSetRenderTargets(1, &backBuffer, FALSE, nullptr);
    list->RSSetViewports(1, &app.viewport);
    list->RSSetScissorRects(1, &app.scissorRect);

    // The back buffer goes from PRESENT to RENDER_TARGET, and the depth buffer from DEPTH_WRITE to
    // the shader-resource states. The depth buffer must therefore be in DEPTH_WRITE when this list
    // executes.
    const D3D12_RESOURCE_BARRIER before[] = {
        rendering::Transition(app.renderTargets[frame].Get(), D3D12_RESOURCE_STATE_PRESENT,
                              D3D12_RESOURCE_STATE_RENDER_TARGET),
        rendering::Transition(app.depthBuffer.Get(), D3D12_RESOURCE_STATE_DEPTH_WRITE,
                              rendering::kShaderResourceStates),
    };
    list->ResourceBarrier(2, before);

    list->SetGraphicsRootSignature(rootSignature.Get());
    ID3D12DescriptorHeap* heaps[] = {descriptorHeap.Get()};
    list->SetDescriptorHeaps(1, heaps);
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // Either view is null when no "Sprite" mesh is registered, and each is set only when present.
    const D3D12_VERTEX_BUFFER_VIEW* vertices = app.meshBufferManager->GetVertexBufferView(L"Sprite");
    const D3D12_INDEX_BUFFER_VIEW* indices = app.meshBufferManager->GetIndexBufferView(L"Sprite");
    if (vertices != nullptr) list->IASetVertexBuffers(0, 1, vertices);
    if (indices != nullptr) list->IASetIndexBuffer(indices);

    const D3D12_GPU_DESCRIPTOR_HANDLE heapStart = descriptorHeap->GetGPUDescriptorHandleForHeapStart();
    const UINT increment = app.device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    // Table 0 starts at slot 0 (the normal view) and table 1 one increment later at slot 1 (the
    // depth view), the layout Reset wrote.
    list->SetGraphicsRootDescriptorTable(0, heapStart);
    list->SetGraphicsRootDescriptorTable(1, {heapStart.ptr + increment});
    // Without the built-in quad there is nothing to draw the pass with.
    if (vertices != nullptr && indices != nullptr) list->DrawIndexedInstanced(6, 1, 0, 0, 0);

    // Returns both resources to the states they had before the pass.
    const D3D12_RESOURCE_BARRIER after[] = {
        rendering::Transition(app.renderTargets[frame].Get(), D3D12_RESOURCE_STATE_RENDER_TARGET,
                              D3D12_RESOURCE_STATE_PRESENT),
        rendering::Transition(app.depthBuffer.Get(), rendering::kShaderResourceStates,
                              D3D12_RESOURCE_STATE_DEPTH_WRITE),
    };
    list->ResourceBarrier(2, after);
    // The queue only decided whether the pass runs; once cleared, the next frame draws only if
    // objects are queued again.
    drawList.clear();
    list->Close();
    return list;
}
