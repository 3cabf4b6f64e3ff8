// ID3D12GraphicsCommandList: records into a Vulkan command buffer of its allocator. Rendering
// begins lazily at a draw with the bound targets the pipeline writes, and ends before barriers,
// copies and clears. The Set* calls only record what changed in a set of dirty flags; a draw
// brings each dirty state up to date with its own update. Root arguments go to a
// DescriptorSetWriter, which keeps track of them and writes the descriptor set at the draw that
// needs it.
#pragma once

#include "d3d12/com_object.h"
#include "d3d12/descriptor_heap.h"
#include "d3d12/descriptor_set_writer.h"
#include "d3d12/layouts.h"

#include <vulkan/vulkan.h>

#include <array>
#include <vector>

namespace platform::d3d12 {

class CommandAllocator;
class PipelineState;
class Resource;
class RootSignature;

// Inherits ShaderReadPromotion privately, so only this class's own members can treat it as that
// base; ReadLayout below is the hook it overrides from that base.
class CommandList final : public DeviceChild<ID3D12GraphicsCommandList>, private ShaderReadPromotion {
public:
    // The constructor is private, so lists are made only through this factory; the new list is
    // handed back through made, with the HRESULT reporting failure.
    static HRESULT Create(Device* device, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator* allocator,
                          ID3D12PipelineState* initialState, CommandList** made);

    bool IsClosed() const { return closed_; }
    // Stays VK_NULL_HANDLE, its initial value, until a buffer is taken from an allocator for
    // recording.
    VkCommandBuffer CommandBuffer() const { return commandBuffer_; }

