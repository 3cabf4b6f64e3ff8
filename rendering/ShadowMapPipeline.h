// Draws the depth of lit meshes, seen from the scene's directional light, into the application's
// shadow map during the pre-pass. Two instances: "StaticShadowMap" for 60-byte static vertices and
// "SkeltalShadowMap" for 124-byte skinned ones. Only the lit lighting pipelines queue objects here,
// and every object queued is an FBXCharacterData.
#pragma once

#include <DirectXMath.h>

#include "rendering/GraphicsPipeLineObjectBase.h"

class ShadowMapPipeline : public GraphicsPipeLineObjectBase {
public:
    // Nothing is kept per scene.
    HRESULT Reset() override;
    // Root signature, pipeline state, the light's projection and its buffer, lists, viewport.
    HRESULT Initialize(ID3D12Device* device) override;
    // Null when nothing was queued; otherwise the closed list with one draw per mesh per object.
    ID3D12GraphicsCommandList* Draw() override;

    bool isStatic = false;  // set before registration
    // The light's orthographic projection, as built (row vectors, not transposed); the lighting
    // pipelines read it to build their shadow matrix.
    DirectX::XMFLOAT4X4 projection{};
    Microsoft::WRL::ComPtr<ID3D12Resource> projectionBuffer;  // 256 bytes: transposed projection first
    D3D12_VIEWPORT viewport{};
    D3D12_RECT scissorRect{};
};
