/*
 * Implements the Direct3D 12 device calls on top of Vulkan. Each creation call builds its object
 * through that type's own Create function and passes it to HandOut with the requested interface
 * only when creation succeeded. Feature queries are answered from fixed values, or from the
 * physical device's Vulkan format properties. Each view call resets the Descriptor that a CPU
 * handle addresses to a null view and only then fills it, so any early return leaves a null view
 * behind. Descriptor copies move whole Descriptor values between slots spaced kDescriptorIncrement
 * apart. Copyable footprints lay out buffer and 2-D texture subresources with the pitch and
 * placement alignments, and GetResourceAllocationInfo sums those sizes.
 */
#include "d3d12/device.h"

#include "d3d12/command_allocator.h"
#include "d3d12/command_list.h"
#include "d3d12/command_queue.h"
#include "d3d12/descriptor_heap.h"
#include "d3d12/fence.h"
#include "d3d12/formats.h"
#include "d3d12/pipeline_state.h"
#include "d3d12/ranges.h"
#include "d3d12/resource.h"
#include "d3d12/root_signature.h"
#include "d3d12/samplers.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::d3d12 {
namespace {

// A view's slot starts out as a null view, so a call that fails leaves nothing stale behind.
Descriptor& NullViewAt(D3D12_CPU_DESCRIPTOR_HANDLE destination)
{
    // Assigning a value-initialized Descriptor first clears any resource, view, buffer or sampler
    // left from an earlier view in the same slot; the slot is then marked Null.
    Descriptor& descriptor = *DescriptorAt(destination.ptr);
    descriptor = Descriptor{};
    descriptor.kind = Descriptor::Kind::Null;
    return descriptor;
}

// Points a descriptor at a view of the texture's mip levels and array layers.
void SetImageView(Descriptor& descriptor, Descriptor::Kind kind, Resource* texture, VkFormat format,
                  VkImageAspectFlags aspects, uint32_t baseMip, uint32_t mipCount = 1, uint32_t baseLayer = 0,
                  uint32_t layerCount = 1)
{
    // descriptor.mip keeps only the base level; the mip count and the layer range reach only the
    // View request, which picks the image view that is stored.
    descriptor.kind = kind;
    descriptor.resource = texture;
    descriptor.format = format;
    descriptor.aspects = aspects;
    descriptor.mip = baseMip;
    descriptor.view = texture->View(format, aspects, baseMip, mipCount, baseLayer, layerCount);
}

// True only when the caller's size equals the structure's size exactly, so CheckFeatureSupport
// refuses a larger buffer as well as a smaller one.
template <class T>
bool FitsIn(UINT size)
{
    return size == sizeof(T);
}

// The typeless formats that CreateShaderResourceView will not view without a description; any
// format not listed returns false and is taken as viewable in its own format.
bool IsTypeless(DXGI_FORMAT format)
{
    switch (format) {
    case DXGI_FORMAT_R32G32B32A32_TYPELESS:
    case DXGI_FORMAT_R32G32B32_TYPELESS:
    case DXGI_FORMAT_R16G16B16A16_TYPELESS:
    case DXGI_FORMAT_R32G32_TYPELESS:
    case DXGI_FORMAT_R10G10B10A2_TYPELESS:
    case DXGI_FORMAT_R8G8B8A8_TYPELESS:
    case DXGI_FORMAT_R16G16_TYPELESS:
    case DXGI_FORMAT_R32_TYPELESS:
    case DXGI_FORMAT_R24G8_TYPELESS:
    case DXGI_FORMAT_R8G8_TYPELESS:
    case DXGI_FORMAT_R16_TYPELESS:
    case DXGI_FORMAT_R8_TYPELESS:
    case DXGI_FORMAT_B8G8R8A8_TYPELESS: return true;
    default: return false;
    }
}

}  // namespace

// Returns the same fixed LUID on every call, and GetAdapterLuid passes it through unchanged.
LUID AdapterLuid() { return LUID{0x4c61726b, 0}; }

LUID Device::GetAdapterLuid() { return AdapterLuid(); }

HRESULT Device::CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* desc, REFIID riid, void** queue)
{
    // Create writes the new object to `made`, and HandOut is reached only on success, so a failed
    // creation hands nothing out.
    if (desc == nullptr) return InvalidArgument("ID3D12Device::CreateCommandQueue", "no description");
    CommandQueue* made = nullptr;
    const HRESULT result = CommandQueue::Create(this, *desc, &made);
    return FAILED(result) ? result : HandOut(made, riid, queue);
}

HRESULT Device::CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid, void** allocator)
{
    CommandAllocator* made = nullptr;
    const HRESULT result = CommandAllocator::Create(this, type, &made);
    return FAILED(result) ? result : HandOut(made, riid, allocator);
}

