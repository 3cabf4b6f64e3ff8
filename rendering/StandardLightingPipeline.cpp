/*
 * Builds and records the draw work for every StandardLightingPipeline variant, whose flag word
 * picks the shaders. Initialize builds a root signature laid out as LightingRoot lists it, finds
 * the shadow-map and "EdgeDraw" pipelines, builds the pipeline state and then calls Reset, which
 * makes the descriptor heap and, for variants with a shadow pipeline, the shadow-map view and
 * matrix buffer. AddDrawObject queues objects and uploads their matrices before Draw runs. Draw
 * moves the targets into drawing states, binds what the frame shares, draws each object through
 * DrawObject and BindMaterial, and turns the states back. ObjectBindings carries the last-bound
 * names from one object to the next so that shared bindings are not repeated.
 */
#include "rendering/StandardLightingPipeline.h"

#include <d3dx12.h>
#include <DirectXMath.h>

#include <algorithm>
#include <utility>

#include "engine/Application.h"
#include "engine/HrException.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "engine/UploadBufferWrites.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"
#include "rendering/CameraBinder.h"
#include "rendering/LightManager.h"
#include "rendering/MeshInputLayout.h"
#include "rendering/PipelineStateParts.h"
#include "rendering/RootParameters.h"
#include "rendering/ShadowMapPipeline.h"

using namespace DirectX;

namespace {

// Root parameters in signature order.
enum LightingRoot : UINT {
    // These must stay in the order of parameters[] in Initialize, because other code reaches
    // neighbours by adding to a base: objectRootIndex + 1, shadowMapRootIndex + 1, and
    // materialTextureRootIndex + 1 and + 2.
    kMaterialRoot = 0,          // b6 pixel
    kDiffuseTextureRoot = 1,    // t0 pixel
    kSpecularTextureRoot = 2,   // t1 pixel
    kNormalTextureRoot = 3,     // t2 pixel
    // DrawObject hands kObjectRoot + 1, the bone root 5, to the bone binder. Whatever root that
    // binder returns goes to the camera binder, whose roots here are 6 to 8.
    kObjectRoot = 4,            // b2 all
    kBonesRoot = 5,             // b4 vertex
    kCameraViewRoot = 6,        // b0 all
    kCameraProjectionRoot = 7,  // b1 all
    kCameraEyeRoot = 8,         // b5 pixel
    // The directional binder gets root 9, and the root it returns goes to the ambient binder; here
    // the ambient root sits at 10.
    kDirectionalRoot = 9,       // b3 all
    kAmbientRoot = 10,          // b4 pixel
    // BindFrameConstants binds the shadow matrix at this root + 1, which is 12.
    kShadowMapRoot = 11,        // t4 all
    kShadowMatrixRoot = 12,     // b7 all
    kToneTextureRoot = 13,      // t3 pixel
};

// Example: flags 0x1 (skinned, no shading bits) gives FbxSkinAnimeVertexShader, and flags 0x5
// gives SkeltalMeshVertexShader.
const wchar_t* VertexShaderName(uint32_t flags)
{
    const bool skinned = (flags & StandardLightingPipeline::kSkinnedFlag) != 0;
    if ((flags & StandardLightingPipeline::kShadingMask) == 0)
        return skinned ? L"FbxSkinAnimeVertexShader" : L"FbxVertexShader";
    return skinned ? L"SkeltalMeshVertexShader" : L"StaticMeshVertexShader";
}

// Toon must be tested before Phong and Blinn, because kToonMask 0x10C contains both 0x4 and 0x8.
// Flags 0x10C give ToonShader, 0x0C without 0x100 gives PhongShader, and 0x2 alone gives
// LightingPixelShader.
const wchar_t* PixelShaderName(uint32_t flags)
{
    if ((flags & StandardLightingPipeline::kShadingMask) == 0) return L"FbxPixelShader";
    if ((flags & StandardLightingPipeline::kToonMask) == StandardLightingPipeline::kToonMask) return L"ToonShader";
    if ((flags & StandardLightingPipeline::kPhongFlag) != 0) return L"PhongShader";
    if ((flags & StandardLightingPipeline::kBlinnFlag) != 0) return L"BlinnPhongShader";
    return L"LightingPixelShader";
}

// The transitions into drawing: the back buffer to a target, the shadow map readable and, when
// there is one, the normal buffer to a target; with back, the same turned back. Returns how many
// of the three are filled.
UINT DrawingTransitions(TextureEntry* normalBuffer, bool back, D3D12_RESOURCE_BARRIER (&barriers)[3])
{
    Application& app = *g_application;
    barriers[0] = rendering::Transition(app.renderTargets[app.frameIndex].Get(), D3D12_RESOURCE_STATE_PRESENT,
                                        D3D12_RESOURCE_STATE_RENDER_TARGET);
    barriers[1] =
        rendering::Transition(app.shadowMap.Get(), D3D12_RESOURCE_STATE_DEPTH_WRITE, rendering::kShaderResourceStates);
    // There are always two barriers; a normal buffer makes a third, which still fits the array of
    // three.
    UINT count = 2;
    if (normalBuffer != nullptr) {
        barriers[count++] = rendering::Transition(normalBuffer->texture.Get(), rendering::kShaderResourceStates,
                                                  D3D12_RESOURCE_STATE_RENDER_TARGET);
    }
    // Swapping before and after in each barrier gives EndTargets the exact reverse of what
    // BeginTargets recorded, so the two cannot drift apart.
    if (back) {
        for (UINT i = 0; i < count; ++i) std::swap(barriers[i].Transition.StateBefore, barriers[i].Transition.StateAfter);
    }
    return count;
}

}  // namespace