    // Always reports DIRECT, whatever type was passed to Create.
    D3D12_COMMAND_LIST_TYPE STDMETHODCALLTYPE GetType() override { return D3D12_COMMAND_LIST_TYPE_DIRECT; }
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE Reset(ID3D12CommandAllocator* allocator, ID3D12PipelineState* initialState) override;
    void STDMETHODCALLTYPE ClearState(ID3D12PipelineState* state) override;
    void STDMETHODCALLTYPE DrawInstanced(UINT vertexCount, UINT instanceCount, UINT startVertex,
                                         UINT startInstance) override;
    void STDMETHODCALLTYPE DrawIndexedInstanced(UINT indexCount, UINT instanceCount, UINT startIndex,
                                                INT baseVertex, UINT startInstance) override;
    void STDMETHODCALLTYPE Dispatch(UINT, UINT, UINT) override;
    void STDMETHODCALLTYPE CopyBufferRegion(ID3D12Resource* destination, UINT64 destinationOffset,
                                            ID3D12Resource* source, UINT64 sourceOffset, UINT64 bytes) override;
    void STDMETHODCALLTYPE CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* destination, UINT x, UINT y, UINT z,
                                             const D3D12_TEXTURE_COPY_LOCATION* source, const D3D12_BOX* box) override;
    void STDMETHODCALLTYPE CopyResource(ID3D12Resource* destination, ID3D12Resource* source) override;
    void STDMETHODCALLTYPE CopyTiles(ID3D12Resource*, const D3D12_TILED_RESOURCE_COORDINATE*,
                                     const D3D12_TILE_REGION_SIZE*, ID3D12Resource*, UINT64,
                                     D3D12_TILE_COPY_FLAGS) override;
    void STDMETHODCALLTYPE ResolveSubresource(ID3D12Resource*, UINT, ID3D12Resource*, UINT, DXGI_FORMAT) override;
    void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY topology) override;
    void STDMETHODCALLTYPE RSSetViewports(UINT count, const D3D12_VIEWPORT* viewports) override;
    void STDMETHODCALLTYPE RSSetScissorRects(UINT count, const D3D12_RECT* rects) override;
    void STDMETHODCALLTYPE OMSetBlendFactor(const FLOAT factor[4]) override;
    void STDMETHODCALLTYPE OMSetStencilRef(UINT reference) override;
    void STDMETHODCALLTYPE SetPipelineState(ID3D12PipelineState* state) override;
    void STDMETHODCALLTYPE ResourceBarrier(UINT count, const D3D12_RESOURCE_BARRIER* barriers) override;
    void STDMETHODCALLTYPE ExecuteBundle(ID3D12GraphicsCommandList*) override;
    void STDMETHODCALLTYPE SetDescriptorHeaps(UINT count, ID3D12DescriptorHeap* const* heaps) override;
    void STDMETHODCALLTYPE SetComputeRootSignature(ID3D12RootSignature*) override;
    void STDMETHODCALLTYPE SetGraphicsRootSignature(ID3D12RootSignature* signature) override;
    void STDMETHODCALLTYPE SetComputeRootDescriptorTable(UINT, D3D12_GPU_DESCRIPTOR_HANDLE) override;
    void STDMETHODCALLTYPE SetGraphicsRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base) override;
    void STDMETHODCALLTYPE SetComputeRoot32BitConstant(UINT, UINT, UINT) override;
    void STDMETHODCALLTYPE SetGraphicsRoot32BitConstant(UINT index, UINT value, UINT offset) override;
    void STDMETHODCALLTYPE SetComputeRoot32BitConstants(UINT, UINT, const void*, UINT) override;
    void STDMETHODCALLTYPE SetGraphicsRoot32BitConstants(UINT index, UINT count, const void* values,
                                                         UINT offset) override;
    void STDMETHODCALLTYPE SetComputeRootConstantBufferView(UINT, D3D12_GPU_VIRTUAL_ADDRESS) override;
    void STDMETHODCALLTYPE SetGraphicsRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address) override;
    void STDMETHODCALLTYPE SetComputeRootShaderResourceView(UINT, D3D12_GPU_VIRTUAL_ADDRESS) override;
    void STDMETHODCALLTYPE SetGraphicsRootShaderResourceView(UINT, D3D12_GPU_VIRTUAL_ADDRESS) override;
    void STDMETHODCALLTYPE SetComputeRootUnorderedAccessView(UINT, D3D12_GPU_VIRTUAL_ADDRESS) override;
    void STDMETHODCALLTYPE SetGraphicsRootUnorderedAccessView(UINT, D3D12_GPU_VIRTUAL_ADDRESS) override;
    void STDMETHODCALLTYPE IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* view) override;
    void STDMETHODCALLTYPE IASetVertexBuffers(UINT startSlot, UINT count, const D3D12_VERTEX_BUFFER_VIEW* views) override;
    void STDMETHODCALLTYPE SOSetTargets(UINT, UINT, const D3D12_STREAM_OUTPUT_BUFFER_VIEW*) override;
    void STDMETHODCALLTYPE OMSetRenderTargets(UINT count, const D3D12_CPU_DESCRIPTOR_HANDLE* renderTargets,
                                              BOOL singleRange, const D3D12_CPU_DESCRIPTOR_HANDLE* depthStencil) override;
    void STDMETHODCALLTYPE ClearDepthStencilView(D3D12_CPU_DESCRIPTOR_HANDLE view, D3D12_CLEAR_FLAGS flags, FLOAT depth,
                                                 UINT8 stencil, UINT rectCount, const D3D12_RECT* rects) override;
    void STDMETHODCALLTYPE ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE view, const FLOAT color[4],
                                                 UINT rectCount, const D3D12_RECT* rects) override;
    void STDMETHODCALLTYPE ClearUnorderedAccessViewUint(D3D12_GPU_DESCRIPTOR_HANDLE, D3D12_CPU_DESCRIPTOR_HANDLE,
                                                        ID3D12Resource*, const UINT[4], UINT, const D3D12_RECT*) override;
    void STDMETHODCALLTYPE ClearUnorderedAccessViewFloat(D3D12_GPU_DESCRIPTOR_HANDLE, D3D12_CPU_DESCRIPTOR_HANDLE,
                                                         ID3D12Resource*, const FLOAT[4], UINT, const D3D12_RECT*) override;
    // Has an empty body: the discard hint records no command and leaves the resource's contents as
    // they were.
    void STDMETHODCALLTYPE DiscardResource(ID3D12Resource*, const D3D12_DISCARD_REGION*) override {}
    void STDMETHODCALLTYPE BeginQuery(ID3D12QueryHeap*, D3D12_QUERY_TYPE, UINT) override;
    void STDMETHODCALLTYPE EndQuery(ID3D12QueryHeap*, D3D12_QUERY_TYPE, UINT) override;
    void STDMETHODCALLTYPE ResolveQueryData(ID3D12QueryHeap*, D3D12_QUERY_TYPE, UINT, UINT, ID3D12Resource*,
                                            UINT64) override;
    void STDMETHODCALLTYPE SetPredication(ID3D12Resource*, UINT64, D3D12_PREDICATION_OP) override;
    // Markers and events have empty bodies and put nothing into the command buffer.
    void STDMETHODCALLTYPE SetMarker(UINT, const void*, UINT) override {}
    void STDMETHODCALLTYPE BeginEvent(UINT, const void*, UINT) override {}
    void STDMETHODCALLTYPE EndEvent() override {}
    void STDMETHODCALLTYPE ExecuteIndirect(ID3D12CommandSignature*, UINT, ID3D12Resource*, UINT64, ID3D12Resource*,
                                           UINT64) override;