HRESULT Device::CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID riid, void** state)
{
    if (desc == nullptr) return InvalidArgument("ID3D12Device::CreateGraphicsPipelineState", "no description");
    PipelineState* made = nullptr;
    const HRESULT result = PipelineState::CreateGraphics(this, *desc, &made);
    return FAILED(result) ? result : HandOut(made, riid, state);
}

HRESULT Device::CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC*, REFIID, void** state)
{
    // The out pointer is cleared when one is given, so the caller never reads a stale pointer;
    // NotImplemented supplies the returned result.
    if (state != nullptr) *state = nullptr;
    return NotImplemented("ID3D12Device::CreateComputePipelineState");
}

HRESULT Device::CreateCommandList(UINT, D3D12_COMMAND_LIST_TYPE type, ID3D12CommandAllocator* allocator,
                                  ID3D12PipelineState* initialState, REFIID riid, void** list)
{
    // The node mask is ignored; the allocator and the initial state are passed to
    // CommandList::Create unchecked here.
    CommandList* made = nullptr;
    const HRESULT result = CommandList::Create(this, type, allocator, initialState, &made);
    return FAILED(result) ? result : HandOut(made, riid, list);
}

HRESULT Device::CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size)
{
    // Each answered feature first requires the exact structure size and then fills the caller's
    // structure; any other feature is reported and returns E_INVALIDARG.
    constexpr const char* kCall = "ID3D12Device::CheckFeatureSupport";
    if (data == nullptr) return InvalidArgument(kCall, "no data");
    switch (feature) {
    case D3D12_FEATURE_D3D12_OPTIONS: {
        if (!FitsIn<D3D12_FEATURE_DATA_D3D12_OPTIONS>(size)) return E_INVALIDARG;
        auto& options = *static_cast<D3D12_FEATURE_DATA_D3D12_OPTIONS*>(data);
        // Clearing the whole structure first leaves every option not set below at zero, which is
        // its lowest tier or false.
        options = {};
        options.ResourceBindingTier = D3D12_RESOURCE_BINDING_TIER_2;
        options.TiledResourcesTier = D3D12_TILED_RESOURCES_TIER_NOT_SUPPORTED;
        options.ResourceHeapTier = D3D12_RESOURCE_HEAP_TIER_1;
        return S_OK;
    }
    case D3D12_FEATURE_ROOT_SIGNATURE: {
        if (!FitsIn<D3D12_FEATURE_DATA_ROOT_SIGNATURE>(size)) return E_INVALIDARG;
        auto& signature = *static_cast<D3D12_FEATURE_DATA_ROOT_SIGNATURE*>(data);
        // The caller's HighestVersion is lowered to 1.1 when it asks for more and is kept
        // otherwise; a request below 1.0 is refused.
        if (signature.HighestVersion > D3D_ROOT_SIGNATURE_VERSION_1_1) signature.HighestVersion = D3D_ROOT_SIGNATURE_VERSION_1_1;
        if (signature.HighestVersion < D3D_ROOT_SIGNATURE_VERSION_1_0) return E_INVALIDARG;
        return S_OK;
    }
    case D3D12_FEATURE_FEATURE_LEVELS: {
        if (!FitsIn<D3D12_FEATURE_DATA_FEATURE_LEVELS>(size)) return E_INVALIDARG;
        auto& levels = *static_cast<D3D12_FEATURE_DATA_FEATURE_LEVELS*>(data);
        // Starting from zero lets the loop keep the highest requested level at or below 12_2; for
        // example, requests {11_0, 12_0} give 12_0. With no such level, or with NumFeatureLevels
        // zero, the result stays zero and DXGI_ERROR_UNSUPPORTED is returned.
        levels.MaxSupportedFeatureLevel = static_cast<D3D_FEATURE_LEVEL>(0);
        for (UINT i = 0; i < levels.NumFeatureLevels; ++i) {
            const D3D_FEATURE_LEVEL level = levels.pFeatureLevelsRequested[i];
            if (level <= D3D_FEATURE_LEVEL_12_2 && level > levels.MaxSupportedFeatureLevel) {
                levels.MaxSupportedFeatureLevel = level;
            }
        }
        return levels.MaxSupportedFeatureLevel != 0 ? S_OK : DXGI_ERROR_UNSUPPORTED;
    }
    case D3D12_FEATURE_FORMAT_INFO: {
        if (!FitsIn<D3D12_FEATURE_DATA_FORMAT_INFO>(size)) return E_INVALIDARG;
        auto& info = *static_cast<D3D12_FEATURE_DATA_FORMAT_INFO*>(data);
        const FormatInfo format = DescribeFormat(info.Format);
        // DXGI_FORMAT_UNKNOWN is accepted even though it maps to VK_FORMAT_UNDEFINED; any other
        // format the table cannot map is refused.
        if (format.format == VK_FORMAT_UNDEFINED && info.Format != DXGI_FORMAT_UNKNOWN) return E_INVALIDARG;
        // Two planes are reported when the mapped aspects include stencil, and also for
        // R24_UNORM_X8_TYPELESS whatever its mapping carries; every other format is reported as
        // one plane.
        info.PlaneCount = (format.aspects & VK_IMAGE_ASPECT_STENCIL_BIT) != 0 ||
                                  info.Format == DXGI_FORMAT_R24_UNORM_X8_TYPELESS
                              ? 2
                              : 1;
        return S_OK;
    }
    case D3D12_FEATURE_FORMAT_SUPPORT: {
        if (!FitsIn<D3D12_FEATURE_DATA_FORMAT_SUPPORT>(size)) return E_INVALIDARG;
        auto& support = *static_cast<D3D12_FEATURE_DATA_FORMAT_SUPPORT*>(data);
        const FormatInfo format = DescribeFormat(support.Format);
        // Unlike FORMAT_INFO, an unmappable format here, UNKNOWN included, returns E_FAIL.
        if (format.format == VK_FORMAT_UNDEFINED) return E_FAIL;
        VkFormatProperties properties;
        vkGetPhysicalDeviceFormatProperties(VulkanContext::Get()->physicalDevice, format.format, &properties);
        // Texture capabilities are judged from optimal tiling only: TEXTURE2D is always claimed,
        // and each shader, render-target, blend or depth bit is added when the matching Vulkan
        // feature bit is present.
        const VkFormatFeatureFlags optimal = properties.optimalTilingFeatures;
        support.Support1 = D3D12_FORMAT_SUPPORT1_TEXTURE2D;
        support.Support2 = D3D12_FORMAT_SUPPORT2_NONE;
        if ((optimal & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) != 0) {
            support.Support1 |= D3D12_FORMAT_SUPPORT1_SHADER_LOAD | D3D12_FORMAT_SUPPORT1_SHADER_SAMPLE;
        }
        if ((optimal & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT) != 0) support.Support1 |= D3D12_FORMAT_SUPPORT1_RENDER_TARGET;
        if ((optimal & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) != 0) support.Support1 |= D3D12_FORMAT_SUPPORT1_BLENDABLE;
        if ((optimal & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) != 0) support.Support1 |= D3D12_FORMAT_SUPPORT1_DEPTH_STENCIL;
        // Vertex-buffer use is judged from the buffer features, not the tiling features.
        if ((properties.bufferFeatures & VK_FORMAT_FEATURE_VERTEX_BUFFER_BIT) != 0) {
            support.Support1 |= D3D12_FORMAT_SUPPORT1_IA_VERTEX_BUFFER;
        }
        // Index-buffer support follows from the mapped format alone, namely Vulkan's core 16- and
        // 32-bit unsigned index types.
        if (format.format == VK_FORMAT_R16_UINT || format.format == VK_FORMAT_R32_UINT) {
            support.Support1 |= D3D12_FORMAT_SUPPORT1_IA_INDEX_BUFFER;
        }
        return S_OK;
    }
    default: {
        // Unanswered features are reported as well as refused, so the caller's fallback is visible
        // in the log.
        ReportUnsupported(kCall, "this feature is not answered");
        return E_INVALIDARG;
    }
    }
}

