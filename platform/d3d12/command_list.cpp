/*
 * Records ID3D12GraphicsCommandList calls into a Vulkan command buffer taken from the list's
 * allocator. State setters only store values and raise dirty bits; PrepareDraw replays the dirty
 * pieces in a fixed order just before each draw. Each Resource carries its recordedState. Barriers
 * map it to image layouts through barriers_, which is flushed before each command that depends on
 * it. Copies and shader reads of a COMMON texture promote it implicitly and list it in promoted_,
 * so that Close returns it to COMMON. Dynamic rendering begins lazily at a draw and ends before
 * any barrier, copy or clear.
 */
#include "d3d12/command_list.h"

#include "d3d12/command_allocator.h"
#include "d3d12/device.h"
#include "d3d12/formats.h"
#include "d3d12/layouts.h"
#include "d3d12/pipeline_state.h"
#include "d3d12/ranges.h"
#include "d3d12/recorded_work.h"
#include "d3d12/resource.h"
#include "d3d12/root_signature.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace platform::d3d12 {
namespace {

// The state a shader read promotes a texture to; it carries both read bits, so either stage may
// sample it.
constexpr D3D12_RESOURCE_STATES kShaderRead =
    D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;

// Any other value, including UNDEFINED, becomes a triangle list.
VkPrimitiveTopology Topology(D3D12_PRIMITIVE_TOPOLOGY topology)
{
    switch (topology) {
    case D3D_PRIMITIVE_TOPOLOGY_POINTLIST: return VK_PRIMITIVE_TOPOLOGY_POINT_LIST;
    case D3D_PRIMITIVE_TOPOLOGY_LINELIST: return VK_PRIMITIVE_TOPOLOGY_LINE_LIST;
    case D3D_PRIMITIVE_TOPOLOGY_LINESTRIP: return VK_PRIMITIVE_TOPOLOGY_LINE_STRIP;
    case D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP;
    default: return VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    }
}

// A subresource index is mip + layer * mips + plane * mips * layers. With 3 mips and 2 layers,
// index 8 gives plane 8/6 = 1, mip 8%3 = 2 and layer (8/3)%2 = 0. Plane 1 of a format with stencil
// selects the stencil aspect.
VkImageSubresourceLayers SubresourceLayers(Resource* resource, UINT subresource)
{
    const uint32_t mips = resource->MipLevels();
    VkImageAspectFlags aspect = resource->IsDepth() ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
    const uint32_t plane = subresource / (mips * resource->Layers());
    if (plane == 1 && HasStencil(resource->Format())) aspect = VK_IMAGE_ASPECT_STENCIL_BIT;
    return {aspect, subresource % mips, (subresource / mips) % resource->Layers(), 1};
}

}  // namespace

// Holds only for lists made by this code: the cast assumes the concrete type.
CommandList* AsCommandList(ID3D12CommandList* list) { return static_cast<CommandList*>(list); }

HRESULT CommandList::Create(Device* device, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator* allocator,
                            ID3D12PipelineState* initialState, CommandList** made)
{
    if (type != D3D12_COMMAND_LIST_TYPE_DIRECT) {
        return InvalidArgument("ID3D12Device::CreateCommandList", "only direct command lists are supported");
    }
    if (allocator == nullptr) return InvalidArgument("ID3D12Device::CreateCommandList", "no allocator");
    auto* list = new CommandList(device);
    // Marked closed first because Reset refuses an open list; Reset then takes the allocator,
    // begins the command buffer and applies initialState.
    list->closed_ = true;
    const HRESULT result = list->Reset(allocator, initialState);
    if (FAILED(result)) {
        list->Release();
        return result;
    }
    *made = list;
    return S_OK;
}

// Drops the references the list holds on its allocator, pipeline and root signature.
CommandList::~CommandList()
{
    if (allocator_ != nullptr) allocator_->Release();
    if (pipeline_ != nullptr) pipeline_->Release();
    if (signature_ != nullptr) signature_->Release();
}

// Gate for recording calls: on a closed list the call is reported and the caller skips it.
bool CommandList::Recording(const char* call)
{
    if (recording_) return true;
    ReportUnsupported(call, "the command list is closed");
    return false;
}

// Returns every bound piece of state to its starting value and marks everything dirty, so the next
// draw re-emits it all into the command buffer. It also empties promoted_, which ClearState saves
// beforehand.
void CommandList::ResetState()
{
    if (signature_ != nullptr) signature_->Release();
    signature_ = nullptr;
    if (pipeline_ != nullptr) pipeline_->Release();
    pipeline_ = nullptr;
    boundPipeline_ = VK_NULL_HANDLE;
    boundSet_ = VK_NULL_HANDLE;
    boundOffsets_.clear();
    descriptors_.Reset(nullptr);
    renderTargetCount_ = 0;
    hasDepthStencil_ = false;
    rendering_ = false;
    viewportSet_ = scissorSet_ = false;
    topology_ = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    blendFactor_ = {1, 1, 1, 1};
    stencilReference_ = 0;
    vertexBufferCount_ = 0;
    indexBuffer_ = {};
    promoted_.clear();
    dirty_ = kAllDirty;
}

HRESULT CommandList::Reset(ID3D12CommandAllocator* allocator, ID3D12PipelineState* initialState)
{
    // An open list cannot be reset: its command buffer must first be ended by Close.
    if (!closed_) return InvalidArgument("ID3D12GraphicsCommandList::Reset", "the list is still open");
    if (allocator == nullptr) return InvalidArgument("ID3D12GraphicsCommandList::Reset", "no allocator");
    ResetState();
    auto* ours = static_cast<CommandAllocator*>(allocator);
    // AddRef comes before Release, so resetting with the allocator already held never drops its
    // last reference in between.
    ours->AddRef();
    if (allocator_ != nullptr) allocator_->Release();
    allocator_ = ours;
    // Each Reset takes a further command buffer from the allocator, and the one used before stays
    // with the allocator.
    commandBuffer_ = allocator_->NextCommandBuffer();
    auto begin = VkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    // A closed list may be executed again while an earlier execution is still in flight.
    begin.flags = VK_COMMAND_BUFFER_USAGE_SIMULTANEOUS_USE_BIT;
    Check(vkBeginCommandBuffer(commandBuffer_, &begin), "vkBeginCommandBuffer");
    closed_ = false;
    recording_ = true;
    if (initialState != nullptr) SetPipelineState(initialState);
    return S_OK;
}

