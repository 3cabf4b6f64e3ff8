/*
 * Draws queued SpriteCharacter records as textured quads onto the current back buffer. Initialize
 * builds the root signature, the pipeline state and five upload buffers. Reset recreates the
 * descriptor heap that texture views are written into. Draw records one list: it binds the shared
 * state once, gives each drawable sprite the next constant slot in this back buffer's region,
 * binds that slot's addresses and stages the sprite's values in member arrays. Only after the list
 * is closed are the staged values copied into the mapped buffers, which must happen before the
 * list is executed.
 */
#include "rendering/SpriteRenderPipeline.h"

#include <d3dx12.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Application.h"
#include "engine/HrException.h"
#include "engine/MeshBufferManager.h"
#include "engine/TextureManager.h"
#include "rendering/CameraBinder.h"
#include "rendering/PipelineStateParts.h"
#include "rendering/RootParameters.h"
#include "rendering/SpriteCharacter.h"

using namespace DirectX;

namespace {

// These root indices follow the order of the parameter array in Initialize, so the two must change
// together.
enum SpriteRoot : UINT {
    kWorldRoot = 0,       // b2, vertex
    kUVRoot = 1,          // b3, vertex
    kSizeRoot = 2,        // b4, vertex
    kColorRoot = 3,       // b0, pixel
    kParamRoot = 4,       // b1, pixel
    kCameraViewRoot = 5,  // b0, vertex
    kCameraProjectionRoot = 6,  // b1, vertex
    kTextureRoot = 7,     // t0, pixel
};

// Each vertex is 20 bytes: a float3 position at byte 0 and a float2 texture coordinate at byte 12,
// read from the "Sprite" mesh buffers bound in BindFrameState.
const D3D12_INPUT_ELEMENT_DESC kInputLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
};

// The buffer is placed on an upload heap so the CPU can map and rewrite it every frame.
// Upload-heap resources must start in the generic-read state.
HRESULT CreateUploadBuffer(ID3D12Device* device, UINT64 bytes, Microsoft::WRL::ComPtr<ID3D12Resource>& buffer)
{
    const CD3DX12_HEAP_PROPERTIES upload(D3D12_HEAP_TYPE_UPLOAD);
    const CD3DX12_RESOURCE_DESC desc = CD3DX12_RESOURCE_DESC::Buffer(bytes);
    return device->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ,
                                           nullptr, IID_PPV_ARGS(&buffer));
}

// Maps a buffer for writing; a failure is thrown as the draw's other failures are.
uint8_t* MapForWriting(ID3D12Resource* buffer)
{
    void* mapped = nullptr;
    ThrowIfFailed(buffer->Map(0, nullptr, &mapped));
    // A call that succeeds but yields no pointer is also thrown, as E_POINTER, so callers never
    // write through null.
    if (mapped == nullptr) ThrowIfFailed(E_POINTER);
    return static_cast<uint8_t*>(mapped);
}

}  // namespace

HRESULT SpriteRenderPipeline::Reset()
{
    // Releasing the old heap discards every texture view written into it. If creation fails, the
    // pipeline is left with no heap and Draw drops its queue.
    descriptorHeap.Reset();
    const D3D12_DESCRIPTOR_HEAP_DESC desc = rendering::ShaderVisibleHeapDesc(kHeapDescriptors);
    return g_application->device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&descriptorHeap));
}