StandardLightingPipeline::StandardLightingPipeline(uint32_t flags, RootParamBinder boneBinder,
                                                   RootParamBinder ambientBinder, RootParamBinder directionalBinder)
    : flags(flags), boneBinder(boneBinder), ambientBinder(ambientBinder), directionalBinder(directionalBinder)
{
}

// The old heap is dropped first, so a failed creation leaves descriptorHeap null, which Draw
// treats as "draw nothing".
HRESULT StandardLightingPipeline::Reset()
{
    Application& app = *g_application;
    descriptorHeap.Reset();
    const D3D12_DESCRIPTOR_HEAP_DESC desc = rendering::ShaderVisibleHeapDesc(kHeapDescriptors);
    HRESULT hr = app.device->CreateDescriptorHeap(&desc, IID_PPV_ARGS(&descriptorHeap));
    if (FAILED(hr)) return hr;
    // Variants without a shadow pipeline stop here, with no shadow view and no matrix buffer.
    if (shadowPipeline == nullptr) return S_OK;

    const D3D12_SHADER_RESOURCE_VIEW_DESC shadowView = rendering::Texture2DView(DXGI_FORMAT_R32_FLOAT);
    app.device->CreateShaderResourceView(app.shadowMap.Get(), &shadowView,
                                         descriptorHeap->GetCPUDescriptorHandleForHeapStart());
    // Slot 0 holds the shadow-map view under the name BindFrameConstants looks up, and the count
    // of 1 marks that slot as taken.
    descriptorSlots[L"SHADOW_MAP"] = 0;
    descriptorCount = 1;

    shadowMatrixBuffer.Reset();
    const CD3DX12_HEAP_PROPERTIES upload(D3D12_HEAP_TYPE_UPLOAD);
    // A 4x4 float matrix needs only 64 bytes, but a constant buffer view's size must be a multiple
    // of 256.
    const CD3DX12_RESOURCE_DESC bufferDesc = CD3DX12_RESOURCE_DESC::Buffer(256);
    hr = app.device->CreateCommittedResource(&upload, D3D12_HEAP_FLAG_NONE, &bufferDesc,
                                             D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                             IID_PPV_ARGS(&shadowMatrixBuffer));
    if (FAILED(hr)) return hr;
    return S_OK;
}