namespace {
// A process-wide hook consulted before each descriptor heap is created; null means there is no
// hook. Only the function pointer is shared, so it is stored with the default ordering and loaded
// relaxed.
std::atomic<DescriptorHeapCreationHook> descriptorHeapCreationHook{nullptr};
}  // namespace

void SetDescriptorHeapCreationHook(DescriptorHeapCreationHook hook) { descriptorHeapCreationHook.store(hook); }

HRESULT Device::CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID riid, void** heap)
{
    if (desc == nullptr) return InvalidArgument("ID3D12Device::CreateDescriptorHeap", "no description");
    // A hook returning a failure makes the call fail with that same result before any heap is
    // built, and the out pointer is cleared; a success lets creation go on.
    if (const DescriptorHeapCreationHook hook = descriptorHeapCreationHook.load(std::memory_order_relaxed)) {
        const HRESULT refused = hook();
        if (FAILED(refused)) {
            if (heap != nullptr) *heap = nullptr;
            return refused;
        }
    }
    DescriptorHeap* made = nullptr;
    const HRESULT result = DescriptorHeap::Create(this, *desc, &made);
    return FAILED(result) ? result : HandOut(made, riid, heap);
}

// Every heap type shares one increment, which is why the copy functions below step handles by
// kDescriptorIncrement whatever type they are given.
UINT Device::GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE) { return kDescriptorIncrement; }

