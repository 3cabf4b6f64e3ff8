/*
 * Backs ID3D12Resource with Vulkan objects. Create checks the heap type and description and fills
 * in defaults, then MakeBuffer or MakeImage creates a VkBuffer or VkImage, and BindMemory
 * allocates one dedicated allocation for it. Buffers also get a range in a process-wide table of
 * GPU virtual addresses, which FromAddress searches to turn an address back into a buffer and an
 * offset; every resource shares that table under one mutex. Images are moved from the undefined
 * layout into the layout of their initial state at creation, and their views are made on request
 * and cached per resource. The destructor removes the address entry and hands every Vulkan handle
 * to the context's Retire.
 */
#include "d3d12/resource.h"

#include "d3d12/device.h"
#include "d3d12/formats.h"
#include "d3d12/layouts.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <algorithm>
#include <bit>

namespace platform::d3d12 {
namespace {

// GPU virtual addresses: each buffer gets its own range, never reused, with a gap after it so that
// an address just past one buffer never falls into the next.
std::mutex g_addressMutex;
// Keyed by each buffer's base address, so FromAddress can find the last base at or below an
// address; an entry is added when a buffer is made and erased in its destructor.
std::map<D3D12_GPU_VIRTUAL_ADDRESS, Resource*> g_addresses;
// The next free base; it only grows, so no address range is handed out twice.
D3D12_GPU_VIRTUAL_ADDRESS g_nextAddress = 0x1'0000'0000ull;

// Each reservation is rounded up to a multiple of this, plus one whole unit of gap.
constexpr UINT64 kAddressGranularity = 64 * 1024;

// Hands out the next base and records its owner under the shared mutex; MakeBuffer calls it only
// after the memory is bound.
D3D12_GPU_VIRTUAL_ADDRESS ReserveAddress(UINT64 size, Resource* resource)
{
    std::lock_guard lock(g_addressMutex);
    const D3D12_GPU_VIRTUAL_ADDRESS address = g_nextAddress;
    // The step is the size rounded up to 64 KiB plus one 64 KiB gap: size 100 gives (100 + 131071)
    // / 65536 = 2 units, 128 KiB, and size 65537 gives 3 units, 192 KiB.
    g_nextAddress += (size + 2 * kAddressGranularity - 1) / kAddressGranularity * kAddressGranularity;
    g_addresses.emplace(address, resource);
    return address;
}

}  // namespace

// A static_cast, so the pointer must come from this layer's Resource objects; null stays null.
Resource* AsResource(ID3D12Resource* resource) { return static_cast<Resource*>(resource); }

// upper_bound finds the first base above the address, so the entry before it is the only buffer
// that can hold the address, and the address must fall within that buffer's Size(). An address in
// the gap after a buffer gets nullptr, not the next buffer.
Resource* Resource::FromAddress(D3D12_GPU_VIRTUAL_ADDRESS address, VkDeviceSize* offset)
{
    std::lock_guard lock(g_addressMutex);
    auto found = g_addresses.upper_bound(address);
    // No base lies at or below the address, so it comes before every buffer.
    if (found == g_addresses.begin()) return nullptr;
    --found;
    Resource* resource = found->second;
    const UINT64 into = address - found->first;
    // Example: for a buffer based at B with Width 256, B + 64 gives offset 64, while B + 256 is
    // past the end and gives nullptr.
    if (into >= resource->Size()) return nullptr;
    if (offset != nullptr) *offset = into;
    return resource;
}

Resource::Resource(Device* device, const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc)
    : DeviceChild(device), heap_(heap), desc_(desc)
{
}

Resource::~Resource()
{
    // Only buffers that reached ReserveAddress have an entry; images, and buffers that failed
    // before that step, keep address_ at 0.
    if (address_ != 0) {
        std::lock_guard lock(g_addressMutex);
        g_addresses.erase(address_);
    }
    VulkanContext* context = VulkanContext::Get();
    VkDevice device = context->device;
    // The handles are copied and the view cache is moved into the closure, because Retire runs it
    // after this object is gone. Views are destroyed before their image, and memory after the
    // buffer or image bound to it.
    context->Retire([device, buffer = buffer_, image = image_, memory = memory_, views = std::move(views_)] {
        for (const auto& [key, view] : views) vkDestroyImageView(device, view, nullptr);
        if (buffer != VK_NULL_HANDLE) vkDestroyBuffer(device, buffer, nullptr);
        if (image != VK_NULL_HANDLE) vkDestroyImage(device, image, nullptr);
        if (memory != VK_NULL_HANDLE) vkFreeMemory(device, memory, nullptr);
    });
}

// Validates a committed-resource request and builds the Resource. On any failure it returns the
// HRESULT and leaves *made untouched; on success *made gets the new object.
HRESULT Resource::Create(Device* device, const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc,
                         D3D12_RESOURCE_STATES initialState, Resource** made)
{
    constexpr const char* kCall = "ID3D12Device::CreateCommittedResource";
    if (heap.Type != D3D12_HEAP_TYPE_DEFAULT && heap.Type != D3D12_HEAP_TYPE_UPLOAD &&
        heap.Type != D3D12_HEAP_TYPE_READBACK) {
        return InvalidArgument(kCall, "only default, upload and readback heaps are supported");
    }
    if (desc.SampleDesc.Count > 1) return InvalidArgument(kCall, "multisampled resources are not supported");
    // complete is the description as stored and returned by GetDesc, with its defaults filled in.
    D3D12_RESOURCE_DESC complete = desc;
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        if (desc.Width == 0 || desc.Height != 1 || desc.DepthOrArraySize != 1 || desc.MipLevels != 1 ||
            desc.Format != DXGI_FORMAT_UNKNOWN || desc.Layout != D3D12_TEXTURE_LAYOUT_ROW_MAJOR) {
            return InvalidArgument(kCall, "a buffer has Width > 0, Height, DepthOrArraySize and MipLevels 1, "
                                          "DXGI_FORMAT_UNKNOWN and D3D12_TEXTURE_LAYOUT_ROW_MAJOR");
        }
        // Buffers always report the 64 KiB placement alignment, whatever the caller passed.
        complete.Alignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
    } else if (desc.Dimension == D3D12_RESOURCE_DIMENSION_TEXTURE2D) {
        if (heap.Type != D3D12_HEAP_TYPE_DEFAULT) return InvalidArgument(kCall, "textures live in the default heap");
        if (desc.Width == 0 || desc.Height == 0 || desc.DepthOrArraySize == 0 || desc.Width > 16384 ||
            desc.Height > 16384) {
            return InvalidArgument(kCall, "texture size out of range");
        }
        if (desc.Layout != D3D12_TEXTURE_LAYOUT_UNKNOWN) {
            return InvalidArgument(kCall, "textures use D3D12_TEXTURE_LAYOUT_UNKNOWN");
        }
        // A full mip chain is as long as the bit width of the larger side: 1024 x 512 gives 11
        // levels (1024 down to 1), and 1000 x 1000 gives 10 (1000, 500, ..., 3, 1).
        const UINT fullChain = std::bit_width(static_cast<UINT64>(std::max<UINT64>(desc.Width, desc.Height)));
        if (desc.MipLevels == 0) complete.MipLevels = static_cast<UINT16>(fullChain);  // 0 asks for the full chain
        // Checked after the default is filled in, so MipLevels 0 always passes.
        if (complete.MipLevels > fullChain) return InvalidArgument(kCall, "more mip levels than the size allows");
        if (complete.Alignment == 0) complete.Alignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
    } else {
        return NotImplemented("ID3D12Device::CreateCommittedResource for 1-D and 3-D textures");
    }