HRESULT CommandList::Close()
{
    if (closed_) return InvalidArgument("ID3D12GraphicsCommandList::Close", "the list is already closed");
    // A rendering under way must end before barriers are recorded and the buffer is ended.
    EndRendering();
    // Textures promoted to a read state by use decay back to COMMON when the list has run.
    for (Resource* resource : promoted_) {
        // A promoted texture already back in COMMON needs no transition.
        if (resource->recordedState == D3D12_RESOURCE_STATE_COMMON) continue;
        barriers_.Transition(commandBuffer_, resource->Image(), resource->Aspects(), resource->RecordedLayout(),
                        resource->LayoutOf(D3D12_RESOURCE_STATE_COMMON));
        resource->recordedState = D3D12_RESOURCE_STATE_COMMON;
    }
    promoted_.clear();
    // Pending barriers are written before vkEndCommandBuffer, so none are lost.
    barriers_.Flush(commandBuffer_);
    Check(vkEndCommandBuffer(commandBuffer_), "vkEndCommandBuffer");
    closed_ = true;
    recording_ = false;
    return S_OK;
}

void CommandList::ClearState(ID3D12PipelineState* state)
{
    if (!Recording("ID3D12GraphicsCommandList::ClearState")) return;
    EndRendering();
    // Promoted textures still sit in their promoted layouts, so the list survives ResetState and
    // Close can still return them to COMMON.
    std::vector<Resource*> promoted = std::move(promoted_);
    ResetState();
    promoted_ = std::move(promoted);
    if (state != nullptr) SetPipelineState(state);
}

// Marking rendering dirty makes the next draw begin a new rendering.
void CommandList::EndRendering()
{
    if (!rendering_) return;
    vkCmdEndRendering(commandBuffer_);
    rendering_ = false;
    MarkDirty(kRenderingDirty);
}

// --- State -------------------------------------------------------------------------------------

void CommandList::IASetPrimitiveTopology(D3D12_PRIMITIVE_TOPOLOGY topology)
{
    if (topology == topology_) return;
    topology_ = topology;
    MarkDirty(kTopologyDirty);
}

void CommandList::RSSetViewports(UINT count, const D3D12_VIEWPORT* viewports)
{
    if (count == 0 || viewports == nullptr) return;
    // Only viewport 0 is used; the rest are reported and ignored.
    if (count > 1) ReportUnsupported("ID3D12GraphicsCommandList::RSSetViewports", "only the first viewport is used");
    if (viewportSet_ && std::memcmp(&viewport_, &viewports[0], sizeof viewport_) == 0) return;
    viewport_ = viewports[0];
    viewportSet_ = true;
    MarkDirty(kViewportDirty | kRenderingDirty);  // with no target bound, the viewport gives the area
}

void CommandList::RSSetScissorRects(UINT count, const D3D12_RECT* rects)
{
    if (count == 0 || rects == nullptr) return;
    if (count > 1) ReportUnsupported("ID3D12GraphicsCommandList::RSSetScissorRects", "only the first rectangle is used");
    if (scissorSet_ && std::memcmp(&scissor_, &rects[0], sizeof scissor_) == 0) return;
    scissor_ = rects[0];
    scissorSet_ = true;
    MarkDirty(kScissorDirty);
}

void CommandList::OMSetBlendFactor(const FLOAT factor[4])
{
    // Null restores the default factor of all ones; otherwise four floats are read.
    if (factor == nullptr) {
        blendFactor_ = {1, 1, 1, 1};
    } else {
        std::copy(factor, factor + 4, blendFactor_.begin());
    }
    MarkDirty(kBlendAndStencilDirty);
}

void CommandList::OMSetStencilRef(UINT reference)
{
    stencilReference_ = reference;
    MarkDirty(kBlendAndStencilDirty);
}

void CommandList::SetPipelineState(ID3D12PipelineState* state)
{
    // The same pipeline state again changes nothing and raises no dirty bits.
    if (AsPipelineState(state) == pipeline_) return;
    if (state != nullptr) state->AddRef();
    if (pipeline_ != nullptr) pipeline_->Release();
    pipeline_ = AsPipelineState(state);
    // Its shaders may read more of a root constant buffer than the set binds, and write other targets.
    MarkDirty(kPipelineDirty | kRenderingDirty | kDescriptorSetContentsDirty);
}

void CommandList::SetDescriptorHeaps(UINT, ID3D12DescriptorHeap* const*)
{
    // Descriptor tables name their descriptors by address: nothing to bind.
}

void CommandList::SetGraphicsRootSignature(ID3D12RootSignature* signature)
{
    RootSignature* ours = AsRootSignature(signature);
    if (ours == signature_) return;  // binding the same signature again keeps the arguments
    if (ours != nullptr) ours->AddRef();
    if (signature_ != nullptr) signature_->Release();
    signature_ = ours;
    // A different signature has a different parameter layout, so every stored root argument is
    // discarded.
    descriptors_.Reset(ours);
    MarkDirty(kDescriptorSetContentsDirty);
}

void CommandList::SetGraphicsRootDescriptorTable(UINT index, D3D12_GPU_DESCRIPTOR_HANDLE base)
{
    if (index >= descriptors_.Count()) {
        ReportUnsupported("ID3D12GraphicsCommandList::SetGraphicsRootDescriptorTable", "no such root parameter");
        return;
    }
    // SetTable reports whether the address changed, so binding the same table again marks nothing.
    if (descriptors_.SetTable(index, base.ptr)) MarkDirty(kDescriptorSetContentsDirty);
}

void CommandList::SetGraphicsRoot32BitConstant(UINT index, UINT value, UINT offset)
{
    SetGraphicsRoot32BitConstants(index, 1, &value, offset);
}

void CommandList::SetGraphicsRoot32BitConstants(UINT index, UINT count, const void* values, UINT offset)
{
    // Rejects an unknown index, a parameter that is not constants, and values past the parameter's
    // count. With offset 3 and count 2 into a 4-value parameter, 3 + 2 > 4, so the call is
    // refused.
    if (index >= descriptors_.Count() || signature_->Parameters()[index].kind != RootSignature::ParameterKind::Constants ||
        !FitsWithin(offset, count, signature_->Parameters()[index].num32BitValues)) {
        ReportUnsupported("ID3D12GraphicsCommandList::SetGraphicsRoot32BitConstants",
                          "not a constants parameter, or too many values");
        return;
    }
    descriptors_.SetRootConstants(index, offset, count, values);
    // The values are only staged here; UploadRootConstants copies them to GPU memory at the next
    // draw.
    MarkDirty(kRootConstantsDirty);
}

void CommandList::SetGraphicsRootConstantBufferView(UINT index, D3D12_GPU_VIRTUAL_ADDRESS address)
{
    if (index >= descriptors_.Count()) {
        ReportUnsupported("ID3D12GraphicsCommandList::SetGraphicsRootConstantBufferView", "no such root parameter");
        return;
    }
    // The address is resolved now: the buffer must live until the list has run, as on Windows.
    VkDeviceSize offset = 0;
    // Address 0 clears the parameter; any other address is mapped back to its buffer and the
    // offset inside it.
    Resource* resource = address != 0 ? Resource::FromAddress(address, &offset) : nullptr;
    const bool changed = resource != nullptr
                             ? descriptors_.SetRootBuffer(index, resource->Buffer(), offset, resource->Size())
                             : descriptors_.SetRootBuffer(index, VK_NULL_HANDLE, 0, 0);
    if (changed) MarkDirty(kDescriptorSetContentsDirty);
}

