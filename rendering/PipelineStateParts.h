// Small builders for the pipeline-state settings the drawing passes share.
#pragma once

#include <d3d12.h>
#include <d3dx12.h>

namespace rendering {

// A triangle-list state with every sample written, the default rasteriser, no strip cut and one
// sample per pixel; the caller adds the layout, blend, depth and target settings.
inline D3D12_GRAPHICS_PIPELINE_STATE_DESC TrianglePipelineDesc()
{
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc{};
    desc.SampleMask = 0xFFFFFFFFu;
    desc.RasterizerState = CD3DX12_RASTERIZER_DESC(D3D12_DEFAULT);
    desc.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    desc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    desc.SampleDesc = {1, 0};
    return desc;
}

// Blending on the first target only: colour is source x sourceBlend + destination x destBlend,
// alpha is the source's, every channel is written.
inline D3D12_BLEND_DESC FirstTargetBlend(D3D12_BLEND sourceBlend, D3D12_BLEND destBlend)
{
    D3D12_BLEND_DESC state{};
    state.AlphaToCoverageEnable = FALSE;
    state.IndependentBlendEnable = FALSE;
    D3D12_RENDER_TARGET_BLEND_DESC& blend = state.RenderTarget[0];
    blend.BlendEnable = TRUE;
    blend.LogicOpEnable = FALSE;
    blend.SrcBlend = sourceBlend;
    blend.DestBlend = destBlend;
    blend.BlendOp = D3D12_BLEND_OP_ADD;
    blend.SrcBlendAlpha = D3D12_BLEND_ONE;
    blend.DestBlendAlpha = D3D12_BLEND_ZERO;
    blend.BlendOpAlpha = D3D12_BLEND_OP_ADD;
    blend.LogicOp = D3D12_LOGIC_OP_NOOP;
    blend.RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    return state;
}

}  // namespace rendering