    // The completed description goes into the object before MakeBuffer or MakeImage run, because
    // both read it from desc_.
    auto* resource = new Resource(device, heap, complete);
    const HRESULT result = complete.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER ? resource->MakeBuffer() : resource->MakeImage(initialState);
    if (FAILED(result)) {
        // The destructor skips handles that are still VK_NULL_HANDLE, so a half-built object can
        // be released after any step.
        resource->Release();
        return result;
    }
    // Command recording starts from the initial state; for images this matches the layout
    // MakeImage moved the image into.
    resource->recordedState = initialState;
    *made = resource;
    return S_OK;
}

// Allocates one VkDeviceMemory of the required size from a memory type chosen by FindMemoryType,
// and stores it in memory_. Host-visible memory is mapped once, whole, and stays mapped, so a
// non-null mapped_ is what Map later tests.
HRESULT Resource::BindMemory(VkMemoryRequirements requirements, VkMemoryPropertyFlags required,
                             VkMemoryPropertyFlags preferred)
{
    VulkanContext* context = VulkanContext::Get();
    const uint32_t type = context->FindMemoryType(requirements.memoryTypeBits, required, preferred);
    // UINT32_MAX is the value FindMemoryType returns when no type fits.
    if (type == UINT32_MAX) return E_OUTOFMEMORY;
    auto allocateInfo = VkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex = type;
    if (vkAllocateMemory(context->device, &allocateInfo, nullptr, &memory_) != VK_SUCCESS) return E_OUTOFMEMORY;
    if ((required & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) != 0) {
        Check(vkMapMemory(context->device, memory_, 0, VK_WHOLE_SIZE, 0, &mapped_), "vkMapMemory");
    }
    return S_OK;
}