HRESULT Device::CreateRootSignature(UINT, const void* blob, SIZE_T size, REFIID riid, void** signature)
{
    // The node mask is ignored; RootSignature::Create parses the serialized blob of `size` bytes.
    RootSignature* made = nullptr;
    const HRESULT result = RootSignature::Create(this, blob, size, &made);
    return FAILED(result) ? result : HandOut(made, riid, signature);
}

// --- Views ------------------------------------------------------------------------------------

void Device::CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE destination)
{
    // Because the slot becomes a null view first, a null description, a zero address or an
    // out-of-range view each leave a null view.
    Descriptor& descriptor = NullViewAt(destination);
    if (desc == nullptr || desc->BufferLocation == 0) return;
    VkDeviceSize offset = 0;
    // FromAddress finds the resource holding the GPU address and the offset inside it; the view's
    // end, offset plus SizeInBytes, must not pass the resource's size.
    Resource* resource = Resource::FromAddress(desc->BufferLocation, &offset);
    if (resource == nullptr || offset + desc->SizeInBytes > resource->Size()) {
        ReportUnsupported("ID3D12Device::CreateConstantBufferView", "the range is not inside one buffer");
        return;
    }
    descriptor.kind = Descriptor::Kind::UniformBuffer;
    descriptor.resource = resource;
    descriptor.buffer = resource->Buffer();
    descriptor.offset = offset;
    // The bound range is capped at 65536 bytes; for example, a 131072-byte view is bound as its
    // first 65536 bytes, while the range check above used the full size.
    descriptor.range = std::min<VkDeviceSize>(desc->SizeInBytes, 65536);
}

void Device::CreateShaderResourceView(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                      D3D12_CPU_DESCRIPTOR_HANDLE destination)
{
    constexpr const char* kCall = "ID3D12Device::CreateShaderResourceView";
    Descriptor& descriptor = NullViewAt(destination);  // a null resource gives a null view, read as zeros
    Resource* texture = AsResource(resource);
    if (texture == nullptr) return;
    if (texture->IsBuffer()) {
        ReportUnsupported(kCall, "buffer views are not supported");
        return;
    }
    uint32_t baseMip = 0;
    // With no description, the view covers every mip and layer, in the resource's own format.
    uint32_t mipCount = texture->MipLevels();
    uint32_t baseLayer = 0;
    uint32_t layerCount = texture->Layers();
    DXGI_FORMAT format = texture->GetDesc().Format;
    if (desc != nullptr) {
        format = desc->Format;
        if (desc->ViewDimension == D3D12_SRV_DIMENSION_TEXTURE2D) {
            baseMip = desc->Texture2D.MostDetailedMip;
            mipCount = desc->Texture2D.MipLevels;
            // A Texture2D view always has exactly one layer, starting at layer 0.
            layerCount = 1;
        } else if (desc->ViewDimension == D3D12_SRV_DIMENSION_TEXTURE2DARRAY) {
            baseMip = desc->Texture2DArray.MostDetailedMip;
            mipCount = desc->Texture2DArray.MipLevels;
            baseLayer = desc->Texture2DArray.FirstArraySlice;
            layerCount = desc->Texture2DArray.ArraySize;
        } else {
            ReportUnsupported(kCall, "only 2-D texture views are supported");
            return;
        }
        if (desc->Shader4ComponentMapping != D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING) {
            // The mismatch is only reported; the view is still made, and the mapping is not
            // applied.
            ReportUnsupported(kCall, "component mappings other than the default are ignored");
        }
    } else if (IsTypeless(format) && !texture->IsDepth()) {
        ReportUnsupported(kCall, "a typeless texture needs a view description");
        return;
    }
    // A mip count of UINT(-1) means every level from baseMip on; for example, 10 levels with
    // baseMip 3 give 7. std::min keeps the subtraction from wrapping when baseMip is past the end,
    // leaving 0, which the next check refuses.
    if (mipCount == UINT(-1)) mipCount = texture->MipLevels() - std::min(baseMip, texture->MipLevels());
    // Both the mip range and the layer range must lie within the texture, and at least one mip
    // must be viewed.
    if (!FitsWithin(baseMip, mipCount, texture->MipLevels()) || mipCount == 0 ||
        !FitsWithin(baseLayer, layerCount, texture->Layers())) {
        ReportUnsupported(kCall, "the view's mip levels or array slices are outside the texture");
        return;
    }
    VkFormat viewFormat = texture->Format();
    VkImageAspectFlags aspects = VK_IMAGE_ASPECT_COLOR_BIT;
    if (texture->IsDepth()) {
        // Depth is read through the depth aspect whatever colour format names it.
        aspects = format == DXGI_FORMAT_X24_TYPELESS_G8_UINT || format == DXGI_FORMAT_X32_TYPELESS_G8X24_UINT
                      ? VK_IMAGE_ASPECT_STENCIL_BIT
                      : VK_IMAGE_ASPECT_DEPTH_BIT;
    } else {
        // For colour textures, the view format comes from the requested DXGI format and may differ
        // from the texture's own, as with a typed view of a typeless texture.
        viewFormat = DescribeFormat(format).format;
        if (viewFormat == VK_FORMAT_UNDEFINED) {
            ReportUnsupported(kCall, "view format not supported");
            return;
        }
    }
    SetImageView(descriptor, Descriptor::Kind::Image, texture, viewFormat, aspects, baseMip, mipCount, baseLayer,
                 layerCount);
}

