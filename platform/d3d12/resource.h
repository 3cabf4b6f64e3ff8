// ID3D12Resource: a committed buffer (with a unique GPU virtual address; upload and readback
// buffers stay mapped) or texture (one Vulkan image, with views made on demand and kept).
#pragma once

#include "d3d12/com_object.h"

#include <vulkan/vulkan.h>

#include <map>
#include <mutex>
#include <tuple>

namespace platform::d3d12 {

class Resource final : public DeviceChild<ID3D12Resource> {
public:
    static HRESULT Create(Device* device, const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc,
                          D3D12_RESOURCE_STATES initialState, Resource** made);

    HRESULT STDMETHODCALLTYPE Map(UINT subresource, const D3D12_RANGE* readRange, void** data) override;
    void STDMETHODCALLTYPE Unmap(UINT subresource, const D3D12_RANGE* writtenRange) override;
    D3D12_RESOURCE_DESC STDMETHODCALLTYPE GetDesc() override { return desc_; }
    D3D12_GPU_VIRTUAL_ADDRESS STDMETHODCALLTYPE GetGPUVirtualAddress() override { return address_; }
    HRESULT STDMETHODCALLTYPE WriteToSubresource(UINT, const D3D12_BOX*, const void*, UINT, UINT) override;
    HRESULT STDMETHODCALLTYPE ReadFromSubresource(void*, UINT, UINT, UINT, const D3D12_BOX*) override;
    HRESULT STDMETHODCALLTYPE GetHeapProperties(D3D12_HEAP_PROPERTIES* properties, D3D12_HEAP_FLAGS* flags) override;

    // The buffer holding a GPU virtual address and the offset of the address in it; nullptr when
    // no live buffer holds it.
    static Resource* FromAddress(D3D12_GPU_VIRTUAL_ADDRESS address, VkDeviceSize* offset);

    bool IsBuffer() const { return buffer_ != VK_NULL_HANDLE; }
    VkBuffer Buffer() const { return buffer_; }
    VkDeviceSize Size() const { return desc_.Width; }
    VkImage Image() const { return image_; }
    VkFormat Format() const { return format_; }
    VkImageAspectFlags Aspects() const { return aspects_; }
    bool IsDepth() const { return (aspects_ & VK_IMAGE_ASPECT_DEPTH_BIT) != 0; }
    uint32_t MipLevels() const { return desc_.MipLevels; }
    uint32_t Layers() const { return desc_.DepthOrArraySize; }
    VkExtent2D MipExtent(uint32_t mip) const;

    // A view of the image, made on first request and kept with the image.
    VkImageView View(VkFormat format, VkImageAspectFlags aspects, uint32_t baseMip, uint32_t mipCount,
                     uint32_t baseLayer = 0, uint32_t layerCount = 1);

    // The state the commands recorded so far leave the resource in (for implicit promotion and
    // for the layout of the views that read it).
    D3D12_RESOURCE_STATES recordedState = D3D12_RESOURCE_STATE_COMMON;
    VkImageLayout RecordedLayout() const { return LayoutOf(recordedState); }
    VkImageLayout LayoutOf(D3D12_RESOURCE_STATES state) const;
    bool reportedUnreadable = false;  // sampled in a state that cannot be read: said once

private:
    Resource(Device* device, const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc);
    ~Resource() override;
    HRESULT MakeBuffer();
    HRESULT MakeImage(D3D12_RESOURCE_STATES initialState);
    HRESULT BindMemory(VkMemoryRequirements requirements, VkMemoryPropertyFlags required,
                       VkMemoryPropertyFlags preferred);

    D3D12_HEAP_PROPERTIES heap_;
    D3D12_RESOURCE_DESC desc_;
    VkBuffer buffer_ = VK_NULL_HANDLE;
    VkImage image_ = VK_NULL_HANDLE;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    void* mapped_ = nullptr;
    VkFormat format_ = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspects_ = 0;
    D3D12_GPU_VIRTUAL_ADDRESS address_ = 0;
    std::mutex viewMutex_;
    std::map<std::tuple<VkFormat, VkImageAspectFlags, uint32_t, uint32_t, uint32_t, uint32_t>, VkImageView> views_;
};

Resource* AsResource(ID3D12Resource* resource);  // nullptr for null

}  // namespace platform::d3d12