void CommandList::IASetIndexBuffer(const D3D12_INDEX_BUFFER_VIEW* view)
{
    // A null view unbinds and is stored as an all-zero view; the byte compare drops repeated
    // identical calls.
    const D3D12_INDEX_BUFFER_VIEW next = view != nullptr ? *view : D3D12_INDEX_BUFFER_VIEW{};
    if (std::memcmp(&next, &indexBuffer_, sizeof next) == 0) return;
    indexBuffer_ = next;
    MarkDirty(kIndexBufferDirty);
}

void CommandList::IASetVertexBuffers(UINT startSlot, UINT count, const D3D12_VERTEX_BUFFER_VIEW* views)
{
    if (!FitsWithin(startSlot, count, vertexBuffers_.size())) {
        ReportUnsupported("ID3D12GraphicsCommandList::IASetVertexBuffers", "slot out of range");
        return;
    }
    // Reaching past the slots bound so far counts as a change, even when the new views equal the
    // zeroed ones stored there.
    bool changed = startSlot + count > vertexBufferCount_;
    for (UINT i = 0; i < count; ++i) {
        // A null views array sets the slots to empty views.
        const D3D12_VERTEX_BUFFER_VIEW next = views != nullptr ? views[i] : D3D12_VERTEX_BUFFER_VIEW{};
        D3D12_VERTEX_BUFFER_VIEW& slot = vertexBuffers_[startSlot + i];
        changed = changed || std::memcmp(&next, &slot, sizeof next) != 0;
        slot = next;
    }
    if (!changed) return;
    // The bound slot count only grows: a later call on lower slots keeps the higher slots bound
    // until ResetState.
    vertexBufferCount_ = std::max(vertexBufferCount_, startSlot + count);
    MarkDirty(kVertexBuffersDirty);
}

void CommandList::OMSetRenderTargets(UINT count, const D3D12_CPU_DESCRIPTOR_HANDLE* renderTargets, BOOL singleRange,
                                     const D3D12_CPU_DESCRIPTOR_HANDLE* depthStencil)
{
    // At most 8, the size of renderTargets_.
    if (count > 8) {
        ReportUnsupported("ID3D12GraphicsCommandList::OMSetRenderTargets", "more than 8 render targets");
        return;
    }
    // The descriptors are read now, as on Windows.
    renderTargetCount_ = count;
    for (UINT i = 0; i < count; ++i) {
        // With singleRange the handles are consecutive descriptors after the first: target 2 sits
        // at renderTargets[0].ptr + 2 * kDescriptorIncrement.
        const SIZE_T handle = singleRange ? renderTargets[0].ptr + size_t{i} * kDescriptorIncrement : renderTargets[i].ptr;
        renderTargets_[i] = *DescriptorAt(handle);
    }
    // A null pointer or a zero handle means no depth-stencil target.
    hasDepthStencil_ = depthStencil != nullptr && depthStencil->ptr != 0;
    if (hasDepthStencil_) depthStencil_ = *DescriptorAt(depthStencil->ptr);
    // Only rendering is marked dirty; the new attachments take effect at the next draw.
    MarkDirty(kRenderingDirty);
}

// --- Barriers and copies ----------------------------------------------------------------------

void CommandList::ResourceBarrier(UINT count, const D3D12_RESOURCE_BARRIER* barriers)
{
    if (!Recording("ID3D12GraphicsCommandList::ResourceBarrier")) return;
    // Barriers cannot be recorded inside a dynamic rendering, so it ends first.
    EndRendering();
    // Textures the set reads may be left in other layouts.
    descriptors_.TextureStatesMayHaveChanged();
    MarkDirty(kDescriptorSetContentsDirty);
    // Buffer transitions and every barrier that is not a transition are merged into one memory
    // barrier after the loop.
    bool memory = false;
    for (UINT i = 0; i < count; ++i) {
        const D3D12_RESOURCE_BARRIER& barrier = barriers[i];
        if (barrier.Type != D3D12_RESOURCE_BARRIER_TYPE_TRANSITION) {
            memory = true;
            continue;
        }
        // Split barriers take effect at their END_ONLY half; the BEGIN_ONLY half records nothing.
        if ((barrier.Flags & D3D12_RESOURCE_BARRIER_FLAG_BEGIN_ONLY) != 0) continue;
        Resource* resource = AsResource(barrier.Transition.pResource);
        if (resource == nullptr) continue;
        if (resource->IsBuffer()) {
            memory = true;
            // A buffer has no layout to change: only its recorded state moves, and the memory
            // barrier covers it.
            resource->recordedState = barrier.Transition.StateAfter;
            continue;
        }
        D3D12_RESOURCE_STATES before = barrier.Transition.StateBefore;
        // A texture promoted by use is where its use left it, whatever the barrier says.
        if (before == D3D12_RESOURCE_STATE_COMMON) before = resource->recordedState;
        // An explicit barrier takes over from promotion, so Close no longer returns this texture
        // to COMMON.
        std::erase(promoted_, resource);
        const VkImageLayout from = resource->LayoutOf(before);
        const VkImageLayout to = resource->LayoutOf(barrier.Transition.StateAfter);
        const UINT subresource = barrier.Transition.Subresource;
        // ALL_SUBRESOURCES transitions the whole image; a single index transitions one mip of one
        // layer.
        if (subresource == D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES) {
            barriers_.Transition(commandBuffer_, resource->Image(), resource->Aspects(), from, to);
        } else {
            const VkImageSubresourceLayers layers = SubresourceLayers(resource, subresource);
            barriers_.Transition(commandBuffer_, resource->Image(), resource->Aspects(), from, to, layers.mipLevel, 1,
                            layers.baseArrayLayer, 1);
        }
        resource->recordedState = barrier.Transition.StateAfter;
    }
    // One memory barrier serves every buffer and non-transition barrier in the call.
    if (memory) barriers_.Memory();
}

// Implicit promotion for copies: a COMMON texture is moved to the copy state, and the layout to
// copy with is returned. Only copy-source promotions go into promoted_, so only they return to
// COMMON at Close.
VkImageLayout CommandList::PromoteForCopy(Resource* resource, D3D12_RESOURCE_STATES state)
{
    if (resource->recordedState == D3D12_RESOURCE_STATE_COMMON) {
        barriers_.Transition(commandBuffer_, resource->Image(), resource->Aspects(), resource->RecordedLayout(),
                        resource->LayoutOf(state));
        resource->recordedState = state;
        if (state == D3D12_RESOURCE_STATE_COPY_SOURCE) promoted_.push_back(resource);
    }
    // A texture that is not in COMMON is copied in whatever layout its recorded state maps to.
    return resource->RecordedLayout();
}