void Device::CreateUnorderedAccessView(ID3D12Resource*, ID3D12Resource*, const D3D12_UNORDERED_ACCESS_VIEW_DESC*,
                                       D3D12_CPU_DESCRIPTOR_HANDLE)
{
    // Only reports the call; unlike the other view calls, it leaves the destination slot as it
    // was.
    NotImplemented("ID3D12Device::CreateUnorderedAccessView");
}

void Device::CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                    D3D12_CPU_DESCRIPTOR_HANDLE destination)
{
    constexpr const char* kCall = "ID3D12Device::CreateRenderTargetView";
    Descriptor& descriptor = NullViewAt(destination);
    Resource* texture = AsResource(resource);
    if (texture == nullptr) return;
    // Depth textures are refused here and go through CreateDepthStencilView instead.
    if (texture->IsBuffer() || texture->IsDepth()) {
        ReportUnsupported(kCall, "render targets are colour textures");
        return;
    }
    DXGI_FORMAT format = texture->GetDesc().Format;
    uint32_t mip = 0;
    uint32_t layer = 0;
    if (desc != nullptr) {
        // A description's UNKNOWN format keeps the texture's format. Only the mip slice and the
        // first array slice are taken, so the view always covers one mip and one layer.
        if (desc->Format != DXGI_FORMAT_UNKNOWN) format = desc->Format;
        if (desc->ViewDimension == D3D12_RTV_DIMENSION_TEXTURE2D) {
            mip = desc->Texture2D.MipSlice;
        } else if (desc->ViewDimension == D3D12_RTV_DIMENSION_TEXTURE2DARRAY) {
            mip = desc->Texture2DArray.MipSlice;
            layer = desc->Texture2DArray.FirstArraySlice;
        } else {
            ReportUnsupported(kCall, "only 2-D render-target views are supported");
            return;
        }
    }
    const VkFormat viewFormat = DescribeFormat(format).format;
    // The mip and the layer are each checked against the texture's counts, and an unmappable
    // format is refused, all leaving the null view.
    if (viewFormat == VK_FORMAT_UNDEFINED || mip >= texture->MipLevels() || layer >= texture->Layers()) {
        ReportUnsupported(kCall, "view format, mip slice or array slice not usable");
        return;
    }
    SetImageView(descriptor, Descriptor::Kind::RenderTarget, texture, viewFormat, VK_IMAGE_ASPECT_COLOR_BIT, mip, 1,
                 layer);
}

void Device::CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                    D3D12_CPU_DESCRIPTOR_HANDLE destination)
{
    constexpr const char* kCall = "ID3D12Device::CreateDepthStencilView";
    Descriptor& descriptor = NullViewAt(destination);
    Resource* texture = AsResource(resource);
    if (texture == nullptr) return;
    if (texture->IsBuffer() || !texture->IsDepth()) {
        ReportUnsupported(kCall, "depth-stencil views need a texture that allows depth-stencil use");
        return;
    }
    uint32_t mip = 0;
    if (desc != nullptr) {
        if (desc->ViewDimension != D3D12_DSV_DIMENSION_TEXTURE2D) {
            ReportUnsupported(kCall, "only 2-D depth-stencil views are supported");
            return;
        }
        mip = desc->Texture2D.MipSlice;
        // A view format must map to the texture's own Vulkan format, because the view is always
        // made in the texture's format with all of its aspects.
        if (desc->Format != DXGI_FORMAT_UNKNOWN && DescribeFormat(desc->Format).format != texture->Format()) {
            ReportUnsupported(kCall, "the view format does not fit the texture");
            return;
        }
    }
    if (mip >= texture->MipLevels()) {
        ReportUnsupported(kCall, "mip slice outside the texture");
        return;
    }
    SetImageView(descriptor, Descriptor::Kind::DepthStencil, texture, texture->Format(), texture->Aspects(), mip);
}

void Device::CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE destination)
{
    // The slot is cleared as views are, but a null description leaves it unmarked rather than
    // Null, and MakeSampler is not called.
    Descriptor& descriptor = *DescriptorAt(destination.ptr);
    descriptor = Descriptor{};
    if (desc == nullptr) return;
    descriptor.kind = Descriptor::Kind::Sampler;
    descriptor.sampler = MakeSampler(*desc);
}

