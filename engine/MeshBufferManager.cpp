/*
 * Keeps named vertex and index buffers in upload-heap memory, together with one views record for
 * each name. AddBuffer creates and fills a resource and replaces the previous entry of that name.
 * AddVertexBuffer and AddIndexBuffer then put its view into the shared record. SetVertexBuffer and
 * SetIndexBuffer bind a view, skipping the call when the same list last bound the same name.
 * Replacing or removing a name clears the matching cached name, so stale views are not skipped
 * over.
 */
#include "engine/MeshBufferManager.h"

#include <d3dx12.h>

#include "engine/Application.h"
#include "engine/UploadBufferWrites.h"

namespace {

// A quad of side 1 in the x-y plane at z 1, with a texture coordinate at each corner.
constexpr SpriteVertex kSpriteVertices[] = {
    {-0.5f, -0.5f, 1.0f, 0.0f, 1.0f},
    {0.5f, -0.5f, 1.0f, 1.0f, 1.0f},
    {0.5f, 0.5f, 1.0f, 1.0f, 0.0f},
    {-0.5f, 0.5f, 1.0f, 0.0f, 0.0f},
};
// Six indices form two triangles over the four corners.
constexpr uint32_t kSpriteIndices[] = {1, 0, 2, 0, 3, 2};

// The eight corners of a cube of side 1 centred on the origin.
constexpr SpriteVertex kDecalVertices[] = {
    {-0.5f, 0.5f, -0.5f, 0.0f, 0.0f}, {0.5f, 0.5f, -0.5f, 1.0f, 0.0f},
    {-0.5f, -0.5f, -0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, -0.5f, 1.0f, 1.0f},
    {-0.5f, 0.5f, 0.5f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f, 1.0f, 0.0f},
    {-0.5f, -0.5f, 0.5f, 0.0f, 1.0f}, {0.5f, -0.5f, 0.5f, 1.0f, 1.0f},
};
// 36 indices form 12 triangles, two on each of the six faces.
constexpr uint32_t kDecalIndices[] = {
    0, 1, 2, 2, 1, 3, 4, 0, 6, 6, 0, 2, 7, 5, 6, 6, 5, 4,
    3, 1, 7, 7, 1, 5, 4, 5, 0, 0, 5, 1, 3, 7, 2, 2, 7, 6,
};

// The element count of an array, known at compile time, as a uint32_t.
template <typename T, size_t N>
constexpr uint32_t CountOf(const T (&)[N]) { return static_cast<uint32_t>(N); }

}  // namespace

HRESULT MeshBufferManager::CreateBuiltinMeshes()
{
    // The value returned is only that of the last call, the Decal index buffer.
    AddIndexBuffer(L"Sprite", kSpriteIndices, CountOf(kSpriteIndices));
    AddVertexBuffer(L"Sprite", kSpriteVertices, sizeof(SpriteVertex), CountOf(kSpriteVertices));
    AddVertexBuffer(L"Decal", kDecalVertices, sizeof(SpriteVertex), CountOf(kDecalVertices));
    return AddIndexBuffer(L"Decal", kDecalIndices, CountOf(kDecalIndices));
}

HRESULT MeshBufferManager::AddBuffer(std::unordered_map<std::wstring, std::unique_ptr<BufferEntry>>& buffers,
                                     const std::wstring& name, const void* data, uint32_t stride,
                                     uint32_t count, Microsoft::WRL::ComPtr<ID3D12Resource>& created)
{
    // The old buffer under this name is released at once; callers replace names only while the
    // GPU is idle.
    std::unique_ptr<BufferEntry>& entry = buffers[name];
    // Assigning the new entry frees the old one together with its reference to the resource.
    entry = std::make_unique<BufferEntry>();
    entry->count = static_cast<int32_t>(count);
    entry->stride = static_cast<int32_t>(stride);
    // For example, the Sprite vertices give 20 × 4 = 80 bytes and its indices 4 × 6 = 24.
    const uint32_t size = stride * count;

    // Upload-heap resources must be created in GENERIC_READ. The CPU writes them and the GPU reads
    // them in place.
    const CD3DX12_HEAP_PROPERTIES heap(D3D12_HEAP_TYPE_UPLOAD);
    const CD3DX12_RESOURCE_DESC desc = CD3DX12_RESOURCE_DESC::Buffer(size);
    HRESULT hr = g_application->device->CreateCommittedResource(
        &heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
        IID_PPV_ARGS(&entry->resource));
    // The new entry stays in the map with a null resource. The caller then zeroes the matching
    // view.
    if (FAILED(hr)) return hr;

    if (size > 0) {
        // A buffer whose contents could not be written would be drawn as garbage: it goes, as
        // a buffer that could not be created does.
        const HRESULT written = WriteUploadBuffer(entry->resource.Get(), data, size);
        if (FAILED(written)) {
            entry->resource.Reset();
            return written;
        }
    }
    entry->resource->SetName(name.c_str());
    // The caller takes the GPU address for its view from this reference.
    created = entry->resource;
    return hr;
}