void CommandList::CopyBufferRegion(ID3D12Resource* destination, UINT64 destinationOffset, ID3D12Resource* source,
                                   UINT64 sourceOffset, UINT64 bytes)
{
    constexpr const char* kCall = "ID3D12GraphicsCommandList::CopyBufferRegion";
    if (!Recording(kCall)) return;
    Resource* to = AsResource(destination);
    Resource* from = AsResource(source);
    // Both resources must be buffers with both ranges inside them: 100 bytes at offset 200 in a
    // 256-byte buffer is refused.
    if (to == nullptr || from == nullptr || !to->IsBuffer() || !from->IsBuffer() ||
        !FitsWithin(destinationOffset, bytes, to->Size()) || !FitsWithin(sourceOffset, bytes, from->Size())) {
        ReportUnsupported(kCall, "both resources must be buffers and the ranges inside them");
        return;
    }
    if (bytes == 0) return;
    EndRendering();
    const VkBufferCopy region{sourceOffset, destinationOffset, bytes};
    // Pending transitions must reach the buffer before the copy, and the memory barrier afterwards
    // orders the copy's writes before later commands.
    barriers_.Flush(commandBuffer_);
    vkCmdCopyBuffer(commandBuffer_, from->Buffer(), to->Buffer(), 1, &region);
    barriers_.Memory();
}

void CommandList::CopyTextureRegion(const D3D12_TEXTURE_COPY_LOCATION* destination, UINT x, UINT y, UINT z,
                                    const D3D12_TEXTURE_COPY_LOCATION* source, const D3D12_BOX* box)
{
    constexpr const char* kCall = "ID3D12GraphicsCommandList::CopyTextureRegion";
    if (!Recording(kCall)) return;
    // Null locations or resources return without recording or reporting anything.
    if (destination == nullptr || source == nullptr) return;
    Resource* to = AsResource(destination->pResource);
    Resource* from = AsResource(source->pResource);
    if (to == nullptr || from == nullptr) return;
    EndRendering();

    // Fills a buffer-image region from a placed footprint. Vulkan measures row length in texels,
    // so RowPitch must divide by the texel size: a 4-byte format with RowPitch 1024 gives
    // bufferRowLength 256.
    auto bufferRegion = [&](const D3D12_PLACED_SUBRESOURCE_FOOTPRINT& placed, Resource* image, UINT subresource,
                            VkOffset3D imageOffset, bool fromBuffer, VkBufferImageCopy* region) {
        const UINT texel = DescribeFormat(placed.Footprint.Format).bytesPerTexel;
        if (texel == 0 || placed.Footprint.RowPitch % texel != 0) {
            ReportUnsupported(kCall, "the footprint's row pitch is not a whole number of texels");
            return false;
        }
        region->bufferOffset = placed.Offset;
        region->bufferRowLength = placed.Footprint.RowPitch / texel;
        region->bufferImageHeight = placed.Footprint.Height;
        region->imageSubresource = SubresourceLayers(image, subresource);
        region->imageOffset = imageOffset;
        region->imageExtent = {placed.Footprint.Width, placed.Footprint.Height, 1};
        // For uploads the box picks a sub-rectangle of the footprint: with top 2, left 3, pitch
        // 1024 and 4-byte texels the offset grows by 2*1024 + 3*4 = 2060. Readback applies its box
        // after this call instead.
        if (box != nullptr) {
            if (fromBuffer) {
                region->bufferOffset += UINT64{box->top} * placed.Footprint.RowPitch + UINT64{box->left} * texel;
                region->imageExtent = {box->right - box->left, box->bottom - box->top, 1};
            }
        }
        return true;
    };

    // Upload: a placed footprint in a buffer goes to a texture subresource, and the texture is
    // promoted to COPY_DEST.
    if (to->IsBuffer() == false && from->IsBuffer() &&
        destination->Type == D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX &&
        source->Type == D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT) {
        VkBufferImageCopy region{};
        if (!bufferRegion(source->PlacedFootprint, to, destination->SubresourceIndex,
                          {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z)}, true, &region)) {
            return;
        }
        const VkImageLayout layout = PromoteForCopy(to, D3D12_RESOURCE_STATE_COPY_DEST);
        barriers_.Flush(commandBuffer_);
        vkCmdCopyBufferToImage(commandBuffer_, from->Buffer(), to->Image(), layout, 1, &region);
        return;
    }
    // Readback: the box gives the image origin and extent, while x and y place the result inside
    // the footprint. With y 4, x 2, pitch 1024 and 4-byte texels the buffer offset grows by 4104.
    if (to->IsBuffer() && !from->IsBuffer() && destination->Type == D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT &&
        source->Type == D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX) {
        VkBufferImageCopy region{};
        VkOffset3D offset{0, 0, 0};
        if (box != nullptr) offset = {static_cast<int32_t>(box->left), static_cast<int32_t>(box->top), 0};
        if (!bufferRegion(destination->PlacedFootprint, from, source->SubresourceIndex, offset, false, &region)) return;
        if (box != nullptr) region.imageExtent = {box->right - box->left, box->bottom - box->top, 1};
        const UINT texel = DescribeFormat(destination->PlacedFootprint.Footprint.Format).bytesPerTexel;
        region.bufferOffset += UINT64{y} * destination->PlacedFootprint.Footprint.RowPitch + UINT64{x} * texel;
        const VkImageLayout layout = PromoteForCopy(from, D3D12_RESOURCE_STATE_COPY_SOURCE);
        barriers_.Flush(commandBuffer_);
        vkCmdCopyImageToBuffer(commandBuffer_, from->Image(), layout, to->Buffer(), 1, &region);
        // The memory barrier orders later reads of the buffer after the copy's writes.
        barriers_.Memory();
        return;
    }
    // Texture to texture: with no box the whole source mip is copied, one layer deep.
    if (!to->IsBuffer() && !from->IsBuffer() && destination->Type == D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX &&
        source->Type == D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX) {
        VkImageCopy region{};
        region.srcSubresource = SubresourceLayers(from, source->SubresourceIndex);
        region.dstSubresource = SubresourceLayers(to, destination->SubresourceIndex);
        const VkExtent2D extent = from->MipExtent(region.srcSubresource.mipLevel);
        region.srcOffset = box != nullptr ? VkOffset3D{static_cast<int32_t>(box->left), static_cast<int32_t>(box->top), 0}
                                          : VkOffset3D{0, 0, 0};
        region.dstOffset = {static_cast<int32_t>(x), static_cast<int32_t>(y), 0};
        region.extent = box != nullptr ? VkExtent3D{box->right - box->left, box->bottom - box->top, 1}
                                       : VkExtent3D{extent.width, extent.height, 1};
        // The source is promoted before the destination, and both transitions are flushed together
        // ahead of the copy.
        const VkImageLayout fromLayout = PromoteForCopy(from, D3D12_RESOURCE_STATE_COPY_SOURCE);
        const VkImageLayout toLayout = PromoteForCopy(to, D3D12_RESOURCE_STATE_COPY_DEST);
        barriers_.Flush(commandBuffer_);
        vkCmdCopyImage(commandBuffer_, from->Image(), fromLayout, to->Image(), toLayout, 1, &region);
        return;
    }
    ReportUnsupported(kCall, "this combination of copy locations is not supported");
}

