// ID3D12DescriptorHeap: an array of descriptors. A CPU handle is the address of a descriptor, and
// in a shader-visible heap the GPU handle is the same address, so a descriptor table is read
// straight from the heap when a draw needs it. Views copy what they describe when created.
#pragma once

#include "d3d12/com_object.h"

#include <vulkan/vulkan.h>

#include <memory>

namespace platform::d3d12 {

class Resource;

struct Descriptor {
    enum class Kind : uint32_t { Empty, Null, Image, UniformBuffer, Sampler, RenderTarget, DepthStencil };
    Kind kind = Kind::Empty;
    Resource* resource = nullptr;  // not held, as on Windows: the program keeps it alive
    VkImageView view = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags aspects = 0;
    uint32_t mip = 0;
    VkBuffer buffer = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize range = 0;
    VkSampler sampler = VK_NULL_HANDLE;
    D3D12_SRV_DIMENSION nullDimension = D3D12_SRV_DIMENSION_UNKNOWN;
};

constexpr UINT kDescriptorIncrement = 128;  // a round size: every heap type uses one stride
static_assert(sizeof(Descriptor) <= kDescriptorIncrement);

inline Descriptor* DescriptorAt(SIZE_T handle) { return reinterpret_cast<Descriptor*>(handle); }

class DescriptorHeap final : public DeviceChild<ID3D12DescriptorHeap> {
public:
    static HRESULT Create(Device* device, const D3D12_DESCRIPTOR_HEAP_DESC& desc, DescriptorHeap** made);

    D3D12_DESCRIPTOR_HEAP_DESC STDMETHODCALLTYPE GetDesc() override { return desc_; }
    D3D12_CPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetCPUDescriptorHandleForHeapStart() override;
    D3D12_GPU_DESCRIPTOR_HANDLE STDMETHODCALLTYPE GetGPUDescriptorHandleForHeapStart() override;

    bool Contains(SIZE_T handle) const;

private:
    DescriptorHeap(Device* device, const D3D12_DESCRIPTOR_HEAP_DESC& desc);
    ~DescriptorHeap() override = default;

    D3D12_DESCRIPTOR_HEAP_DESC desc_;
    std::unique_ptr<std::byte[]> storage_;
};

}  // namespace platform::d3d12