HRESULT SpriteRenderPipeline::Initialize(ID3D12Device* device)
{
    const D3D12_DESCRIPTOR_RANGE1 textureRange =
        rendering::ShaderResourceRange(0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC);
    const D3D12_ROOT_PARAMETER1 parameters[] = {
        rendering::ConstantBufferParameter(2, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(3, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(4, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(0, D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::ConstantBufferParameter(1, D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::ConstantBufferParameter(0, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(1, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::TableParameter(&textureRange, D3D12_SHADER_VISIBILITY_PIXEL),
    };
    // Point filtering with clamped addressing: texels are never blended with their neighbours and
    // coordinates past the edge never wrap.
    const D3D12_STATIC_SAMPLER_DESC sampler =
        rendering::PixelSampler(0, D3D12_FILTER_MIN_MAG_MIP_POINT, D3D12_TEXTURE_ADDRESS_MODE_CLAMP, 0,
                                D3D12_COMPARISON_FUNC_NEVER);
    CreateRootSignature(device, rendering::SignatureDesc(parameters, static_cast<UINT>(std::size(parameters)),
                                                         &sampler, 1));

    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = rendering::TrianglePipelineDesc();
    desc.InputLayout = {kInputLayout, static_cast<UINT>(std::size(kInputLayout))};
    // With alphaBlend, colour = source × alpha + destination × (1 − alpha); alpha 0.25 gives a
    // quarter sprite and three quarters background. Without it, the sprite's colour replaces the
    // target's.
    desc.BlendState = alphaBlend ? rendering::FirstTargetBlend(D3D12_BLEND_SRC_ALPHA, D3D12_BLEND_INV_SRC_ALPHA)
                                 : rendering::FirstTargetBlend(D3D12_BLEND_ONE, D3D12_BLEND_ZERO);
    CD3DX12_DEPTH_STENCIL_DESC depthStencil(D3D12_DEFAULT);
    depthStencil.DepthFunc = D3D12_COMPARISON_FUNC_LESS_EQUAL;
    depthStencil.StencilEnable = TRUE;
    desc.DepthStencilState = depthStencil;
    desc.NumRenderTargets = 1;
    desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.DSVFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
    CreatePipelineState(device, desc, L"SpriteVertexShader", L"ColorMixPixelShader");

    // Without its constant buffers the pipeline could only bind nothing: a failure keeps it out of
    // its group.
    ID3D12Device* appDevice = g_application->device.Get();
    // std::addressof is needed because ComPtr's own operator& releases the held resource before
    // returning its address.
    Microsoft::WRL::ComPtr<ID3D12Resource>* buffers[] = {std::addressof(uvBuffer), std::addressof(sizeBuffer),
                                                         std::addressof(colorBuffer), std::addressof(paramBuffer),
                                                         std::addressof(worldBuffer)};
    for (Microsoft::WRL::ComPtr<ID3D12Resource>* buffer : buffers) {
        const HRESULT hr = CreateUploadBuffer(appDevice, kBufferBytes, *buffer);
        if (FAILED(hr)) return hr;
    }

    CreateCommandLists(device);
    g_application->WaitForGpu(g_application->frameIndex);
    // Ending with Reset creates the descriptor heap, so the heap's creation result becomes
    // Initialize's result.
    return Reset();
}

// What one frame's recording shares between its sprites: the list, where this back buffer's half
// of each constant buffer starts, the heap's texture views, the camera bound last and the texture
// bound last, and how many sprites have taken a constant slot.
struct SpriteRenderPipeline::FrameState {
    ID3D12GraphicsCommandList* list = nullptr;
    // This is the byte offset of this back buffer's region, the same in all five buffers:
    // frameIndex × kMaxSpritesPerFrame × kSlotBytes.
    UINT64 frameOffset = 0;
    D3D12_GPU_VIRTUAL_ADDRESS worldBase = 0;
    D3D12_GPU_VIRTUAL_ADDRESS uvBase = 0;
    D3D12_GPU_VIRTUAL_ADDRESS sizeBase = 0;
    D3D12_GPU_VIRTUAL_ADDRESS colorBase = 0;
    D3D12_GPU_VIRTUAL_ADDRESS paramBase = 0;
    D3D12_GPU_DESCRIPTOR_HANDLE heapStart{};
    UINT increment = 0;
    rendering::CameraBinder camera{2};
    // Texture names are compared by pointer, so the same name held in two different strings counts
    // as a change and is looked up again.
    const wchar_t* lastTextureName = nullptr;
    // Holds -1 until a texture is looked up, then keeps the result of the latest lookup, which is
    // -1 when the heap had no slot.
    int32_t textureSlot = -1;
    // Counts the sprites given a constant slot this frame, which is also the number of staged
    // entries WriteStagedConstants copies.
    uint32_t count = 0;
};

ID3D12GraphicsCommandList* SpriteRenderPipeline::Draw()
{
    // Without the heap that a failed reset could not make, no texture can be bound: the queue is
    // dropped until a later reset succeeds.
    if (!descriptorHeap) drawList.clear();
    if (drawList.empty()) return nullptr;
    FrameState frame;
    frame.list = BeginFrameList();
    g_application->SetMainRenderTarget(frame.list);
    // The recorded list expects the back buffer in the present state when it runs, and returns it
    // to that state at the end.
    TransitionBackBuffer(frame.list, D3D12_RESOURCE_STATE_PRESENT, D3D12_RESOURCE_STATE_RENDER_TARGET);
    BindFrameState(frame);
    // The cast is unchecked: every queued object must be a SpriteCharacter.
    for (CharacterData* object : drawList) DrawSprite(frame, *static_cast<SpriteCharacter*>(object));
    TransitionBackBuffer(frame.list, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_PRESENT);
    drawList.clear();
    frame.list->Close();
    // The list has not run yet: the constants only need to be in place when it is executed.
    WriteStagedConstants(frame.frameOffset, frame.count);
    return frame.list;
}

void SpriteRenderPipeline::TransitionBackBuffer(ID3D12GraphicsCommandList* list, D3D12_RESOURCE_STATES before,
                                                D3D12_RESOURCE_STATES after)
{
    Application& app = *g_application;
    const D3D12_RESOURCE_BARRIER barrier = rendering::Transition(app.renderTargets[app.frameIndex].Get(), before, after);
    list->ResourceBarrier(1, &barrier);
}

void SpriteRenderPipeline::BindFrameState(FrameState& frame)
{
    Application& app = *g_application;
    ID3D12GraphicsCommandList* list = frame.list;
    list->SetGraphicsRootSignature(rootSignature.Get());
    // The heap must be set before DrawSprite's descriptor tables, which point into it.
    ID3D12DescriptorHeap* heaps[] = {descriptorHeap.Get()};
    list->SetDescriptorHeaps(1, heaps);
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    if (const D3D12_VERTEX_BUFFER_VIEW* vertices = app.meshBufferManager->GetVertexBufferView(L"Sprite"))
        list->IASetVertexBuffers(0, 1, vertices);
    if (const D3D12_INDEX_BUFFER_VIEW* indices = app.meshBufferManager->GetIndexBufferView(L"Sprite"))
        list->IASetIndexBuffer(indices);

    // If kMaxSpritesPerFrame were 100 and kSlotBytes 256, back buffer 1's region would start at
    // byte 25600. Regions for different frame indices are disjoint, so this frame's writes never
    // touch another back buffer's constants.
    frame.frameOffset = UINT64{app.frameIndex} * kMaxSpritesPerFrame * kSlotBytes;
    frame.worldBase = worldBuffer->GetGPUVirtualAddress() + frame.frameOffset;
    frame.uvBase = uvBuffer->GetGPUVirtualAddress() + frame.frameOffset;
    frame.sizeBase = sizeBuffer->GetGPUVirtualAddress() + frame.frameOffset;
    frame.colorBase = colorBuffer->GetGPUVirtualAddress() + frame.frameOffset;
    frame.paramBase = paramBuffer->GetGPUVirtualAddress() + frame.frameOffset;
    frame.heapStart = descriptorHeap->GetGPUDescriptorHandleForHeapStart();
    frame.increment = app.device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
}

int32_t SpriteRenderPipeline::TextureSlot(const std::wstring& name)
{
    Application& app = *g_application;
    // Texture slots count from kFirstTextureIndex. The capacity passed is the heap size minus that
    // offset, and the callback writes the view at slot + kFirstTextureIndex, the same offset
    // DrawSprite adds when binding.
    return DescriptorSlot(name, static_cast<int32_t>(kHeapDescriptors) - kFirstTextureIndex, [&](int32_t slot) {
        app.textureManager->CreateShaderResourceView(app.device.Get(), descriptorHeap.Get(),
                                                     static_cast<uint32_t>(slot + kFirstTextureIndex), name);
    });
}

void SpriteRenderPipeline::DrawSprite(FrameState& frame, SpriteCharacter& sprite)
{
    // The camera is bound before the checks below, so it happens even for a sprite that is then
    // skipped.
    const bool cameraBound = frame.camera.Bind(frame.list, sprite.cameraName, kCameraViewRoot);

    // A frame index past the sprite's frames is a programming error that ends the program.
    const std::unique_ptr<SpriteFrame>& frameRecord = sprite.frames.at(sprite.currentFrame);
    if (!frameRecord) throw std::out_of_range("sprite frame slot is empty");

    // A null name triggers no lookup and keeps the previous slot, but the check below then skips
    // the sprite.
    if (sprite.textureName != frame.lastTextureName && sprite.textureName != nullptr) {
        // A full heap leaves no slot: that texture cannot be shown.
        frame.textureSlot = TextureSlot(sprite.textureName);
        frame.lastTextureName = sprite.textureName;
    }

    // Nothing sensible can be drawn without a camera, a texture or a free constant slot.
    if (!cameraBound || sprite.textureName == nullptr || frame.textureSlot < 0 || frame.count >= kMaxSpritesPerFrame)
        return;

    ID3D12GraphicsCommandList* list = frame.list;
    const uint32_t count = frame.count;
    // Slot k lies k × kSlotBytes into this frame's region of each buffer, so one sprite's five
    // views share one index.
    const UINT64 slot = UINT64{count} * kSlotBytes;
    list->SetGraphicsRootConstantBufferView(kWorldRoot, frame.worldBase + slot);
    list->SetGraphicsRootConstantBufferView(kUVRoot, frame.uvBase + slot);
    list->SetGraphicsRootConstantBufferView(kSizeRoot, frame.sizeBase + slot);
    list->SetGraphicsRootConstantBufferView(kColorRoot, frame.colorBase + slot);
    list->SetGraphicsRootConstantBufferView(kParamRoot, frame.paramBase + slot);

    // Values are staged in member arrays because the buffers are written only after the list is
    // closed. Here count is below kMaxSpritesPerFrame, per the check above.
    stagedUV[count] = frameRecord->uvRect;
    // The size goes back to float from the truncated pixel count, so a width set as 12.9 arrives
    // as 12.0.
    stagedSize[count] = {static_cast<float>(frameRecord->pixelWidth), static_cast<float>(frameRecord->pixelHeight)};
    stagedColor[count] = sprite.color;
    stagedParams[count] = sprite.shaderParams;
    // Only the world matrix is stored transposed; the UV rectangle, size, colour and parameters
    // are stored as they are.
    XMStoreFloat4x4(&stagedWorld[count], XMMatrixTranspose(XMLoadFloat4x4(sprite.GetWorldMatrix())));

    list->SetGraphicsRootDescriptorTable(
        kTextureRoot, {frame.heapStart.ptr + UINT64(frame.textureSlot + kFirstTextureIndex) * frame.increment});
    // Six indices from the "Sprite" index buffer make the quad's two triangles.
    list->DrawIndexedInstanced(6, 1, 0, 0, 0);
    // The count advances only after a draw, so skipped sprites take no slot.
    ++frame.count;
}

void SpriteRenderPipeline::WriteStagedConstants(UINT64 frameOffset, uint32_t count)
{
    // Each buffer is mapped whole, and the offset selects this frame's region.
    uint8_t* size = MapForWriting(sizeBuffer.Get());
    uint8_t* uv = MapForWriting(uvBuffer.Get());
    uint8_t* color = MapForWriting(colorBuffer.Get());
    uint8_t* params = MapForWriting(paramBuffer.Get());
    uint8_t* world = MapForWriting(worldBuffer.Get());
    for (uint32_t k = 0; k < count; ++k) {
        // Each slot receives only its value's own bytes: 8 for size and parameters, 16 for UV and
        // colour, 64 for the world matrix. The rest of the slot is left as it was.
        const size_t offset = static_cast<size_t>(frameOffset + UINT64{k} * kSlotBytes);
        std::memcpy(size + offset, &stagedSize[k], sizeof(XMFLOAT2));
        std::memcpy(uv + offset, &stagedUV[k], sizeof(XMFLOAT4));
        std::memcpy(color + offset, &stagedColor[k], sizeof(XMFLOAT4));
        std::memcpy(params + offset, &stagedParams[k], sizeof(XMFLOAT2));
        std::memcpy(world + offset, &stagedWorld[k], sizeof(XMFLOAT4X4));
    }
    // Unmapping with a null range reports that any part of the buffer may have been written.
    sizeBuffer->Unmap(0, nullptr);
    uvBuffer->Unmap(0, nullptr);
    colorBuffer->Unmap(0, nullptr);
    paramBuffer->Unmap(0, nullptr);
    worldBuffer->Unmap(0, nullptr);
}