// Creates a buffer of Width bytes that can serve for transfers and as a uniform, storage, vertex,
// index or indirect buffer. It picks memory by heap type and binds it at offset 0, and only then
// reserves a GPU virtual address, so a buffer that fails never enters the address table.
HRESULT Resource::MakeBuffer()
{
    VulkanContext* context = VulkanContext::Get();
    auto bufferInfo = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    bufferInfo.size = desc_.Width;
    bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
                       VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_BUFFER_BIT |
                       VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT |
                       VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
    bufferInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(context->device, &bufferInfo, nullptr, &buffer_) != VK_SUCCESS) return E_OUTOFMEMORY;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(context->device, buffer_, &requirements);
    // Default heap: no flags are required, and device-local memory is preferred.
    VkMemoryPropertyFlags required = 0;
    VkMemoryPropertyFlags preferred = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    if (heap_.Type == D3D12_HEAP_TYPE_UPLOAD) {
        // Written by the CPU while mapped and read by the next submission without any flush.
        required = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        preferred = 0;
    } else if (heap_.Type == D3D12_HEAP_TYPE_READBACK) {
        required = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
        preferred = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    }
    const HRESULT bound = BindMemory(requirements, required, preferred);
    if (FAILED(bound)) return bound;
    Check(vkBindBufferMemory(context->device, buffer_, memory_, 0), "vkBindBufferMemory");
    address_ = ReserveAddress(desc_.Width, this);
    return S_OK;
}