// Buffers copy the smaller of the two sizes. Textures copy subresources 0 up to the smaller mip
// count, which covers the first array layer and plane only. The Recording check happens in the
// copies this calls.
void CommandList::CopyResource(ID3D12Resource* destination, ID3D12Resource* source)
{
    Resource* to = AsResource(destination);
    Resource* from = AsResource(source);
    if (to == nullptr || from == nullptr) return;
    if (to->IsBuffer() && from->IsBuffer()) {
        CopyBufferRegion(destination, 0, source, 0, std::min(to->Size(), from->Size()));
        return;
    }
    if (!to->IsBuffer() && !from->IsBuffer()) {
        for (UINT mip = 0; mip < std::min(to->MipLevels(), from->MipLevels()); ++mip) {
            D3D12_TEXTURE_COPY_LOCATION dst{destination, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
            dst.SubresourceIndex = mip;
            D3D12_TEXTURE_COPY_LOCATION src{source, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX, {}};
            src.SubresourceIndex = mip;
            CopyTextureRegion(&dst, 0, 0, 0, &src, nullptr);
        }
        return;
    }
    ReportUnsupported("ID3D12GraphicsCommandList::CopyResource", "a buffer and a texture cannot be copied whole");
}

// --- Clears -----------------------------------------------------------------------------------

void CommandList::BeginRenderingWith(const std::array<const Descriptor*, 8>& colors, uint32_t colorCount,
                                     const Descriptor* depth, VkExtent2D extent, const VkClearValue* clear)
{
    // Begins a dynamic rendering with up to 8 color attachments and an optional depth attachment;
    // a null color entry leaves that slot without a view. A clear value turns every attachment's
    // load into a clear.
    std::array<VkRenderingAttachmentInfo, 8> colorInfos{};
    for (uint32_t i = 0; i < colorCount; ++i) {
        colorInfos[i] = VkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
        colorInfos[i].imageView = colors[i] != nullptr ? colors[i]->view : VK_NULL_HANDLE;
        colorInfos[i].imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
        // A target whose current layout is GENERAL is rendered in GENERAL; any other is rendered
        // as a color attachment.
        if (colors[i] != nullptr && colors[i]->resource->RecordedLayout() == VK_IMAGE_LAYOUT_GENERAL) {
            colorInfos[i].imageLayout = VK_IMAGE_LAYOUT_GENERAL;
        }
        colorInfos[i].loadOp = clear != nullptr ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        if (clear != nullptr) colorInfos[i].clearValue = *clear;
        colorInfos[i].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    }
    auto depthInfo = VkStruct<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    if (depth != nullptr) {
        depthInfo.imageView = depth->view;
        // Depth in the read-only layout renders read-only; any other depth renders as a writable
        // attachment.
        depthInfo.imageLayout = depth->resource->RecordedLayout() == VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                    ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                    : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        depthInfo.loadOp = clear != nullptr ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
        if (clear != nullptr) depthInfo.clearValue = *clear;
        depthInfo.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    }
    auto info = VkStruct<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = {{0, 0}, extent};
    info.layerCount = 1;
    info.colorAttachmentCount = colorCount;
    info.pColorAttachments = colorInfos.data();
    info.pDepthAttachment = depth != nullptr ? &depthInfo : nullptr;
    // The same attachment info doubles as the stencil attachment when the view's format has
    // stencil.
    info.pStencilAttachment = depth != nullptr && HasStencil(depth->format) ? &depthInfo : nullptr;
    // Pending barriers are recorded before the rendering begins, since none can be recorded inside
    // it.
    barriers_.Flush(commandBuffer_);
    AddOne(Tallies().renderingBegins);
    vkCmdBeginRendering(commandBuffer_, &info);
    rendering_ = true;
    // The views and extent are kept so that UpdateRendering can tell whether the next draw can
    // continue this rendering.
    renderingColorCount_ = colorCount;
    for (uint32_t i = 0; i < colorCount; ++i) renderingColors_[i] = colorInfos[i].imageView;
    renderingDepth_ = depth != nullptr ? depth->view : VK_NULL_HANDLE;
    renderingExtent_ = extent;
}

void CommandList::ClearAttachment(const Descriptor& target, VkImageAspectFlags aspects, const VkClearValue& value,
                                  UINT rectCount, const D3D12_RECT* rects)
{
    EndRendering();
    const VkExtent2D extent = target.resource->MipExtent(target.mip);
    std::vector<VkClearRect> clearRects;
    // No rectangles means the whole mip.
    if (rectCount == 0 || rects == nullptr) {
        clearRects.push_back({{{0, 0}, extent}, 0, 1});
    } else {
        for (UINT i = 0; i < rectCount; ++i) {
            // Each rectangle is clamped to the mip and empty ones are dropped: {-10, 5, 2000, 5}
            // on 1920x1080 clamps to left 0 and right 1920, but top and bottom are both 5, so it
            // is skipped.
            const LONG left = std::clamp<LONG>(rects[i].left, 0, extent.width);
            const LONG top = std::clamp<LONG>(rects[i].top, 0, extent.height);
            const LONG right = std::clamp<LONG>(rects[i].right, left, extent.width);
            const LONG bottom = std::clamp<LONG>(rects[i].bottom, top, extent.height);
            if (right == left || bottom == top) continue;
            clearRects.push_back({{{left, top}, {static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top)}}, 0, 1});
        }
    }
    // When every rectangle was empty, nothing is recorded.
    if (clearRects.empty()) return;
    const bool depth = (aspects & (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT)) != 0;
    std::array<const Descriptor*, 8> colors{};
    colors[0] = &target;
    // A clear of the whole view is the load operation of an otherwise empty rendering: drivers
    // clear that way in bulk (a software rasteriser in parallel tiles) rather than rectangle by
    // rectangle.
    const VkClearRect& first = clearRects.front();
    const bool whole = clearRects.size() == 1 && first.rect.offset.x == 0 && first.rect.offset.y == 0 &&
                       first.rect.extent.width == extent.width && first.rect.extent.height == extent.height;
    // The load operation clears every aspect of the view: a clear of depth alone, or of stencil
    // alone, must keep the other.
    VkImageAspectFlags every = VK_IMAGE_ASPECT_COLOR_BIT;
    // A depth-only clear of a view whose format has stencil has aspects DEPTH but every
    // DEPTH|STENCIL, so it takes the vkCmdClearAttachments path and the stencil survives.
    if (depth) every = VK_IMAGE_ASPECT_DEPTH_BIT | (HasStencil(target.format) ? VK_IMAGE_ASPECT_STENCIL_BIT : 0);
    const bool allAspects = aspects == every;
    if (whole && allAspects) {
        BeginRenderingWith(colors, depth ? 0 : 1, depth ? &target : nullptr, extent, &value);
        EndRendering();
        return;
    }
    // Otherwise the attachment loads its contents and vkCmdClearAttachments clears only the chosen
    // aspects inside the rectangles.
    BeginRenderingWith(colors, depth ? 0 : 1, depth ? &target : nullptr, extent);
    VkClearAttachment attachment{};
    attachment.aspectMask = aspects;
    // Index 0, because the target is the only color attachment; it is not used for depth.
    attachment.colorAttachment = 0;
    attachment.clearValue = value;
    vkCmdClearAttachments(commandBuffer_, 1, &attachment, static_cast<uint32_t>(clearRects.size()), clearRects.data());
    EndRendering();
}