void Device::CopyDescriptors(UINT destinationRangeCount, const D3D12_CPU_DESCRIPTOR_HANDLE* destinationStarts,
                             const UINT* destinationSizes, UINT sourceRangeCount,
                             const D3D12_CPU_DESCRIPTOR_HANDLE* sourceStarts, const UINT* sourceSizes,
                             D3D12_DESCRIPTOR_HEAP_TYPE)
{
    // Source ranges are walked in order while destination ranges are filled in order, so the two
    // lists may split the same descriptors differently. For example, sources {3} copied into
    // destinations {1, 2} fill the one slot of the first range and then two slots of the second. A
    // null size array means each range holds one descriptor.
    UINT destinationRange = 0, destinationIndex = 0;
    for (UINT source = 0; source < sourceRangeCount; ++source) {
        const UINT count = sourceSizes != nullptr ? sourceSizes[source] : 1;
        for (UINT i = 0; i < count; ++i) {
            // Before each copy, skips past destination ranges that are already full, including
            // ranges of size zero.
            while (destinationRange < destinationRangeCount &&
                   destinationIndex >= (destinationSizes != nullptr ? destinationSizes[destinationRange] : 1)) {
                ++destinationRange;
                destinationIndex = 0;
            }
            // Once the destination ranges run out, the remaining sources are not copied;
            // destination slots never reached keep what they held.
            if (destinationRange == destinationRangeCount) return;
            *DescriptorAt(destinationStarts[destinationRange].ptr + size_t{destinationIndex} * kDescriptorIncrement) =
                *DescriptorAt(sourceStarts[source].ptr + size_t{i} * kDescriptorIncrement);
            ++destinationIndex;
        }
    }
}

void Device::CopyDescriptorsSimple(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE destination,
                                   D3D12_CPU_DESCRIPTOR_HANDLE source, D3D12_DESCRIPTOR_HEAP_TYPE)
{
    // Copies `count` slots one Descriptor at a time from the start of each range; the heap type is
    // ignored because all heaps share one increment.
    for (UINT i = 0; i < count; ++i) {
        *DescriptorAt(destination.ptr + size_t{i} * kDescriptorIncrement) =
            *DescriptorAt(source.ptr + size_t{i} * kDescriptorIncrement);
    }
}

// --- Resources --------------------------------------------------------------------------------

D3D12_RESOURCE_ALLOCATION_INFO Device::GetResourceAllocationInfo(UINT, UINT count, const D3D12_RESOURCE_DESC* descs)
{
    // Sums each description's footprint after rounding it up to the default placement alignment;
    // for example, resources of 70000 and 1000 bytes give 131072 + 65536 = 196608.
    constexpr UINT64 kAlignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
    D3D12_RESOURCE_ALLOCATION_INFO info{0, kAlignment};
    for (UINT i = 0; i < count; ++i) {
        UINT64 bytes = 0;
        D3D12_RESOURCE_DESC desc = descs[i];
        // A mip count of zero means a full chain, one level per bit of the larger side; for
        // example, 1024x512 gives bit_width(1024) = 11 levels.
        if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE2D && desc.MipLevels == 0) {
            desc.MipLevels = static_cast<UINT16>(std::bit_width(std::max<UINT64>(desc.Width, desc.Height)));
        }
        GetCopyableFootprints(&desc, 0, desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER
                                            ? 1
                                            : UINT{desc.MipLevels} * desc.DepthOrArraySize,
                              0, nullptr, nullptr, nullptr, &bytes);
        // GetCopyableFootprints reports failure as UINT64_MAX in totalBytes, and any single
        // failure makes the whole answer UINT64_MAX.
        if (bytes == UINT64_MAX) return {UINT64_MAX, kAlignment};
        info.SizeInBytes += (bytes + kAlignment - 1) / kAlignment * kAlignment;
    }
    return info;
}

D3D12_HEAP_PROPERTIES Device::GetCustomHeapProperties(UINT, D3D12_HEAP_TYPE type)
{
    D3D12_HEAP_PROPERTIES properties{};
    properties.Type = D3D12_HEAP_TYPE_CUSTOM;
    // DEFAULT maps to no CPU access, UPLOAD to write-combined, and every other type to write-back,
    // all in the L0 pool on node 1.
    properties.CPUPageProperty = type == D3D12_HEAP_TYPE_DEFAULT ? D3D12_CPU_PAGE_PROPERTY_NOT_AVAILABLE
                                 : type == D3D12_HEAP_TYPE_UPLOAD ? D3D12_CPU_PAGE_PROPERTY_WRITE_COMBINE
                                                                  : D3D12_CPU_PAGE_PROPERTY_WRITE_BACK;
    properties.MemoryPoolPreference = D3D12_MEMORY_POOL_L0;
    properties.CreationNodeMask = properties.VisibleNodeMask = 1;
    return properties;
}