HRESULT StandardLightingPipeline::Initialize(ID3D12Device* device)
{
    // The shadow map (t4) comes before the tone ramp (t3) in this array so that ranges[3] and
    // ranges[4] line up with roots 11 and 13. The shadow range is not flagged static, since its
    // contents are rewritten as depth between frames.
    const D3D12_DESCRIPTOR_RANGE1 ranges[] = {
        rendering::ShaderResourceRange(0, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC),  // diffuse
        rendering::ShaderResourceRange(1, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC),  // specular
        rendering::ShaderResourceRange(2, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC),  // normal
        rendering::ShaderResourceRange(4, D3D12_DESCRIPTOR_RANGE_FLAG_NONE),         // shadow map
        rendering::ShaderResourceRange(3, D3D12_DESCRIPTOR_RANGE_FLAG_DATA_STATIC),  // tone ramp
    };
    const D3D12_ROOT_PARAMETER1 parameters[] = {
        rendering::ConstantBufferParameter(6, D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::TableParameter(&ranges[0], D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::TableParameter(&ranges[1], D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::TableParameter(&ranges[2], D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::ConstantBufferParameter(2, D3D12_SHADER_VISIBILITY_ALL),
        rendering::ConstantBufferParameter(4, D3D12_SHADER_VISIBILITY_VERTEX),
        rendering::ConstantBufferParameter(0, D3D12_SHADER_VISIBILITY_ALL),
        rendering::ConstantBufferParameter(1, D3D12_SHADER_VISIBILITY_ALL),
        rendering::ConstantBufferParameter(5, D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::ConstantBufferParameter(3, D3D12_SHADER_VISIBILITY_ALL),
        rendering::ConstantBufferParameter(4, D3D12_SHADER_VISIBILITY_PIXEL),
        rendering::TableParameter(&ranges[3], D3D12_SHADER_VISIBILITY_ALL),
        rendering::ConstantBufferParameter(7, D3D12_SHADER_VISIBILITY_ALL),
        rendering::TableParameter(&ranges[4], D3D12_SHADER_VISIBILITY_PIXEL),
    };
    // s1 is a comparison sampler (LESS_EQUAL, border addressing), suited to depth tests against
    // the shadow map; s0 is the anisotropic wrap sampler for material textures.
    const D3D12_STATIC_SAMPLER_DESC samplers[] = {
        rendering::PixelSampler(0, D3D12_FILTER_ANISOTROPIC, D3D12_TEXTURE_ADDRESS_MODE_WRAP, 4,
                                D3D12_COMPARISON_FUNC_NEVER),
        rendering::PixelSampler(1, D3D12_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR, D3D12_TEXTURE_ADDRESS_MODE_BORDER, 1,
                                D3D12_COMPARISON_FUNC_LESS_EQUAL),
    };
    // These record the base roots that DrawObject, BindMaterial and BindFrameConstants offset
    // from.
    objectRootIndex = kObjectRoot;
    materialTextureRootIndex = kDiffuseTextureRoot;
    lightRootIndex = kDirectionalRoot;
    toneTextureRootIndex = kToneTextureRoot;
    shadowMapRootIndex = kShadowMapRoot;

    CreateRootSignature(device, rendering::SignatureDesc(parameters, static_cast<UINT>(std::size(parameters)),
                                                         samplers, static_cast<UINT>(std::size(samplers))));

    // Only lit variants look for a shadow pipeline, and only when pre-pass pipelines exist.
    // dynamic_cast gives null if the named entry is not a ShadowMapPipeline, which leaves the
    // variant without shadows.
    if (IsLit() && g_application->prePassPipelines) {
        shadowPipeline = dynamic_cast<ShadowMapPipeline*>(
            g_application->prePassPipelines->Get(IsSkinned() ? L"SkeltalShadowMap" : L"StaticShadowMap"));
    }

    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = rendering::TrianglePipelineDesc();
    desc.InputLayout = rendering::MeshInputLayout(IsSkinned());
    desc.BlendState = rendering::FirstTargetBlend(D3D12_BLEND_SRC_ALPHA, D3D12_BLEND_INV_SRC_ALPHA);
    CD3DX12_DEPTH_STENCIL_DESC depthStencil(D3D12_DEFAULT);
    depthStencil.DepthFunc = D3D12_COMPARISON_FUNC_LESS_EQUAL;
    depthStencil.StencilEnable = TRUE;
    desc.DepthStencilState = depthStencil;
    desc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    // Toon variants write a second float target, the normal buffer, and BeginTargets binds it next
    // to the back buffer.
    if (IsToon()) {
        desc.NumRenderTargets = 2;
        desc.RTVFormats[1] = DXGI_FORMAT_R32G32B32A32_FLOAT;
        if (g_application->postPassPipelines) edgeDrawPipeline = g_application->postPassPipelines->Get(L"EdgeDraw");
    } else {
        desc.NumRenderTargets = 1;
    }
    desc.DSVFormat = DXGI_FORMAT_D24_UNORM_S8_UINT;
    CreatePipelineState(device, desc, VertexShaderName(flags), PixelShaderName(flags));

    CreateCommandLists(device);
    g_application->WaitForGpu(g_application->frameIndex);
    return Reset();
}

void StandardLightingPipeline::AddDrawObject(CharacterData* object)
{
    // Lit and toon variants forward the same object, so a single AddDrawObject call queues it on
    // up to three pipelines.
    drawList.push_back(object);
    if (shadowPipeline != nullptr) shadowPipeline->AddDrawObject(object);
    if (edgeDrawPipeline != nullptr) edgeDrawPipeline->AddDrawObject(object);

    // Constant buffer 0 holds the world matrix, transposed, and DrawObject binds it at the object
    // root.
    WriteTransposedMatrix(object->GetConstantBuffer(0), *object->GetWorldMatrix());
    if (IsSkinned()) {
        // This static_cast relies on skinned variants only ever being given FBXCharacterData.
        auto* character = static_cast<FBXCharacterData*>(object);
        const FBXModelData* model = character->model;
        if (model == nullptr) return;
        ID3D12Resource* bones = object->GetConstantBuffer(static_cast<uint32_t>(model->boneConstantBufferIndex));
        if (bones == nullptr) return;
        // Never past the palette the record holds or the buffer's end.
        const size_t bytes = std::min<size_t>({static_cast<size_t>(std::max(model->boneCount, 0)) * sizeof(XMFLOAT4X4),
                                               character->boneMatrices.size() * sizeof(XMFLOAT4X4),
                                               static_cast<size_t>(bones->GetDesc().Width)});
        // Example: boneCount 40, 30 matrices held and a 4096-byte buffer give min(2560, 1920,
        // 4096) = 1920 bytes, which is 30 matrices. A negative boneCount clamps to 0, and then
        // nothing is written.
        if (bytes > 0) WriteUploadBuffer(bones, character->boneMatrices.data(), bytes);
    }
}

void StandardLightingPipeline::SetTexture(ID3D12GraphicsCommandList* list, int32_t rootIndex, const std::wstring& name)
{
    Application& app = *g_application;
    // The callback runs only when the name needs a new slot, and it creates the view at that index
    // in this pipeline's heap.
    const int32_t slot = DescriptorSlot(name, static_cast<int32_t>(kHeapDescriptors), [&](int32_t index) {
        app.textureManager->CreateShaderResourceView(app.device.Get(), descriptorHeap.Get(),
                                                     static_cast<uint32_t>(index), name);
    });
    // A full heap has no room for another view: the table keeps what it held.
    if (slot < 0) return;
    BindHeapSlot(list, rootIndex, slot);
}

void StandardLightingPipeline::BindHeapSlot(ID3D12GraphicsCommandList* list, int32_t rootIndex, int32_t slot)
{
    // The GPU handle is the heap start plus slot × increment. With an increment of 32, slot 3 is
    // 96 bytes past the start.
    const UINT increment =
        g_application->device->GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    list->SetGraphicsRootDescriptorTable(
        static_cast<UINT>(rootIndex),
        {descriptorHeap->GetGPUDescriptorHandleForHeapStart().ptr + UINT64(slot) * increment});
}

// The names bound last on this list, so that what consecutive objects share is bound once.
struct StandardLightingPipeline::ObjectBindings {
    rendering::CameraBinder camera{3};
    std::wstring lastBoneName;
    std::wstring lastAmbientName;
    std::wstring lastDirectionalName;
};

ID3D12GraphicsCommandList* StandardLightingPipeline::Draw()
{
    // Without the heap that a failed reset could not make, no texture can be bound: the queue is
    // dropped until a later reset succeeds.
    if (!descriptorHeap) drawList.clear();
    if (drawList.empty()) return nullptr;
    ID3D12GraphicsCommandList* list = BeginFrameList();
    // Only toon variants use the normal buffer. A null one keeps the barriers at two and the
    // targets at one.
    TextureEntry* normalBuffer = IsToon() ? g_application->textureManager->Get(L"NormalBuffer") : nullptr;
    BeginTargets(list, normalBuffer);
    BindFrameConstants(list);
    ObjectBindings bindings;
    // The static_cast relies on every queued object being FBXCharacterData.
    for (CharacterData* queued : drawList) DrawObject(list, *static_cast<FBXCharacterData*>(queued), bindings);
    EndTargets(list, normalBuffer);
    // Clearing the queue means the next frame draws only what is queued after this point.
    drawList.clear();
    list->Close();
    return list;
}

void StandardLightingPipeline::BeginTargets(ID3D12GraphicsCommandList* list, TextureEntry* normalBuffer)
{
    Application& app = *g_application;
    D3D12_RESOURCE_BARRIER barriers[3];
    const UINT count = DrawingTransitions(normalBuffer, false, barriers);
    if (normalBuffer == nullptr) {
        list->ResourceBarrier(count, barriers);
        app.SetMainRenderTarget(list);
        return;
    }
    // Toon variants also write the normals the outline pass reads.
    const Application::MainTargets main = app.MainTargetHandles();
    const D3D12_CPU_DESCRIPTOR_HANDLE targets[2] = {main.renderTarget,
                                                    normalBuffer->rtvHeap->GetCPUDescriptorHandleForHeapStart()};
    list->OMSetRenderTargets(2, targets, FALSE, &main.depth);
    list->RSSetViewports(1, &app.viewport);
    list->RSSetScissorRects(1, &app.scissorRect);
    list->ResourceBarrier(count, barriers);
}

void StandardLightingPipeline::EndTargets(ID3D12GraphicsCommandList* list, TextureEntry* normalBuffer)
{
    D3D12_RESOURCE_BARRIER barriers[3];
    list->ResourceBarrier(DrawingTransitions(normalBuffer, true, barriers), barriers);
}

void StandardLightingPipeline::BindFrameConstants(ID3D12GraphicsCommandList* list)
{
    // The heap must be set on the list before any descriptor table from it is bound.
    list->SetGraphicsRootSignature(rootSignature.Get());
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    ID3D12DescriptorHeap* heaps[] = {descriptorHeap.Get()};
    list->SetDescriptorHeaps(1, heaps);

    // The tone ramp is bound for every variant, and it is created in the heap on first use.
    SetTexture(list, toneTextureRootIndex, L"ToneTexture");
    if (shadowPipeline == nullptr) return;

    BindHeapSlot(list, shadowMapRootIndex, descriptorSlots[L"SHADOW_MAP"]);
    DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL");
    if (light != nullptr && shadowMatrixBuffer) {
        // The light's view is multiplied by the shadow pipeline's projection and written
        // transposed. With no light or no buffer, root 12 is left unset by this call.
        const XMMATRIX lightViewProjection =
            XMMatrixMultiply(XMLoadFloat4x4A(&light->lightView), XMLoadFloat4x4(&shadowPipeline->projection));
        WriteTransposedMatrix(shadowMatrixBuffer.Get(), lightViewProjection);
        list->SetGraphicsRootConstantBufferView(static_cast<UINT>(shadowMapRootIndex + 1),
                                                shadowMatrixBuffer->GetGPUVirtualAddress());
    }
}

void StandardLightingPipeline::DrawObject(ID3D12GraphicsCommandList* list, FBXCharacterData& object,
                                          ObjectBindings& bindings)
{
    Application& app = *g_application;
    // An object without its world buffer or model has nothing that could be placed.
    ID3D12Resource* worldBuffer = object.GetConstantBuffer(0);
    if (worldBuffer == nullptr || object.model == nullptr) return;
    list->SetGraphicsRootConstantBufferView(static_cast<UINT>(objectRootIndex), worldBuffer->GetGPUVirtualAddress());
    // The bone binder reports where the camera's roots start, so the camera binding follows
    // whatever bone layout this variant uses.
    const uint32_t next =
        boneBinder(static_cast<uint32_t>(objectRootIndex + 1), bindings.lastBoneName, &app, list, &object);
    const bool cameraBound = bindings.camera.Bind(list, object.cameraName, next);
    // The directional binder returns the root the ambient binder writes to.
    const uint32_t ambientRoot =
        directionalBinder(static_cast<uint32_t>(lightRootIndex), bindings.lastDirectionalName, &app, list, &object);
    ambientBinder(ambientRoot, bindings.lastAmbientName, &app, list, &object);
    // Until some object of this list has found its camera there is no view to draw with.
    if (!cameraBound) return;

    MeshBufferManager& meshes = *app.meshBufferManager;
    FBXModelData& model = *object.model;
    // This is reset for each object, so every object binds its first named material again even
    // when the previous object used the same one.
    std::wstring lastMaterialName;
    for (const auto& mesh : model.meshes) {
        const bool vertices = meshes.SetVertexBuffer(list, mesh->meshKey);
        const bool indices = meshes.SetIndexBuffer(list, mesh->meshKey);
        // A mesh with no material name keeps the previous mesh's material. The material is bound
        // even when the mesh's buffers are missing.
        if (!mesh->materialName.empty() && mesh->materialName != lastMaterialName) {
            lastMaterialName = mesh->materialName;
            BindMaterial(list, model, mesh->materialName);
        }
        // A mesh whose buffers are missing has nothing to draw.
        if (!vertices || !indices) continue;
        // Every index of the mesh is drawn as a single instance from the start of the bound
        // buffers.
        list->DrawIndexedInstanced(static_cast<UINT>(mesh->indices.size()), 1, 0, 0, 0);
    }
}

void StandardLightingPipeline::BindMaterial(ID3D12GraphicsCommandList* list, const FBXModelData& model,
                                            const std::wstring& name)
{
    auto entry = model.materials.find(name);
    // An unknown or null material binds nothing, so the roots keep whatever the previous material
    // left.
    if (entry == model.materials.end() || !entry->second) return;
    const FBXMaterialData& material = *entry->second;
    if (material.constantBuffer) {
        list->SetGraphicsRootConstantBufferView(kMaterialRoot, material.constantBuffer->GetGPUVirtualAddress());
    }
    // Only the first texture of each kind is used; any later entries are ignored.
    if (!material.diffuseTextures.empty())
        SetTexture(list, materialTextureRootIndex, material.diffuseTextures.front());
    if (!material.specularTextures.empty())
        SetTexture(list, materialTextureRootIndex + 1, material.specularTextures.front());
    if (!material.normalTextures.empty())
        SetTexture(list, materialTextureRootIndex + 2, material.normalTextures.front());
}