void CommandList::ClearRenderTargetView(D3D12_CPU_DESCRIPTOR_HANDLE view, const FLOAT color[4], UINT rectCount,
                                        const D3D12_RECT* rects)
{
    constexpr const char* kCall = "ID3D12GraphicsCommandList::ClearRenderTargetView";
    if (!Recording(kCall)) return;
    // The descriptor is read from the handle when the call is recorded.
    const Descriptor& target = *DescriptorAt(view.ptr);
    if (target.kind != Descriptor::Kind::RenderTarget) {
        ReportUnsupported(kCall, "the handle holds no render-target view");
        return;
    }
    VkClearValue value{};
    std::copy(color, color + 4, value.color.float32);
    ClearAttachment(target, VK_IMAGE_ASPECT_COLOR_BIT, value, rectCount, rects);
}

void CommandList::ClearDepthStencilView(D3D12_CPU_DESCRIPTOR_HANDLE view, D3D12_CLEAR_FLAGS flags, FLOAT depth,
                                        UINT8 stencil, UINT rectCount, const D3D12_RECT* rects)
{
    constexpr const char* kCall = "ID3D12GraphicsCommandList::ClearDepthStencilView";
    if (!Recording(kCall)) return;
    const Descriptor& target = *DescriptorAt(view.ptr);
    if (target.kind != Descriptor::Kind::DepthStencil) {
        ReportUnsupported(kCall, "the handle holds no depth-stencil view");
        return;
    }
    VkImageAspectFlags aspects = 0;
    if ((flags & D3D12_CLEAR_FLAG_DEPTH) != 0) aspects |= VK_IMAGE_ASPECT_DEPTH_BIT;
    // Stencil is cleared only when the view's format has stencil; with neither flag applicable
    // nothing is recorded.
    if ((flags & D3D12_CLEAR_FLAG_STENCIL) != 0 && HasStencil(target.format)) aspects |= VK_IMAGE_ASPECT_STENCIL_BIT;
    if (aspects == 0) return;
    VkClearValue value{};
    value.depthStencil = {depth, stencil};
    ClearAttachment(target, aspects, value, rectCount, rects);
}

// --- Draws ------------------------------------------------------------------------------------

VkImageLayout CommandList::ReadLayout(Resource* resource)
{
    // Implicit promotion for shader reads: a COMMON texture moves to both read states. The
    // rendering must end first, since the barrier cannot sit inside it, and promoted_ lists the
    // texture so Close moves it back to COMMON.
    if (resource->recordedState == D3D12_RESOURCE_STATE_COMMON) {
        EndRendering();
        barriers_.Transition(commandBuffer_, resource->Image(), resource->Aspects(), resource->RecordedLayout(),
                        resource->LayoutOf(kShaderRead));
        resource->recordedState = kShaderRead;
        promoted_.push_back(resource);
    }
    return resource->RecordedLayout();
}

bool CommandList::PrepareDraw(const char* call)
{
    if (!Recording(call)) return false;
    // A draw without both a pipeline state and a root signature is reported and dropped.
    if (pipeline_ == nullptr || signature_ == nullptr) {
        ReportUnsupported(call, "no pipeline state or root signature is set");
        return false;
    }
    // The order matters. Uploading constants re-dirties the set, and updating the set may end
    // rendering, so rendering is checked after it. Beginning a rendering re-dirties viewport and
    // scissor, which come later.
    if (IsDirty(kRootConstantsDirty)) UploadRootConstants();
    if (IsDirty(kDescriptorSetContentsDirty)) UpdateDescriptorSet(call);  // may end rendering to promote a texture
    if (IsDirty(kRenderingDirty)) UpdateRendering();
    if (IsDirty(kPipelineDirty)) UpdatePipeline();
    if (IsDirty(kDescriptorBindingDirty)) BindDescriptorSet();
    if (IsDirty(kViewportDirty)) UpdateViewport();
    if (IsDirty(kScissorDirty)) UpdateScissor();
    if (IsDirty(kTopologyDirty)) UpdateTopology();
    if (IsDirty(kBlendAndStencilDirty)) UpdateBlendAndStencil();
    if (IsDirty(kVertexBuffersDirty)) UpdateVertexBuffers();
    return true;
}

// Root constants move to a new place in the ring: the set then has to follow them.
void CommandList::UploadRootConstants()
{
    MarkClean(kRootConstantsDirty);
    descriptors_.UploadRootConstants(*allocator_);
    MarkDirty(kDescriptorSetContentsDirty);
}

void CommandList::UpdateDescriptorSet(const char* call)
{
    MarkClean(kDescriptorSetContentsDirty);
    // A signature without slots needs no descriptor set, and the binding stays clean.
    if (signature_->Slots().empty()) return;
    descriptors_.UpdateSet(*allocator_, pipeline_, *this, call);
    // A freshly written set must be bound before the draw.
    MarkDirty(kDescriptorBindingDirty);
}