HRESULT Device::CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap, D3D12_HEAP_FLAGS,
                                        const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initialState,
                                        const D3D12_CLEAR_VALUE*, REFIID riid, void** resource)
{
    if (heap == nullptr || desc == nullptr) {
        return InvalidArgument("ID3D12Device::CreateCommittedResource", "no heap properties or description");
    }
    // Heap flags and the optimized clear value are ignored; only the heap properties, the
    // description and the initial state reach Resource::Create.
    Resource* made = nullptr;
    const HRESULT result = Resource::Create(this, *heap, *desc, initialState, &made);
    return FAILED(result) ? result : HandOut(made, riid, resource);
}

HRESULT Device::CreateHeap(const D3D12_HEAP_DESC*, REFIID, void** heap)
{
    if (heap != nullptr) *heap = nullptr;
    return NotImplemented("ID3D12Device::CreateHeap");
}

HRESULT Device::CreatePlacedResource(ID3D12Heap*, UINT64, const D3D12_RESOURCE_DESC*, D3D12_RESOURCE_STATES,
                                     const D3D12_CLEAR_VALUE*, REFIID, void** resource)
{
    if (resource != nullptr) *resource = nullptr;
    return NotImplemented("ID3D12Device::CreatePlacedResource");
}

HRESULT Device::CreateReservedResource(const D3D12_RESOURCE_DESC*, D3D12_RESOURCE_STATES, const D3D12_CLEAR_VALUE*,
                                       REFIID, void** resource)
{
    if (resource != nullptr) *resource = nullptr;
    return NotImplemented("ID3D12Device::CreateReservedResource");
}

HRESULT Device::CreateSharedHandle(ID3D12DeviceChild*, const SECURITY_ATTRIBUTES*, DWORD, LPCWSTR, HANDLE*)
{
    return NotImplemented("ID3D12Device::CreateSharedHandle");
}

HRESULT Device::OpenSharedHandle(HANDLE, REFIID, void**) { return NotImplemented("ID3D12Device::OpenSharedHandle"); }

HRESULT Device::OpenSharedHandleByName(LPCWSTR, DWORD, HANDLE*)
{
    return NotImplemented("ID3D12Device::OpenSharedHandleByName");
}

HRESULT Device::CreateFence(UINT64 initialValue, D3D12_FENCE_FLAGS flags, REFIID riid, void** fence)
{
    // Only unshared fences are made; the Fence is built directly with new, with no Create step
    // that could fail, and then handed out.
    if (flags != D3D12_FENCE_FLAG_NONE) return NotImplemented("ID3D12Device::CreateFence with shared fences");
    return HandOut(new Fence(this, initialValue), riid, fence);
}

