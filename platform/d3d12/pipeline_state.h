// ID3D12PipelineState: a Vulkan graphics pipeline for dynamic rendering. Viewport, scissor,
// topology (within its class), blend factor, stencil reference and vertex strides are dynamic, as
// the command list sets them separately in Direct3D 12.
#pragma once

#include "d3d12/com_object.h"

#include <vulkan/vulkan.h>

#include <array>
#include <map>

namespace platform::d3d12 {

class RootSignature;

class PipelineState final : public DeviceChild<ID3D12PipelineState> {
public:
    static HRESULT CreateGraphics(Device* device, const D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc,
                                  PipelineState** made);

    HRESULT STDMETHODCALLTYPE GetCachedBlob(ID3DBlob** blob) override;

    VkPipeline Pipeline() const { return pipeline_; }
    RootSignature* Signature() const { return signature_; }
    uint32_t RenderTargetCount() const { return renderTargetCount_; }
    VkFormat RenderTargetFormat(uint32_t index) const { return renderTargetFormats_[index]; }
    VkFormat DepthFormat() const { return depthFormat_; }
    // Bytes the shaders declare for the constant buffer at `binding`; 0 when not known.
    uint32_t UniformBlockSize(uint32_t binding) const
    {
        const auto found = uniformBlockSizes_.find(binding);
        return found != uniformBlockSizes_.end() ? found->second : 0;
    }

private:
    explicit PipelineState(Device* device) : DeviceChild(device) {}
    ~PipelineState() override;

    VkPipeline pipeline_ = VK_NULL_HANDLE;
    RootSignature* signature_ = nullptr;  // held
    uint32_t renderTargetCount_ = 0;
    std::array<VkFormat, 8> renderTargetFormats_{};
    VkFormat depthFormat_ = VK_FORMAT_UNDEFINED;
    std::map<uint32_t, uint32_t> uniformBlockSizes_;  // binding -> bytes, over both stages
};

PipelineState* AsPipelineState(ID3D12PipelineState* state);

}  // namespace platform::d3d12