// Rendering into the targets the pipeline writes, begun again only when they differ from those of
// the rendering under way.
void CommandList::UpdateRendering()
{
    std::array<const Descriptor*, 8> colors{};
    // Only as many targets as the pipeline writes are attached: bound targets beyond that are
    // ignored, and missing ones leave empty slots.
    const uint32_t colorCount = pipeline_->RenderTargetCount();
    VkExtent2D extent{UINT32_MAX, UINT32_MAX};
    for (uint32_t i = 0; i < colorCount; ++i) {
        if (i < renderTargetCount_ && renderTargets_[i].kind == Descriptor::Kind::RenderTarget) {
            colors[i] = &renderTargets_[i];
            const VkExtent2D size = colors[i]->resource->MipExtent(colors[i]->mip);
            // The render area is the smallest attachment: a 1920x1080 color target with a 1280x720
            // depth buffer renders 1280x720.
            extent = {std::min(extent.width, size.width), std::min(extent.height, size.height)};
        }
    }
    const Descriptor* depth = nullptr;
    if (pipeline_->DepthFormat() != VK_FORMAT_UNDEFINED && hasDepthStencil_ &&
        depthStencil_.kind == Descriptor::Kind::DepthStencil) {
        depth = &depthStencil_;
        const VkExtent2D size = depth->resource->MipExtent(depth->mip);
        extent = {std::min(extent.width, size.width), std::min(extent.height, size.height)};
    }
    // UINT32_MAX means no attachment narrowed the area. A viewport at TopLeftX 10 with width 100
    // then gives a width of 110, never less than 1.
    if (extent.width == UINT32_MAX) {
        // Nothing to draw into: the viewport gives the area.
        extent = {static_cast<uint32_t>(std::max(1.0f, viewport_.TopLeftX + viewport_.Width)),
                  static_cast<uint32_t>(std::max(1.0f, viewport_.TopLeftY + viewport_.Height))};
    }
    // A rendering under way is kept when the count, the color views, the depth view and the extent
    // all match, so draws to the same targets share one rendering.
    bool same = rendering_ && renderingColorCount_ == colorCount &&
                renderingDepth_ == (depth != nullptr ? depth->view : VK_NULL_HANDLE) &&
                renderingExtent_.width == extent.width && renderingExtent_.height == extent.height;
    for (uint32_t i = 0; same && i < colorCount; ++i) {
        same = renderingColors_[i] == (colors[i] != nullptr ? colors[i]->view : VK_NULL_HANDLE);
    }
    if (!same) {
        EndRendering();
        BeginRenderingWith(colors, colorCount, depth, extent);
        MarkDirty(kScissorDirty | kViewportDirty);  // both follow the area rendered
    }
    MarkClean(kRenderingDirty);  // last: ending the rendering under way marks it
}

void CommandList::UpdatePipeline()
{
    MarkClean(kPipelineDirty);
    // Comparing Vulkan handles skips the bind when the new state resolves to the pipeline already
    // bound.
    if (boundPipeline_ == pipeline_->Pipeline()) return;
    AddOne(Tallies().pipelineBinds);
    vkCmdBindPipeline(commandBuffer_, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline_->Pipeline());
    boundPipeline_ = pipeline_->Pipeline();
    // Vertex buffers are bound again after every pipeline bind.
    MarkDirty(kVertexBuffersDirty);
}

void CommandList::BindDescriptorSet()
{
    MarkClean(kDescriptorBindingDirty);
    const VkDescriptorSet set = descriptors_.Set();
    // Without a set there is nothing to bind.
    if (set == VK_NULL_HANDLE) return;
    const std::vector<uint32_t>& offsets = descriptors_.DynamicOffsets();
    // Bindings outlast pipeline binds and renderings within the command buffer.
    if (set == boundSet_ && offsets == boundOffsets_) return;
    boundSet_ = set;
    boundOffsets_ = offsets;
    AddOne(Tallies().descriptorSetBinds);
    vkCmdBindDescriptorSets(commandBuffer_, VK_PIPELINE_BIND_POINT_GRAPHICS, signature_->PipelineLayout(), 0, 1, &set,
                            static_cast<uint32_t>(offsets.size()), offsets.data());
}

void CommandList::UpdateViewport()
{
    MarkClean(kViewportDirty);
    VkViewport viewport{};
    // The viewport is flipped: TopLeftY 0 with Height 600 becomes y 600 with height -600. A zero
    // or negative size, or no viewport set, falls back to the whole rendering area, flipped the
    // same way.
    if (viewportSet_ && viewport_.Width > 0 && viewport_.Height > 0) {
        // Negative height keeps Direct3D's y-down window coordinates and its winding.
        viewport = {viewport_.TopLeftX, viewport_.TopLeftY + viewport_.Height, viewport_.Width, -viewport_.Height,
                    viewport_.MinDepth, viewport_.MaxDepth};
    } else {
        viewport = {0, static_cast<float>(renderingExtent_.height), static_cast<float>(renderingExtent_.width),
                    -static_cast<float>(renderingExtent_.height), 0, 1};
    }
    vkCmdSetViewport(commandBuffer_, 0, 1, &viewport);
}

void CommandList::UpdateScissor()
{
    MarkClean(kScissorDirty);
    // Direct3D clips scissor rectangles to the target; Vulkan wants them non-negative.
    VkRect2D scissor{{0, 0}, {0, 0}};
    // With no scissor set the rectangle stays empty, so draws produce nothing.
    if (scissorSet_) {
        // A scissor of {-5, -5, 5000, 5000} on 1920x1080 becomes offset (0,0) with extent
        // 1920x1080.
        const LONG left = std::clamp<LONG>(scissor_.left, 0, renderingExtent_.width);
        const LONG top = std::clamp<LONG>(scissor_.top, 0, renderingExtent_.height);
        const LONG right = std::clamp<LONG>(scissor_.right, left, renderingExtent_.width);
        const LONG bottom = std::clamp<LONG>(scissor_.bottom, top, renderingExtent_.height);
        scissor = {{left, top}, {static_cast<uint32_t>(right - left), static_cast<uint32_t>(bottom - top)}};
    }
    vkCmdSetScissor(commandBuffer_, 0, 1, &scissor);
}

void CommandList::UpdateTopology()
{
    MarkClean(kTopologyDirty);
    // Topology is dynamic state, set apart from the pipeline.
    vkCmdSetPrimitiveTopology(commandBuffer_, Topology(topology_));
}

void CommandList::UpdateBlendAndStencil()
{
    MarkClean(kBlendAndStencilDirty);
    // Blend constants and stencil reference share one dirty bit, so either setter re-emits both.
    vkCmdSetBlendConstants(commandBuffer_, blendFactor_.data());
    vkCmdSetStencilReference(commandBuffer_, VK_STENCIL_FACE_FRONT_AND_BACK, stencilReference_);
}

void CommandList::UpdateVertexBuffers()
{
    if (vertexBufferCount_ == 0) return;  // stays dirty until buffers are set
    MarkClean(kVertexBuffersDirty);
    std::array<VkBuffer, 16> buffers{};
    std::array<VkDeviceSize, 16> offsets{};
    std::array<VkDeviceSize, 16> sizes{};
    std::array<VkDeviceSize, 16> strides{};
    for (uint32_t i = 0; i < vertexBufferCount_; ++i) {
        VkDeviceSize offset = 0;
        Resource* resource = vertexBuffers_[i].BufferLocation != 0
                                 ? Resource::FromAddress(vertexBuffers_[i].BufferLocation, &offset)
                                 : nullptr;
        if (resource != nullptr) {
            buffers[i] = resource->Buffer();
            offsets[i] = offset;
            // The bound range is cut to what the buffer holds past the offset: SizeInBytes 4096 at
            // offset 1024 of a 4096-byte buffer binds 3072.
            sizes[i] = std::min<VkDeviceSize>(vertexBuffers_[i].SizeInBytes, resource->Size() - offset);
        } else {
            sizes[i] = VK_WHOLE_SIZE;
        }
        strides[i] = vertexBuffers_[i].StrideInBytes;
    }
    vkCmdBindVertexBuffers2(commandBuffer_, 0, vertexBufferCount_, buffers.data(), offsets.data(), sizes.data(),
                            strides.data());
}

