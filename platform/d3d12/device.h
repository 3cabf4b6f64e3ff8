// ID3D12Device: makes the other objects, writes views into descriptor heaps and answers the
// questions d3dx12 asks (footprints, features). Every device of the process shares one Vulkan
// device (see vulkan_context.h).
#pragma once

#include "d3d12/com_object.h"

namespace platform::d3d12 {

// Declares no fields of its own; each object it creates holds a reference to it through
// DeviceChild below, so a Device lives at least as long as any of them.
class Device final : public ComObject<ID3D12Device> {
public:
    Device() = default;

    // Always one node: the device presents a single adapter node to every node mask.
    UINT STDMETHODCALLTYPE GetNodeCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC* desc, REFIID riid, void** queue) override;
    HRESULT STDMETHODCALLTYPE CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE type, REFIID riid, void** allocator) override;
    HRESULT STDMETHODCALLTYPE CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC* desc, REFIID riid,
                                                          void** state) override;
    HRESULT STDMETHODCALLTYPE CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC*, REFIID, void**) override;
    HRESULT STDMETHODCALLTYPE CreateCommandList(UINT nodeMask, D3D12_COMMAND_LIST_TYPE type,
                                                ID3D12CommandAllocator* allocator, ID3D12PipelineState* initialState,
                                                REFIID riid, void** list) override;
    HRESULT STDMETHODCALLTYPE CheckFeatureSupport(D3D12_FEATURE feature, void* data, UINT size) override;
    HRESULT STDMETHODCALLTYPE CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC* desc, REFIID riid, void** heap) override;
    UINT STDMETHODCALLTYPE GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE type) override;
    HRESULT STDMETHODCALLTYPE CreateRootSignature(UINT nodeMask, const void* blob, SIZE_T size, REFIID riid,
                                                  void** signature) override;
    void STDMETHODCALLTYPE CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC* desc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void STDMETHODCALLTYPE CreateShaderResourceView(ID3D12Resource* resource, const D3D12_SHADER_RESOURCE_VIEW_DESC* desc,
                                                    D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void STDMETHODCALLTYPE CreateUnorderedAccessView(ID3D12Resource*, ID3D12Resource*,
                                                     const D3D12_UNORDERED_ACCESS_VIEW_DESC*,
                                                     D3D12_CPU_DESCRIPTOR_HANDLE) override;
    void STDMETHODCALLTYPE CreateRenderTargetView(ID3D12Resource* resource, const D3D12_RENDER_TARGET_VIEW_DESC* desc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void STDMETHODCALLTYPE CreateDepthStencilView(ID3D12Resource* resource, const D3D12_DEPTH_STENCIL_VIEW_DESC* desc,
                                                  D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void STDMETHODCALLTYPE CreateSampler(const D3D12_SAMPLER_DESC* desc, D3D12_CPU_DESCRIPTOR_HANDLE destination) override;
    void STDMETHODCALLTYPE CopyDescriptors(UINT destinationRangeCount, const D3D12_CPU_DESCRIPTOR_HANDLE* destinationStarts,
                                           const UINT* destinationSizes, UINT sourceRangeCount,
                                           const D3D12_CPU_DESCRIPTOR_HANDLE* sourceStarts, const UINT* sourceSizes,
                                           D3D12_DESCRIPTOR_HEAP_TYPE type) override;
    void STDMETHODCALLTYPE CopyDescriptorsSimple(UINT count, D3D12_CPU_DESCRIPTOR_HANDLE destination,
                                                 D3D12_CPU_DESCRIPTOR_HANDLE source,
                                                 D3D12_DESCRIPTOR_HEAP_TYPE type) override;
    D3D12_RESOURCE_ALLOCATION_INFO STDMETHODCALLTYPE GetResourceAllocationInfo(UINT visibleMask, UINT count,
                                                                               const D3D12_RESOURCE_DESC* descs) override;
    D3D12_HEAP_PROPERTIES STDMETHODCALLTYPE GetCustomHeapProperties(UINT nodeMask, D3D12_HEAP_TYPE type) override;
    HRESULT STDMETHODCALLTYPE CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap, D3D12_HEAP_FLAGS heapFlags,
                                                      const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initialState,
                                                      const D3D12_CLEAR_VALUE* clearValue, REFIID riid,
                                                      void** resource) override;
    HRESULT STDMETHODCALLTYPE CreateHeap(const D3D12_HEAP_DESC*, REFIID, void**) override;
    HRESULT STDMETHODCALLTYPE CreatePlacedResource(ID3D12Heap*, UINT64, const D3D12_RESOURCE_DESC*, D3D12_RESOURCE_STATES,
                                                   const D3D12_CLEAR_VALUE*, REFIID, void**) override;
    HRESULT STDMETHODCALLTYPE CreateReservedResource(const D3D12_RESOURCE_DESC*, D3D12_RESOURCE_STATES,
                                                     const D3D12_CLEAR_VALUE*, REFIID, void**) override;
    HRESULT STDMETHODCALLTYPE CreateSharedHandle(ID3D12DeviceChild*, const SECURITY_ATTRIBUTES*, DWORD, LPCWSTR,
                                                 HANDLE*) override;
    HRESULT STDMETHODCALLTYPE OpenSharedHandle(HANDLE, REFIID, void**) override;
    HRESULT STDMETHODCALLTYPE OpenSharedHandleByName(LPCWSTR, DWORD, HANDLE*) override;
    // This and Evict report success without reading the count or the objects passed.
    HRESULT STDMETHODCALLTYPE MakeResident(UINT, ID3D12Pageable* const*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Evict(UINT, ID3D12Pageable* const*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateFence(UINT64 initialValue, D3D12_FENCE_FLAGS flags, REFIID riid, void** fence) override;
    // S_OK here means this call never reports the device as removed.
    HRESULT STDMETHODCALLTYPE GetDeviceRemovedReason() override { return S_OK; }
    void STDMETHODCALLTYPE GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT firstSubresource,
                                                 UINT subresourceCount, UINT64 baseOffset,
                                                 D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* rowCounts,
                                                 UINT64* rowSizes, UINT64* totalBytes) override;
    HRESULT STDMETHODCALLTYPE CreateQueryHeap(const D3D12_QUERY_HEAP_DESC*, REFIID, void**) override;
    // Accepted whatever the flag, with nothing changed.
    HRESULT STDMETHODCALLTYPE SetStablePowerState(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CreateCommandSignature(const D3D12_COMMAND_SIGNATURE_DESC*, ID3D12RootSignature*, REFIID,
                                                     void**) override;
    void STDMETHODCALLTYPE GetResourceTiling(ID3D12Resource*, UINT*, D3D12_PACKED_MIP_INFO*, D3D12_TILE_SHAPE*, UINT*,
                                             UINT, D3D12_SUBRESOURCE_TILING*) override;
    LUID STDMETHODCALLTYPE GetAdapterLuid() override;

private:
    // Private, so no code outside the class can delete a Device or keep one on the stack; its end
    // comes only through Release.
    ~Device() override = default;
};

// The LUID the adapter and the device report.
LUID AdapterLuid();

// Tests only (see testing/graphics_seams.h): asked, from any thread, before each descriptor heap
// is made; a failure it answers is returned in place of the heap. With none set (the default), a
// creation costs one relaxed load more.
using DescriptorHeapCreationHook = HRESULT (*)();
// The hook is a plain function pointer, so a test passes a free function or a lambda that captures
// nothing.
void SetDescriptorHeapCreationHook(DescriptorHeapCreationHook hook);

template <class Interface>
DeviceChild<Interface>::DeviceChild(Device* device) : device_(device)
{
    // Takes a reference on the device for the child's whole life, dropped in the destructor; the
    // device must not be null, as it is dereferenced at once.
    device_->AddRef();
}

template <class Interface>
DeviceChild<Interface>::~DeviceChild()
{
    // Drops the reference the constructor took; this may be the device's last and destroy it.
    device_->Release();
}

template <class Interface>
HRESULT DeviceChild<Interface>::GetDevice(REFIID riid, void** device)
{
    // Answers with the device's own QueryInterface, which by COM rules adds a reference the caller
    // must release; an interface the device lacks fails there.
    return device_->QueryInterface(riid, device);
}

// Hands a new object out through an interface id, as the Create* methods do: the object's own
// reference goes to the caller, or the object is released when the interface is not one it has.
// A null output only checks the arguments, as on Windows (S_FALSE).
template <class Object>
HRESULT HandOut(Object* object, REFIID riid, void** out)
{
    // With no output, the creation reference is dropped, which destroys the new object unless
    // something else took a reference to it.
    if (out == nullptr) {
        object->Release();
        return S_FALSE;
    }
    // Worked count: a new object starts at one reference, a successful QueryInterface takes it to
    // two and the Release below brings it back to one, now held through *out; when the interface
    // is missing, the count goes from one to zero and the object is destroyed.
    const HRESULT result = object->QueryInterface(riid, out);
    object->Release();
    return result;
}

}  // namespace platform::d3d12
