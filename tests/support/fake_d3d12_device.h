// A Direct3D 12 device for tests that only need resources to be created: it records every
// CreateCommittedResource call, hands out resources that know their description, counts those
// still alive, and can be told to fail. Buffers can be mapped: they hold zero-filled bytes of their
// width on the CPU. Every other method reports E_NOTIMPL or does nothing.
#pragma once

#include <d3d12.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace testing_support {

// Reference counting and the ID3D12Object methods shared by the fakes.
template <class Interface>
class FakeObject : public Interface {
public:
    // Answers only IUnknown, ID3D12Object and the wrapped interface; any other IID, including
    // intermediate bases such as ID3D12DeviceChild, gets E_NOINTERFACE and a null pointer. A
    // successful query adds a reference that the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ID3D12Object) || riid == __uuidof(Interface)) {
            this->AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // Release returns the new count, and reaching 0 calls OnLastRelease. The base version does
    // nothing, so an object not on the heap, such as the device, is never deleted.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0) OnLastRelease();
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID, UINT*, void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID, UINT, const void*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetPrivateDataInterface(REFGUID, const IUnknown*) override { return E_NOTIMPL; }
    // Naming succeeds but stores nothing, so code that names its objects runs unchanged.
    HRESULT STDMETHODCALLTYPE SetName(LPCWSTR) override { return S_OK; }

    // Tests use this to check that the code under test balanced its AddRef and Release calls.
    ULONG References() const { return m_references; }

protected:
    // The destructor is protected, so deletion goes through a derived class's OnLastRelease.
    virtual ~FakeObject() = default;
    virtual void OnLastRelease() {}

private:
    // The count is atomic and starts at 1 for the reference the creator holds.
    std::atomic<ULONG> m_references{1};
};

// Each resource is created with new and deletes itself on its last Release. It holds references to
// its device's live count and failMap, so the device must outlive every resource it made.
class FakeResource final : public FakeObject<ID3D12Resource> {
public:
    // The largest honest model the importer takes, 200,000 vertices, has 1.2 million polygon
    // vertices: a 72 MB vertex buffer.
    static constexpr UINT64 kMappableBytes = 256u << 20;