// With no index buffer set, it reports and returns false, leaving the bit dirty, so the draw is
// dropped. Any format other than R16_UINT is bound as 32-bit indices.
bool CommandList::UpdateIndexBuffer(const char* call)
{
    VkDeviceSize offset = 0;
    Resource* resource = indexBuffer_.BufferLocation != 0 ? Resource::FromAddress(indexBuffer_.BufferLocation, &offset)
                                                          : nullptr;
    if (resource == nullptr) {
        ReportUnsupported(call, "no index buffer is set");
        return false;
    }
    MarkClean(kIndexBufferDirty);
    const VkIndexType type = indexBuffer_.Format == DXGI_FORMAT_R16_UINT ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32;
    vkCmdBindIndexBuffer(commandBuffer_, resource->Buffer(), offset, type);
    return true;
}

void CommandList::DrawInstanced(UINT vertexCount, UINT instanceCount, UINT startVertex, UINT startInstance)
{
    if (!PrepareDraw("ID3D12GraphicsCommandList::DrawInstanced")) return;
    vkCmdDraw(commandBuffer_, vertexCount, instanceCount, startVertex, startInstance);
}

void CommandList::DrawIndexedInstanced(UINT indexCount, UINT instanceCount, UINT startIndex, INT baseVertex,
                                       UINT startInstance)
{
    constexpr const char* kCall = "ID3D12GraphicsCommandList::DrawIndexedInstanced";
    if (!PrepareDraw(kCall)) return;
    // The index buffer is bound only for indexed draws, and only after it changed.
    if (IsDirty(kIndexBufferDirty) && !UpdateIndexBuffer(kCall)) return;
    vkCmdDrawIndexed(commandBuffer_, indexCount, instanceCount, startIndex, baseVertex, startInstance);
}

// --- Not carried out --------------------------------------------------------------------------

void CommandList::Dispatch(UINT, UINT, UINT) { NotImplemented("ID3D12GraphicsCommandList::Dispatch"); }
// These entry points, like Dispatch above, only report NotImplemented and record nothing.
void CommandList::CopyTiles(ID3D12Resource*, const D3D12_TILED_RESOURCE_COORDINATE*, const D3D12_TILE_REGION_SIZE*,
                            ID3D12Resource*, UINT64, D3D12_TILE_COPY_FLAGS)
{
    NotImplemented("ID3D12GraphicsCommandList::CopyTiles");
}
void CommandList::ResolveSubresource(ID3D12Resource*, UINT, ID3D12Resource*, UINT, DXGI_FORMAT)
{
    NotImplemented("ID3D12GraphicsCommandList::ResolveSubresource");
}
void CommandList::ExecuteBundle(ID3D12GraphicsCommandList*) { NotImplemented("ID3D12GraphicsCommandList::ExecuteBundle"); }
void CommandList::SetComputeRootSignature(ID3D12RootSignature*)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRootSignature");
}
void CommandList::SetComputeRootDescriptorTable(UINT, D3D12_GPU_DESCRIPTOR_HANDLE)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRootDescriptorTable");
}
void CommandList::SetComputeRoot32BitConstant(UINT, UINT, UINT)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRoot32BitConstant");
}
void CommandList::SetComputeRoot32BitConstants(UINT, UINT, const void*, UINT)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRoot32BitConstants");
}
void CommandList::SetComputeRootConstantBufferView(UINT, D3D12_GPU_VIRTUAL_ADDRESS)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRootConstantBufferView");
}
void CommandList::SetComputeRootShaderResourceView(UINT, D3D12_GPU_VIRTUAL_ADDRESS)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRootShaderResourceView");
}
void CommandList::SetGraphicsRootShaderResourceView(UINT, D3D12_GPU_VIRTUAL_ADDRESS)
{
    NotImplemented("ID3D12GraphicsCommandList::SetGraphicsRootShaderResourceView");
}
void CommandList::SetComputeRootUnorderedAccessView(UINT, D3D12_GPU_VIRTUAL_ADDRESS)
{
    NotImplemented("ID3D12GraphicsCommandList::SetComputeRootUnorderedAccessView");
}
void CommandList::SetGraphicsRootUnorderedAccessView(UINT, D3D12_GPU_VIRTUAL_ADDRESS)
{
    NotImplemented("ID3D12GraphicsCommandList::SetGraphicsRootUnorderedAccessView");
}
void CommandList::SOSetTargets(UINT, UINT, const D3D12_STREAM_OUTPUT_BUFFER_VIEW*)
{
    NotImplemented("ID3D12GraphicsCommandList::SOSetTargets");
}
void CommandList::ClearUnorderedAccessViewUint(D3D12_GPU_DESCRIPTOR_HANDLE, D3D12_CPU_DESCRIPTOR_HANDLE, ID3D12Resource*,
                                               const UINT[4], UINT, const D3D12_RECT*)
{
    NotImplemented("ID3D12GraphicsCommandList::ClearUnorderedAccessViewUint");
}
void CommandList::ClearUnorderedAccessViewFloat(D3D12_GPU_DESCRIPTOR_HANDLE, D3D12_CPU_DESCRIPTOR_HANDLE,
                                                ID3D12Resource*, const FLOAT[4], UINT, const D3D12_RECT*)
{
    NotImplemented("ID3D12GraphicsCommandList::ClearUnorderedAccessViewFloat");
}
void CommandList::BeginQuery(ID3D12QueryHeap*, D3D12_QUERY_TYPE, UINT) { NotImplemented("ID3D12GraphicsCommandList::BeginQuery"); }
void CommandList::EndQuery(ID3D12QueryHeap*, D3D12_QUERY_TYPE, UINT) { NotImplemented("ID3D12GraphicsCommandList::EndQuery"); }
void CommandList::ResolveQueryData(ID3D12QueryHeap*, D3D12_QUERY_TYPE, UINT, UINT, ID3D12Resource*, UINT64)
{
    NotImplemented("ID3D12GraphicsCommandList::ResolveQueryData");
}
void CommandList::SetPredication(ID3D12Resource*, UINT64, D3D12_PREDICATION_OP)
{
    NotImplemented("ID3D12GraphicsCommandList::SetPredication");
}
void CommandList::ExecuteIndirect(ID3D12CommandSignature*, UINT, ID3D12Resource*, UINT64, ID3D12Resource*, UINT64)
{
    NotImplemented("ID3D12GraphicsCommandList::ExecuteIndirect");
}

}  // namespace platform::d3d12