void Device::GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT firstSubresource, UINT subresourceCount,
                                   UINT64 baseOffset, D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* rowCounts,
                                   UINT64* rowSizes, UINT64* totalBytes)
{
    // On failure, every requested array slot and the total are set to all ones;
    // GetResourceAllocationInfo relies on this to detect a failed layout.
    auto fail = [&] {
        // With no arrays to fill, a count far past the texture's end costs no loop.
        const bool filling = layouts != nullptr || rowCounts != nullptr || rowSizes != nullptr;
        for (UINT i = 0; filling && i < subresourceCount; ++i) {
            if (layouts != nullptr) std::memset(&layouts[i], 0xff, sizeof layouts[i]);
            if (rowCounts != nullptr) rowCounts[i] = UINT_MAX;
            if (rowSizes != nullptr) rowSizes[i] = UINT64_MAX;
        }
        if (totalBytes != nullptr) *totalBytes = UINT64_MAX;
    };
    if (desc == nullptr) return fail();
    if (desc->Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        // A buffer is at most one subresource, at index 0. Its row pitch is the width rounded up
        // to the pitch alignment, for example 300 bytes to 512, while rowSizes and the total keep
        // the exact width. A count of zero succeeds with a total of 0.
        if (firstSubresource != 0 || subresourceCount > 1) return fail();
        if (subresourceCount == 1) {
            if (layouts != nullptr) {
                layouts[0].Offset = baseOffset;
                layouts[0].Footprint = {DXGI_FORMAT_UNKNOWN, static_cast<UINT>(desc->Width), 1, 1,
                                        static_cast<UINT>((desc->Width + D3D12_TEXTURE_DATA_PITCH_ALIGNMENT - 1) /
                                                          D3D12_TEXTURE_DATA_PITCH_ALIGNMENT *
                                                          D3D12_TEXTURE_DATA_PITCH_ALIGNMENT)};
            }
            if (rowCounts != nullptr) rowCounts[0] = 1;
            if (rowSizes != nullptr) rowSizes[0] = desc->Width;
        }
        if (totalBytes != nullptr) *totalBytes = subresourceCount == 1 ? desc->Width : 0;
        return;
    }
    if (desc->Dimension != D3D12_RESOURCE_DIMENSION_TEXTURE2D) return fail();
    // A format with no per-texel size makes the call fail below.
    const UINT texel = DescribeFormat(desc->Format).bytesPerTexel;
    UINT mips = desc->MipLevels;
    if (mips == 0) mips = static_cast<UINT>(std::bit_width(std::max<UINT64>(desc->Width, desc->Height)));
    const UINT planes = (ImageFormat(desc->Format, desc->Flags).aspects & VK_IMAGE_ASPECT_STENCIL_BIT) != 0 ? 2 : 1;
    // Subresources are numbered mip first, then array slice, then plane; for example, 3 mips, 2
    // slices and 2 planes give 12 subresources, and subresource 7 is mip 1 of slice 0 in plane 1.
    const UINT subresources = mips * desc->DepthOrArraySize * planes;
    // The requested range must fit in the texture and also start inside it, so even a zero count
    // starting at the end is refused.
    if (texel == 0 || !FitsWithin(firstSubresource, subresourceCount, subresources) || firstSubresource >= subresources) {
        return fail();
    }

    UINT64 offset = 0;  // from the first subresource's placement
    UINT64 total = 0;
    for (UINT i = 0; i < subresourceCount; ++i) {
        const UINT subresource = firstSubresource + i;
        const UINT mip = subresource % mips;
        const UINT plane = subresource / (mips * desc->DepthOrArraySize);
        const UINT width = std::max<UINT>(1, static_cast<UINT>(desc->Width >> mip));
        const UINT height = std::max<UINT>(1, desc->Height >> mip);
        // A depth-stencil texture copies depth as 32-bit and stencil as 8-bit planes.
        const UINT planeTexel = planes == 2 ? (plane == 0 ? 4 : 1) : texel;
        // rowSize is the unpadded width of one row in bytes, and rowPitch is that width rounded up
        // to the pitch alignment.
        const UINT64 rowSize = UINT64{width} * planeTexel;
        const UINT64 rowPitch = (rowSize + D3D12_TEXTURE_DATA_PITCH_ALIGNMENT - 1) / D3D12_TEXTURE_DATA_PITCH_ALIGNMENT *
                                D3D12_TEXTURE_DATA_PITCH_ALIGNMENT;
        // Each subresource starts at the next multiple of the placement alignment (512 bytes)
        // after the previous one's end.
        offset = (offset + D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT - 1) / D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT *
                 D3D12_TEXTURE_DATA_PLACEMENT_ALIGNMENT;
        if (layouts != nullptr) {
            DXGI_FORMAT format = desc->Format;
            // Textures with a stencil plane report depth footprints as R32_TYPELESS and stencil
            // footprints as R8_TYPELESS, instead of the combined format.
            if (planes == 2) format = plane == 0 ? DXGI_FORMAT_R32_TYPELESS : DXGI_FORMAT_R8_TYPELESS;
            layouts[i].Offset = baseOffset + offset;
            layouts[i].Footprint = {format, width, height, 1, static_cast<UINT>(rowPitch)};
        }
        if (rowCounts != nullptr) rowCounts[i] = height;
        if (rowSizes != nullptr) rowSizes[i] = rowSize;
        // The last row is counted unpadded, so the size ends at the subresource's final byte; for
        // example, 100x4 at 4 bytes per texel has rowSize 400 and pitch 512, giving 512 * 3 + 400
        // = 1936.
        const UINT64 size = rowPitch * (height - 1) + rowSize;
        // The total is the end of the last subresource measured from the first one's placement, so
        // baseOffset is not included in it.
        total = offset + size;
        offset += size;
    }
    if (totalBytes != nullptr) *totalBytes = total;
}

HRESULT Device::CreateQueryHeap(const D3D12_QUERY_HEAP_DESC*, REFIID, void** heap)
{
    if (heap != nullptr) *heap = nullptr;
    return NotImplemented("ID3D12Device::CreateQueryHeap");
}

HRESULT Device::CreateCommandSignature(const D3D12_COMMAND_SIGNATURE_DESC*, ID3D12RootSignature*, REFIID, void** signature)
{
    if (signature != nullptr) *signature = nullptr;
    return NotImplemented("ID3D12Device::CreateCommandSignature");
}

void Device::GetResourceTiling(ID3D12Resource*, UINT*, D3D12_PACKED_MIP_INFO*, D3D12_TILE_SHAPE*, UINT*, UINT,
                               D3D12_SUBRESOURCE_TILING*)
{
    // Only reports the call; none of the output arguments are written.
    NotImplemented("ID3D12Device::GetResourceTiling");
}

}  // namespace platform::d3d12