private:
    explicit CommandList(Device* device) : DeviceChild(device) {}
    ~CommandList() override;

    // What a draw must redo before it records; everything is dirty after Reset.
    enum Dirty : uint32_t {
        kPipelineDirty = 1u << 0,               // the pipeline to bind
        kRenderingDirty = 1u << 1,              // the rendering to check: targets, the pipeline's formats, the viewport
        kRootConstantsDirty = 1u << 2,          // root constants to upload into the ring
        kDescriptorSetContentsDirty = 1u << 3,  // the set to check against the root arguments, the
                                                // pipeline's reads and the textures' states
        kDescriptorBindingDirty = 1u << 4,      // the set or its dynamic offsets to bind
        // The flags from here to the index buffer each stand for one piece of dynamic state held
        // in the fields below, which its own Update method records.
        kViewportDirty = 1u << 5,
        kScissorDirty = 1u << 6,
        kTopologyDirty = 1u << 7,
        kBlendAndStencilDirty = 1u << 8,
        kVertexBuffersDirty = 1u << 9,
        kIndexBufferDirty = 1u << 10,
        // Sets every bit, including bits no flag uses, which is why dirty_ starts at this value:
        // any IsDirty query is true until that flag has been cleaned.
        kAllDirty = ~0u,
    };
    // True when any of the given bits is set: with dirty_ equal to kScissorDirty (0x40),
    // IsDirty(kViewportDirty | kScissorDirty) tests 0x60 and returns true.
    bool IsDirty(uint32_t flags) const { return (dirty_ & flags) != 0; }
    void MarkDirty(uint32_t flags) { dirty_ |= flags; }
    // Clears only the given bits: dirty_ of 0x21 (pipeline and viewport) becomes 0x01 after
    // MarkClean(kViewportDirty).
    void MarkClean(uint32_t flags) { dirty_ &= ~flags; }

    bool Recording(const char* call);
    void ResetState();
    // Copies and clears of whole images may not be recorded inside a Vulkan rendering, so those
    // calls end it first, and the next draw must begin a new one.
    void EndRendering();
    // Walks the dirty flags before a draw and calls the Update method for each bit set; like
    // UpdateIndexBuffer, it returns a bool so a draw can stop when preparation fails.
    bool PrepareDraw(const char* call);
    void UploadRootConstants();
    void UpdateDescriptorSet(const char* call);
    void UpdateRendering();
    void UpdatePipeline();
    void BindDescriptorSet();
    void UpdateViewport();
    void UpdateScissor();
    void UpdateTopology();
    void UpdateBlendAndStencil();
    void UpdateVertexBuffers();
    bool UpdateIndexBuffer(const char* call);
    VkImageLayout ReadLayout(Resource* resource) override;  // promotes a COMMON texture to a shader-read state
    // Unlike ReadLayout, takes the state the copy needs and returns the Vulkan layout the copy is
    // recorded with.
    VkImageLayout PromoteForCopy(Resource* resource, D3D12_RESOURCE_STATES state);
    // aspects selects which parts of target are cleared, value gives the color or the depth and
    // stencil to write, and rects holds rectCount rectangles.
    void ClearAttachment(const Descriptor& target, VkImageAspectFlags aspects, const VkClearValue& value,
                         UINT rectCount, const D3D12_RECT* rects);
    // colors is a fixed array of eight, of which only the first colorCount are read; depth may be
    // null when there is no depth target, and clear stays null unless the caller passes clear
    // values.
    void BeginRenderingWith(const std::array<const Descriptor*, 8>& colors, uint32_t colorCount,
                            const Descriptor* depth, VkExtent2D extent,
                            const VkClearValue* clear = nullptr);

    CommandAllocator* allocator_ = nullptr;  // held while recording
    VkCommandBuffer commandBuffer_ = VK_NULL_HANDLE;
    BarrierBatch barriers_;  // recorded before the next command of any other kind
    // Two separate flags: recording_ follows whether a command buffer is taken, closed_ whether
    // Close has run, as IsClosed reports.
    bool closed_ = false;
    bool recording_ = false;
    uint32_t dirty_ = kAllDirty;

    // The last root signature and pipeline set on the list; boundPipeline_ is the Vulkan pipeline
    // last bound in the command buffer, which can lag behind pipeline_ until UpdatePipeline runs.
    RootSignature* signature_ = nullptr;
    PipelineState* pipeline_ = nullptr;
    VkPipeline boundPipeline_ = VK_NULL_HANDLE;
    DescriptorSetWriter descriptors_;
    VkDescriptorSet boundSet_ = VK_NULL_HANDLE;  // with the dynamic offsets it was bound with
    std::vector<uint32_t> boundOffsets_;

    // The targets from the last OMSetRenderTargets call: up to eight colors, the D3D12 limit, and
    // an optional depth-stencil whose presence hasDepthStencil_ records.
    std::array<Descriptor, 8> renderTargets_{};
    uint32_t renderTargetCount_ = 0;
    Descriptor depthStencil_{};
    bool hasDepthStencil_ = false;

    // The rendering now open in the command buffer, kept as views and an extent, so
    // UpdateRendering can tell whether the bound targets still match it or it must end and begin
    // again.
    bool rendering_ = false;
    std::array<VkImageView, 8> renderingColors_{};
    uint32_t renderingColorCount_ = 0;
    VkImageView renderingDepth_ = VK_NULL_HANDLE;
    VkExtent2D renderingExtent_{};

    // One viewport and one scissor rectangle are kept; the Set flags tell a value never given
    // apart from a zero one, since both start zeroed.
    D3D12_VIEWPORT viewport_{};
    bool viewportSet_ = false;
    D3D12_RECT scissor_{};
    bool scissorSet_ = false;
    // Stays UNDEFINED until IASetPrimitiveTopology supplies one.
    D3D12_PRIMITIVE_TOPOLOGY topology_ = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    // Defaults match D3D12's: a blend factor of all ones and a stencil reference of zero.
    std::array<float, 4> blendFactor_{1, 1, 1, 1};
    UINT stencilReference_ = 0;

    // Sixteen vertex buffer slots; vertexBufferCount_ tracks how many of them are in use.
    std::array<D3D12_VERTEX_BUFFER_VIEW, 16> vertexBuffers_{};
    uint32_t vertexBufferCount_ = 0;
    // Zeroed until IASetIndexBuffer sets it; an indexed draw reads it through UpdateIndexBuffer,
    // whose bool result lets that step fail.
    D3D12_INDEX_BUFFER_VIEW indexBuffer_{};

    std::vector<Resource*> promoted_;  // textures promoted to a read state: back to COMMON at Close
};

// Turns an ID3D12CommandList pointer back into the CommandList behind it, giving access to members
// such as CommandBuffer and IsClosed.
CommandList* AsCommandList(ID3D12CommandList* list);

}  // namespace platform::d3d12
