/*
 * Reports the shared Vulkan context's physical device as a DXGI adapter. GetDesc1 builds the
 * description from the device properties and memory heaps, and GetDesc copies the part of it the
 * older structure has; the parent is a fresh factory and there are never any outputs.
 */
#include "dxgi/adapter.h"

#include "d3d12/device.h"
#include "d3d12/vulkan_context.h"

#include <cstring>

namespace platform::dxgi {

HRESULT Adapter::GetParent(REFIID riid, void** parent)
{
    return CreateDXGIFactory2(0, riid, parent);
}

HRESULT Adapter::EnumOutputs(UINT, IDXGIOutput** outputs)
{
    if (outputs != nullptr) *outputs = nullptr;
    return DXGI_ERROR_NOT_FOUND;
}

HRESULT Adapter::GetDesc1(DXGI_ADAPTER_DESC1* desc)
{
    if (desc == nullptr) return E_INVALIDARG;
    d3d12::VulkanContext* context = d3d12::VulkanContext::Get();
    if (context == nullptr) return DXGI_ERROR_DEVICE_REMOVED;
    *desc = {};
    const char* name = context->properties.deviceName;
    // Copies at most 127 bytes, each widened to one UTF-16 unit, so the zeroed last element stays
    // the terminator.
    for (size_t i = 0; i < 127 && name[i] != '\0'; ++i) desc->Description[i] = static_cast<unsigned char>(name[i]);
    desc->VendorId = context->properties.vendorID;
    desc->DeviceId = context->properties.deviceID;
    // Device-local heaps count as dedicated memory and all others as shared: one 8 GiB
    // device-local heap and one 16 GiB host heap give 8 GiB and 16 GiB.
    for (uint32_t i = 0; i < context->memoryProperties.memoryHeapCount; ++i) {
        const VkMemoryHeap& heap = context->memoryProperties.memoryHeaps[i];
        if ((heap.flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0) {
            desc->DedicatedVideoMemory += static_cast<SIZE_T>(heap.size);
        } else {
            desc->SharedSystemMemory += static_cast<SIZE_T>(heap.size);
        }
    }
    desc->AdapterLuid = d3d12::AdapterLuid();
    desc->Flags = DXGI_ADAPTER_FLAG_NONE;
    return S_OK;
}

HRESULT Adapter::GetDesc(DXGI_ADAPTER_DESC* desc)
{
    if (desc == nullptr) return E_INVALIDARG;
    DXGI_ADAPTER_DESC1 full;
    const HRESULT result = GetDesc1(&full);
    if (FAILED(result)) return result;
    // DXGI_ADAPTER_DESC1 starts with every member of DXGI_ADAPTER_DESC, so this copies everything
    // but Flags.
    std::memcpy(desc, &full, sizeof *desc);
    return S_OK;
}

}  // namespace platform::dxgi
