/*
 * Validates descriptor heap descriptions and builds each heap as one byte array of fixed-stride
 * slots, each holding an empty Descriptor. Handles are raw addresses into this array, so a
 * shader-visible heap's GPU start equals its CPU start. Contains tests whether an address falls
 * inside the array.
 */
#include "d3d12/descriptor_heap.h"

#include "d3d12/device.h"
#include "d3d12/unsupported.h"

#include <new>

namespace platform::d3d12 {

HRESULT DescriptorHeap::Create(Device* device, const D3D12_DESCRIPTOR_HEAP_DESC& desc, DescriptorHeap** made)
{
    constexpr const char* kCall = "ID3D12Device::CreateDescriptorHeap";
    if (desc.Type < D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV || desc.Type > D3D12_DESCRIPTOR_HEAP_TYPE_DSV) {
        return InvalidArgument(kCall, "unknown heap type");
    }
    // The cap keeps storage at most 128,000,000 bytes (1,000,000 × 128).
    if (desc.NumDescriptors == 0 || desc.NumDescriptors > 1'000'000) {
        return InvalidArgument(kCall, "NumDescriptors out of range");
    }
    if ((desc.Flags & D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE) != 0 &&
        (desc.Type == D3D12_DESCRIPTOR_HEAP_TYPE_RTV || desc.Type == D3D12_DESCRIPTOR_HEAP_TYPE_DSV)) {
        return InvalidArgument(kCall, "RTV and DSV heaps cannot be shader-visible");
    }
    *made = new DescriptorHeap(device, desc);
    return S_OK;
}

DescriptorHeap::DescriptorHeap(Device* device, const D3D12_DESCRIPTOR_HEAP_DESC& desc)
    : DeviceChild(device), desc_(desc), storage_(new std::byte[size_t{desc.NumDescriptors} * kDescriptorIncrement])
{
    // Placement new makes each slot a valid Descriptor of kind Empty. For example, slot 3 starts
    // at byte 384.
    for (UINT i = 0; i < desc.NumDescriptors; ++i) new (&storage_[size_t{i} * kDescriptorIncrement]) Descriptor();
}

D3D12_CPU_DESCRIPTOR_HANDLE DescriptorHeap::GetCPUDescriptorHandleForHeapStart()
{
    return {reinterpret_cast<SIZE_T>(storage_.get())};
}

D3D12_GPU_DESCRIPTOR_HANDLE DescriptorHeap::GetGPUDescriptorHandleForHeapStart()
{
    // A heap without the shader-visible flag has no GPU handle and returns 0.
    if ((desc_.Flags & D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE) == 0) return {0};
    return {reinterpret_cast<UINT64>(storage_.get())};
}

bool DescriptorHeap::Contains(SIZE_T handle) const
{
    const auto start = reinterpret_cast<SIZE_T>(storage_.get());
    // The range is half-open: for 10 descriptors at start S, S+1279 is inside and S+1280 is not.
    return handle >= start && handle < start + size_t{desc_.NumDescriptors} * kDescriptorIncrement;
}

}  // namespace platform::d3d12