    // mapResult is read at each Map, so changing failMap on the device also affects resources that
    // already exist.
    FakeResource(const D3D12_RESOURCE_DESC& desc, std::atomic<int>& live, const HRESULT& mapResult)
        : m_desc(desc), m_live(live), m_mapResult(mapResult)
    {
        // The destructor undoes this increment, so the device's liveResources counts resources
        // that are not yet fully released.
        ++m_live;
        // Room only for buffers of a plausible size; larger ones exist but cannot be mapped.
        if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER && desc.Width <= kMappableBytes)
            m_bytes.resize(static_cast<size_t>(desc.Width));
    }

    HRESULT STDMETHODCALLTYPE GetDevice(REFIID riid, void** device) override
    {
        if (device == nullptr) return E_POINTER;
        *device = nullptr;
        // A resource without an owner reports E_NOTIMPL; otherwise the query goes to the device
        // and adds a reference to it.
        if (owner == nullptr) return E_NOTIMPL;
        return owner->QueryInterface(riid, device);
    }
    HRESULT STDMETHODCALLTYPE Map(UINT subresource, const D3D12_RANGE*, void** data) override
    {
        // The output is nulled before any check, so a failing Map never leaves an old pointer
        // behind.
        if (data != nullptr) *data = nullptr;
        // The checks run in order: dimension, subresource, size, then the injected failure;
        // mapCount counts successes only.
        if (m_desc.Dimension != D3D12_RESOURCE_DIMENSION_BUFFER) return E_NOTIMPL;
        if (subresource != 0) return E_INVALIDARG;
        // Over kMappableBytes (256 MiB, 268,435,456 bytes), for example a 300 MB buffer, Map fails
        // because the constructor allocated no bytes for it.
        if (m_desc.Width > kMappableBytes) return E_OUTOFMEMORY;
        if (FAILED(m_mapResult)) return m_mapResult;
        ++mapCount;
        // Every successful Map returns the same storage, so bytes written before Unmap are seen by
        // a later Map and by Bytes.
        if (data != nullptr) *data = m_bytes.data();
        return S_OK;
    }
    // Unmap only counts, so tests can compare unmapCount with mapCount.
    void STDMETHODCALLTYPE Unmap(UINT, const D3D12_RANGE*) override { ++unmapCount; }
    D3D12_RESOURCE_DESC STDMETHODCALLTYPE GetDesc() override { return m_desc; }
    // Never zero and unique among live resources, as a device's addresses are.
    D3D12_GPU_VIRTUAL_ADDRESS STDMETHODCALLTYPE GetGPUVirtualAddress() override
    {
        // The object's own address is never zero and is distinct while the object lives; it can
        // repeat only after a resource is deleted.
        return reinterpret_cast<D3D12_GPU_VIRTUAL_ADDRESS>(this);
    }
    HRESULT STDMETHODCALLTYPE WriteToSubresource(UINT, const D3D12_BOX*, const void*, UINT, UINT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ReadFromSubresource(void*, UINT, UINT, UINT, const D3D12_BOX*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetHeapProperties(D3D12_HEAP_PROPERTIES*, D3D12_HEAP_FLAGS*) override
    {
        return E_NOTIMPL;
    }

private:
    // The destructor is private, so only OnLastRelease can delete the object.
    ~FakeResource() override { --m_live; }
    void OnLastRelease() override { delete this; }

public:
    // The device that made the resource, which GetDevice hands out (the upload helpers ask it).
    ID3D12Device* owner = nullptr;
    // A buffer's bytes as the CPU sees them through Map.
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    // mapCount counts successful Map calls, and unmapCount counts every Unmap call.
    int mapCount = 0;
    int unmapCount = 0;

private:
    // GetDesc returns this copy of the creation description unchanged.
    D3D12_RESOURCE_DESC m_desc;
    std::atomic<int>& m_live;
    // This refers to the device's failMap.
    const HRESULT& m_mapResult;
    // Sized to Width only for mappable buffers; it stays empty for textures and for oversized
    // buffers.
    std::vector<uint8_t> m_bytes;
};

// What one CreateCommittedResource call asked for.
struct CommittedResourceRequest {
    D3D12_HEAP_PROPERTIES heap;
    D3D12_HEAP_FLAGS heapFlags;
    D3D12_RESOURCE_DESC desc;
    D3D12_RESOURCE_STATES initialState;
    // Only whether a clear value was passed is kept, not its contents.
    bool hasClearValue;
    bool asksForResource;  // the interface asked for is ID3D12Resource
};

// Lives on the test's stack; its reference count is only counted.
class FakeDevice final : public FakeObject<ID3D12Device> {
public:
    // A request is recorded before any check, so calls that fail or pass a null output still
    // appear here.
    std::vector<CommittedResourceRequest> requests;
    HRESULT failCreation = S_OK;  // a failure result here makes resource creation fail with it
    HRESULT failMap = S_OK;       // a failure result here makes Map of its buffers fail with it
    // Entries are not removed when a resource's last Release deletes it, so use only entries whose
    // resource is still referenced.
    std::vector<FakeResource*> created;  // every resource handed out, in order (not owned)
    // Each FakeResource increments this when constructed and decrements it when destroyed; zero at
    // the end means every resource was released.
    std::atomic<int> liveResources{0};

    HRESULT STDMETHODCALLTYPE CreateCommittedResource(const D3D12_HEAP_PROPERTIES* heap, D3D12_HEAP_FLAGS heapFlags,
        const D3D12_RESOURCE_DESC* desc, D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
        REFIID riid, void** resource) override
    {
        // heap and desc are dereferenced without a check, so callers must pass both.
        requests.push_back(
            {*heap, heapFlags, *desc, initialState, clearValue != nullptr, riid == __uuidof(ID3D12Resource)});
        // With a null output, nothing is created, but the request stays recorded.
        if (resource == nullptr) return E_POINTER;
        *resource = nullptr;
        if (FAILED(failCreation)) return failCreation;
        // The new resource starts with one reference, which passes to the caller; created keeps no
        // reference of its own.
        auto* fake = new FakeResource(*desc, liveResources, failMap);
        fake->owner = this;
        created.push_back(fake);
        *resource = static_cast<ID3D12Resource*>(fake);
        return S_OK;
    }

    UINT STDMETHODCALLTYPE GetNodeCount() override { return 1; }
    // Queues, allocators, lists, heaps and fences cannot be made, so only code paths that do not
    // need them can run on this device.
    HRESULT STDMETHODCALLTYPE CreateCommandQueue(const D3D12_COMMAND_QUEUE_DESC*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateGraphicsPipelineState(const D3D12_GRAPHICS_PIPELINE_STATE_DESC*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateComputePipelineState(const D3D12_COMPUTE_PIPELINE_STATE_DESC*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateCommandList(
        UINT, D3D12_COMMAND_LIST_TYPE, ID3D12CommandAllocator*, ID3D12PipelineState*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CheckFeatureSupport(D3D12_FEATURE, void*, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateDescriptorHeap(const D3D12_DESCRIPTOR_HEAP_DESC*, REFIID, void**) override { return E_NOTIMPL; }
    // With an increment of 0, every offset descriptor handle lands on the heap start.
    UINT STDMETHODCALLTYPE GetDescriptorHandleIncrementSize(D3D12_DESCRIPTOR_HEAP_TYPE) override { return 0; }
    HRESULT STDMETHODCALLTYPE CreateRootSignature(UINT, const void*, SIZE_T, REFIID, void**) override { return E_NOTIMPL; }
    void STDMETHODCALLTYPE CreateConstantBufferView(const D3D12_CONSTANT_BUFFER_VIEW_DESC*, D3D12_CPU_DESCRIPTOR_HANDLE) override {}
    void STDMETHODCALLTYPE CreateShaderResourceView(
        ID3D12Resource*, const D3D12_SHADER_RESOURCE_VIEW_DESC*, D3D12_CPU_DESCRIPTOR_HANDLE) override
    {
    }
    void STDMETHODCALLTYPE CreateUnorderedAccessView(
        ID3D12Resource*, ID3D12Resource*, const D3D12_UNORDERED_ACCESS_VIEW_DESC*, D3D12_CPU_DESCRIPTOR_HANDLE) override
    {
    }
    void STDMETHODCALLTYPE CreateRenderTargetView(
        ID3D12Resource*, const D3D12_RENDER_TARGET_VIEW_DESC*, D3D12_CPU_DESCRIPTOR_HANDLE) override
    {
    }
    void STDMETHODCALLTYPE CreateDepthStencilView(
        ID3D12Resource*, const D3D12_DEPTH_STENCIL_VIEW_DESC*, D3D12_CPU_DESCRIPTOR_HANDLE) override
    {
    }
    void STDMETHODCALLTYPE CreateSampler(const D3D12_SAMPLER_DESC*, D3D12_CPU_DESCRIPTOR_HANDLE) override {}
    void STDMETHODCALLTYPE CopyDescriptors(UINT, const D3D12_CPU_DESCRIPTOR_HANDLE*, const UINT*, UINT,
        const D3D12_CPU_DESCRIPTOR_HANDLE*, const UINT*, D3D12_DESCRIPTOR_HEAP_TYPE) override
    {
    }
    void STDMETHODCALLTYPE CopyDescriptorsSimple(
        UINT, D3D12_CPU_DESCRIPTOR_HANDLE, D3D12_CPU_DESCRIPTOR_HANDLE, D3D12_DESCRIPTOR_HEAP_TYPE) override
    {
    }
    D3D12_RESOURCE_ALLOCATION_INFO STDMETHODCALLTYPE GetResourceAllocationInfo(UINT, UINT, const D3D12_RESOURCE_DESC*) override
    {
        return {};
    }
    D3D12_HEAP_PROPERTIES STDMETHODCALLTYPE GetCustomHeapProperties(UINT, D3D12_HEAP_TYPE) override { return {}; }
    HRESULT STDMETHODCALLTYPE CreateHeap(const D3D12_HEAP_DESC*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreatePlacedResource(ID3D12Heap*, UINT64, const D3D12_RESOURCE_DESC*, D3D12_RESOURCE_STATES,
        const D3D12_CLEAR_VALUE*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateReservedResource(
        const D3D12_RESOURCE_DESC*, D3D12_RESOURCE_STATES, const D3D12_CLEAR_VALUE*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateSharedHandle(
        ID3D12DeviceChild*, const SECURITY_ATTRIBUTES*, DWORD, LPCWSTR, HANDLE*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OpenSharedHandle(HANDLE, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenSharedHandleByName(LPCWSTR, DWORD, HANDLE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MakeResident(UINT, ID3D12Pageable* const*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Evict(UINT, ID3D12Pageable* const*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateFence(UINT64, D3D12_FENCE_FLAGS, REFIID, void**) override { return E_NOTIMPL; }
    // Always S_OK: this device is never removed.
    HRESULT STDMETHODCALLTYPE GetDeviceRemovedReason() override { return S_OK; }
    // One subresource of four bytes per texel, rows on 256-byte boundaries: enough for upload sizes.
    void STDMETHODCALLTYPE GetCopyableFootprints(const D3D12_RESOURCE_DESC* desc, UINT, UINT count, UINT64 offset,
        D3D12_PLACED_SUBRESOURCE_FOOTPRINT* layouts, UINT* rows, UINT64* rowBytes, UINT64* totalBytes) override
    {
        // A buffer's Width is taken as bytes; a texture counts four bytes per texel, whatever its
        // Format.
        const UINT64 rowSize = desc->Dimension == D3D12_RESOURCE_DIMENSION_BUFFER ? desc->Width : desc->Width * 4;
        // For example, a texture 100 texels wide has 400-byte rows and a 512-byte pitch.
        const UINT64 pitch = (rowSize + 255) & ~UINT64(255);
        // Depth and mip levels are ignored, and only the first entry is filled even when count is
        // larger.
        const UINT height = desc->Dimension == D3D12_RESOURCE_DIMENSION_BUFFER ? 1 : desc->Height;
        if (count > 0 && layouts != nullptr) {
            layouts[0].Offset = offset;
            // The footprint keeps the raw Width and depth 1, with the rounded pitch as its row
            // pitch.
            layouts[0].Footprint = {desc->Format, static_cast<UINT>(desc->Width), height, 1, static_cast<UINT>(pitch)};
        }
        if (count > 0 && rows != nullptr) rows[0] = height;
        if (count > 0 && rowBytes != nullptr) rowBytes[0] = rowSize;
        // Every row but the last takes a full pitch, and the last needs only its own bytes: a 100
        // x 3 texture gives 512 * 2 + 400 = 1424. A count of 0 gives 0.
        if (totalBytes != nullptr) *totalBytes = count > 0 ? pitch * (height - 1) + rowSize : 0;
    }
    HRESULT STDMETHODCALLTYPE CreateQueryHeap(const D3D12_QUERY_HEAP_DESC*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStablePowerState(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateCommandSignature(
        const D3D12_COMMAND_SIGNATURE_DESC*, ID3D12RootSignature*, REFIID, void**) override
    {
        return E_NOTIMPL;
    }
    void STDMETHODCALLTYPE GetResourceTiling(ID3D12Resource*, UINT*, D3D12_PACKED_MIP_INFO*, D3D12_TILE_SHAPE*, UINT*,
        UINT, D3D12_SUBRESOURCE_TILING*) override
    {
    }
    LUID STDMETHODCALLTYPE GetAdapterLuid() override { return {}; }
};

}  // namespace testing_support