HRESULT MeshBufferManager::AddVertexBuffer(std::wstring name, const void* data, uint32_t stride, uint32_t count)
{
    Microsoft::WRL::ComPtr<ID3D12Resource> resource;
    HRESULT hr = AddBuffer(vertexBuffers, name, data, stride, count, resource);
    // The cache is cleared whether or not creation succeeded, because the buffer under this name
    // has been replaced either way.
    if (lastVertexBufferName == name) lastVertexBufferName.clear();   // the bound view is stale
    if (FAILED(hr)) {
        // The old buffer is gone already: a view of it would name freed memory.
        if (MeshViews* record = FindViews(name)) record->vertexView = {};
        return hr;
    }
    // One record per name serves both the vertex view and the index view.
    std::unique_ptr<MeshViews>& record = views[name];
    if (!record) record = std::make_unique<MeshViews>();
    // Sprite, for example, gives a view of 80 bytes with a stride of 20.
    record->vertexView = {resource->GetGPUVirtualAddress(), stride * count, stride};
    return hr;
}

HRESULT MeshBufferManager::AddIndexBuffer(std::wstring name, const uint32_t* indices, uint32_t count)
{
    Microsoft::WRL::ComPtr<ID3D12Resource> resource;
    HRESULT hr = AddBuffer(indexBuffers, name, indices, sizeof(uint32_t), count, resource);
    if (lastIndexBufferName == name) lastIndexBufferName.clear();
    if (FAILED(hr)) {
        if (MeshViews* record = FindViews(name)) record->indexView = {};
        return hr;
    }
    std::unique_ptr<MeshViews>& record = views[name];
    if (!record) record = std::make_unique<MeshViews>();
    // The R32_UINT format matches the uint32_t indices. Sprite's view is 24 bytes.
    record->indexView = {resource->GetGPUVirtualAddress(), static_cast<UINT>(count * sizeof(uint32_t)),
                         DXGI_FORMAT_R32_UINT};
    return hr;
}

MeshViews* MeshBufferManager::FindViews(const std::wstring& name)
{
    auto found = views.find(name);
    // Records live behind unique_ptr, so a pointer to one stays valid when the map rehashes.
    return found == views.end() ? nullptr : found->second.get();
}

D3D12_VERTEX_BUFFER_VIEW* MeshBufferManager::GetVertexBufferView(std::wstring name)
{
    MeshViews* record = FindViews(name);
    // A zeroed view, with BufferLocation 0, marks a name that has no buffer of this kind.
    return record != nullptr && record->vertexView.BufferLocation != 0 ? &record->vertexView : nullptr;
}

D3D12_INDEX_BUFFER_VIEW* MeshBufferManager::GetIndexBufferView(std::wstring name)
{
    MeshViews* record = FindViews(name);
    return record != nullptr && record->indexView.BufferLocation != 0 ? &record->indexView : nullptr;
}

bool MeshBufferManager::SetVertexBuffer(ID3D12GraphicsCommandList* list, std::wstring name)
{
    // On a cache hit there is no lookup and no rebind.
    if (list == lastVertexList_ && name == lastVertexBufferName) return true;
    D3D12_VERTEX_BUFFER_VIEW* view = GetVertexBufferView(name);
    if (view == nullptr) return false;
    list->IASetVertexBuffers(0, 1, view);
    // The name is moved into the cache only after the view has been found and bound.
    lastVertexBufferName = std::move(name);
    lastVertexList_ = list;
    return true;
}

bool MeshBufferManager::SetIndexBuffer(ID3D12GraphicsCommandList* list, std::wstring name)
{
    // Same caching as SetVertexBuffer, but for the index binding.
    if (list == lastIndexList_ && name == lastIndexBufferName) return true;
    D3D12_INDEX_BUFFER_VIEW* view = GetIndexBufferView(name);
    if (view == nullptr) return false;
    list->IASetIndexBuffer(view);
    lastIndexBufferName = std::move(name);
    lastIndexList_ = list;
    return true;
}

void MeshBufferManager::RemoveVertexBuffer(std::wstring name)
{
    // A name with no vertex buffer changes nothing.
    if (vertexBuffers.erase(name) == 0) return;
    // The views record stays (the index buffer may still use it), but its vertex view is gone.
    if (MeshViews* record = FindViews(name)) record->vertexView = {};
    if (lastVertexBufferName == name) lastVertexBufferName.clear();
}

void MeshBufferManager::RemoveIndexBuffer(std::wstring name)
{
    indexBuffers.erase(name);
    // Erasing the whole record drops the vertex view as well. The vertex buffer stays in
    // vertexBuffers, but GetVertexBufferView finds nothing for the name until AddVertexBuffer runs
    // again, which is why both cached names are cleared.
    views.erase(name);
    if (lastIndexBufferName == name) lastIndexBufferName.clear();
    if (lastVertexBufferName == name) lastVertexBufferName.clear();
}