// Maps the DXGI format and flags to a Vulkan format and usage, and checks that combination with
// the physical device. It then creates a single-sample image with optimal tiling and device-local
// memory preferred. Finally it moves the image from UNDEFINED to the layout of initialState in a
// one-off submission.
HRESULT Resource::MakeImage(D3D12_RESOURCE_STATES initialState)
{
    constexpr const char* kCall = "ID3D12Device::CreateCommittedResource";
    VulkanContext* context = VulkanContext::Get();
    const FormatInfo format = ImageFormat(desc_.Format, desc_.Flags);
    if (format.format == VK_FORMAT_UNDEFINED) return InvalidArgument(kCall, "texture format not supported");
    // format_ and aspects_ are set before the flag checks below, because IsDepth reads aspects_.
    format_ = format.format;
    aspects_ = format.aspects;

    VkImageUsageFlags usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    // The image is sampled unless the caller denies shader access; transfer use is always present,
    // for copies.
    if ((desc_.Flags & D3D12_RESOURCE_FLAG_DENY_SHADER_RESOURCE) == 0) usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if ((desc_.Flags & D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET) != 0) {
        if (IsDepth()) return InvalidArgument(kCall, "a depth format cannot be a render target");
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    }
    if ((desc_.Flags & D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL) != 0) {
        if (!IsDepth()) return InvalidArgument(kCall, "D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL needs a depth format");
        usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    }
    if ((desc_.Flags & D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS) != 0) {
        return NotImplemented("ID3D12Device::CreateCommittedResource with unordered access");
    }

    auto imageInfo = VkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    // Typeless colour textures may be viewed with any format of their family.
    const bool typeless = DescribeFormat(desc_.Format).format != VK_FORMAT_UNDEFINED && !IsDepth() &&
                          (desc_.Format == DXGI_FORMAT_R8G8B8A8_TYPELESS || desc_.Format == DXGI_FORMAT_B8G8R8A8_TYPELESS ||
                           desc_.Format == DXGI_FORMAT_R32_TYPELESS || desc_.Format == DXGI_FORMAT_R16G16B16A16_TYPELESS ||
                           desc_.Format == DXGI_FORMAT_R32G32B32A32_TYPELESS);
    // MUTABLE_FORMAT lets views made through View use a format other than format_.
    imageInfo.flags = typeless ? VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT : 0;
    imageInfo.imageType = VK_IMAGE_TYPE_2D;
    imageInfo.format = format_;
    imageInfo.extent = {static_cast<uint32_t>(desc_.Width), desc_.Height, 1};
    imageInfo.mipLevels = desc_.MipLevels;
    imageInfo.arrayLayers = desc_.DepthOrArraySize;
    imageInfo.samples = VK_SAMPLE_COUNT_1_BIT;
    imageInfo.tiling = VK_IMAGE_TILING_OPTIMAL;
    imageInfo.usage = usage;
    imageInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    imageInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImageFormatProperties formatProperties;
    // Asked before creating, so an unsupported mix of format, usage and flags comes back as
    // E_INVALIDARG instead of a failure in vkCreateImage.
    if (vkGetPhysicalDeviceImageFormatProperties(context->physicalDevice, format_, VK_IMAGE_TYPE_2D,
                                                 VK_IMAGE_TILING_OPTIMAL, usage, imageInfo.flags,
                                                 &formatProperties) != VK_SUCCESS) {
        return InvalidArgument(kCall, "the format does not support the requested uses");
    }
    if (vkCreateImage(context->device, &imageInfo, nullptr, &image_) != VK_SUCCESS) return E_OUTOFMEMORY;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(context->device, image_, &requirements);
    const HRESULT bound = BindMemory(requirements, 0, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    if (FAILED(bound)) return bound;
    Check(vkBindImageMemory(context->device, image_, memory_, 0), "vkBindImageMemory");

    // The layout the first recorded command expects, which matches the recordedState that Create
    // sets.
    const VkImageLayout layout = LayoutOf(initialState);
    context->SubmitNow([&](VkCommandBuffer commandBuffer) {
        TransitionImage(commandBuffer, image_, aspects_, VK_IMAGE_LAYOUT_UNDEFINED, layout);
    });
    return S_OK;
}

VkImageLayout Resource::LayoutOf(D3D12_RESOURCE_STATES state) const { return LayoutForState(state, IsDepth()); }

// Each mip halves the size, rounding down and never going below 1: Width 1000 at mip 3 gives 125,
// and Height 1 at mip 3 gives 0, which is raised to 1.
VkExtent2D Resource::MipExtent(uint32_t mip) const
{
    return {std::max<uint32_t>(1, static_cast<uint32_t>(desc_.Width >> mip)), std::max<uint32_t>(1, desc_.Height >> mip)};
}

// Returns the cached view for this exact format, aspect, mip range and layer range, and creates it
// on the first request; the mutex guards the cache when several threads ask at once. Views live
// until the Resource is destroyed.
VkImageView Resource::View(VkFormat format, VkImageAspectFlags aspects, uint32_t baseMip, uint32_t mipCount,
                           uint32_t baseLayer, uint32_t layerCount)
{
    std::lock_guard lock(viewMutex_);
    const auto key = std::make_tuple(format, aspects, baseMip, mipCount, baseLayer, layerCount);
    auto found = views_.find(key);
    if (found != views_.end()) return found->second;
    auto viewInfo = VkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    viewInfo.image = image_;
    // A single layer, even of an array texture, gets a plain 2D view; more than one layer gets a
    // 2D array view.
    viewInfo.viewType = layerCount > 1 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
    viewInfo.format = format;
    viewInfo.subresourceRange = {aspects, baseMip, mipCount, baseLayer, layerCount};
    VkImageView view = VK_NULL_HANDLE;
    Check(vkCreateImageView(VulkanContext::Get()->device, &viewInfo, nullptr, &view), "vkCreateImageView");
    views_.emplace(key, view);
    return view;
}

// Hands out the pointer mapped in BindMemory, and ignores the read range; repeated calls return
// the same pointer. Default-heap buffers and textures were never mapped, so they are refused.
HRESULT Resource::Map(UINT subresource, const D3D12_RANGE*, void** data)
{
    if (mapped_ == nullptr) return InvalidArgument("ID3D12Resource::Map", "only upload and readback buffers map");
    if (subresource != 0) return InvalidArgument("ID3D12Resource::Map", "a buffer has subresource 0 only");
    if (data != nullptr) *data = mapped_;
    return S_OK;
}

// Upload and readback memory is coherent and stays mapped: nothing to flush.
void Resource::Unmap(UINT, const D3D12_RANGE*) {}

HRESULT Resource::WriteToSubresource(UINT, const D3D12_BOX*, const void*, UINT, UINT)
{
    return NotImplemented("ID3D12Resource::WriteToSubresource");
}

HRESULT Resource::ReadFromSubresource(void*, UINT, UINT, UINT, const D3D12_BOX*)
{
    return NotImplemented("ID3D12Resource::ReadFromSubresource");
}

HRESULT Resource::GetHeapProperties(D3D12_HEAP_PROPERTIES* properties, D3D12_HEAP_FLAGS* flags)
{
    if (properties != nullptr) *properties = heap_;
    // The heap flags are always reported as none.
    if (flags != nullptr) *flags = D3D12_HEAP_FLAG_NONE;
    return S_OK;
}

}  // namespace platform::d3d12
