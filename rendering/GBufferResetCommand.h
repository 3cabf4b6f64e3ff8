// First pipeline of the pre-pass: every frame it clears the normal buffer to zero and the shadow
// map's depth to 1.0, so that the passes after it start from clean targets. It draws nothing and
// has no root signature or pipeline state.
#pragma once

#include "rendering/GraphicsPipeLineObjectBase.h"

class GBufferResetCommand : public GraphicsPipeLineObjectBase {
public:
    // Nothing is kept per scene.
    HRESULT Reset() override;
    // The two command lists, created without a pipeline state and closed.
    HRESULT Initialize(ID3D12Device* device) override;
    // Records the two clears, whether or not anything was queued anywhere.
    ID3D12GraphicsCommandList* Draw() override;
};
