// The toon outline post effect: one full-screen quad whose pixel shader finds outlines in the
// normal buffer and the depth buffer and multiplies them into the back buffer. The toon lighting
// variants queue their objects here; the queue only decides whether the pass runs this frame.
#pragma once

#include "rendering/GraphicsPipeLineObjectBase.h"

class EdgeDrawPipeline : public GraphicsPipeLineObjectBase {
public:
    // The heap of two views: "NormalBuffer" at 0 and the main depth buffer ("DepthBuffer") at 1.
    HRESULT Reset() override;
    // Root signature, pipeline state, lists, then Reset.
    HRESULT Initialize(ID3D12Device* device) override;
    // Null when no toon object was queued; otherwise the closed list with the one full-screen draw.
    ID3D12GraphicsCommandList* Draw() override;

    static constexpr uint32_t kHeapDescriptors = 2;

    Microsoft::WRL::ComPtr<ID3D12DescriptorHeap> descriptorHeap;
};
