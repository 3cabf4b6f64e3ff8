// Draws FBX models, static or skinned, unlit or lit in the Lambert, Phong, Blinn-Phong and toon
// styles with the directional light's shadow. One class serves ten variants that differ only in
// their flag word and binders. Queuing an object on a lit variant also queues it on the shadow-map
// pipeline of its kind, and on a toon variant on "EdgeDraw"; queued objects are FBXCharacterData.
#pragma once

#include <cstdint>
#include <string>

#include "rendering/GraphicsPipeLineObjectBase.h"
#include "rendering/RootParamBinder.h"

class FBXCharacterData;
class FBXModelData;
class ShadowMapPipeline;
struct TextureEntry;

class StandardLightingPipeline : public GraphicsPipeLineObjectBase {
public:
    static constexpr uint32_t kSkinnedFlag = 0x1;
    static constexpr uint32_t kShadingMask = 0xE;
    static constexpr uint32_t kPhongFlag = 0x4;
    static constexpr uint32_t kBlinnFlag = 0x8;
    static constexpr uint32_t kToonMask = 0x10C;
    static constexpr uint32_t kHeapDescriptors = 20;

    StandardLightingPipeline() = default;
    StandardLightingPipeline(uint32_t flags, RootParamBinder boneBinder, RootParamBinder ambientBinder,
                             RootParamBinder directionalBinder);

    // A new heap; lit variants then put the shadow map's view in slot 0 ("SHADOW_MAP") and make a
    // new shadow-matrix buffer. When the heap cannot be made the pipeline is left without one and
    // draws nothing until a reset succeeds.
    HRESULT Reset() override;
    // Root signature, the shadow and outline pipelines it forwards to, pipeline state, lists, Reset.
    HRESULT Initialize(ID3D12Device* device) override;
    // Null when nothing was queued or there is no heap (the queue is then dropped); otherwise the
    // closed list drawing every mesh of every object.
    ID3D12GraphicsCommandList* Draw() override;
    // Queues the object here and on the forwarding targets, and uploads its world matrix (and, when
    // skinned, its bone palette).
    void AddDrawObject(CharacterData* object) override;

    // Binds the view of the named texture at rootIndex, creating it in the next free slot the first
    // time the name is used since the last reset. With the heap full a new name binds nothing.
    void SetTexture(ID3D12GraphicsCommandList* list, int32_t rootIndex, const std::wstring& name);

    bool IsSkinned() const { return (flags & kSkinnedFlag) != 0; }
    bool IsLit() const { return (flags & kShadingMask) != 0; }
    bool IsToon() const { return (flags & kToonMask) == kToonMask; }

    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> descriptorHeap;
    RenderPipeline* edgeDrawPipeline = nullptr;      // not owned; toon variants only
    ShadowMapPipeline* shadowPipeline = nullptr;     // not owned; lit variants only
    uint32_t flags = 0;
    RootParamBinder boneBinder = RootParamNone;
    RootParamBinder ambientBinder = RootParamNone;
    RootParamBinder directionalBinder = RootParamNone;
    int32_t objectRootIndex = 0;
    int32_t materialTextureRootIndex = 0;
    int32_t lightRootIndex = 0;
    int32_t toneTextureRootIndex = 0;
    int32_t shadowMapRootIndex = 0;
    Microsoft::WRL::ComPtr<ID3D12Resource> shadowMatrixBuffer;  // lit variants: transposed V x P first

private:
    struct ObjectBindings;

    void BindHeapSlot(ID3D12GraphicsCommandList* list, int32_t rootIndex, int32_t slot);
    // The back buffer (and, for toon variants, the normal buffer) as targets, the shadow map
    // readable; EndTargets turns each back.
    void BeginTargets(ID3D12GraphicsCommandList* list, TextureEntry* normalBuffer);
    void EndTargets(ID3D12GraphicsCommandList* list, TextureEntry* normalBuffer);
    // What every object of the frame shares: signature, heap, tone ramp, shadow map and its matrix.
    void BindFrameConstants(ID3D12GraphicsCommandList* list);
    // The object's buffers, camera and lights, then each mesh with its material.
    void DrawObject(ID3D12GraphicsCommandList* list, FBXCharacterData& object, ObjectBindings& bindings);
    void BindMaterial(ID3D12GraphicsCommandList* list, const FBXModelData& model, const std::wstring& name);
};
