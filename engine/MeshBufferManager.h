// Named vertex and index buffers in upload-heap memory, with the views that bind them.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

struct BufferEntry {
    int32_t stride = 0;
    int32_t count = 0;
    Microsoft::WRL::ComPtr<ID3D12Resource> resource;   // null only after a failed creation or write
};

struct MeshViews {
    D3D12_VERTEX_BUFFER_VIEW vertexView{};
    D3D12_INDEX_BUFFER_VIEW indexView{};
};

// The 20-byte vertex of the built-in meshes.
struct SpriteVertex {
    float x, y, z;
    float u, v;
};

class MeshBufferManager {
public:
    HRESULT CreateBuiltinMeshes();
    // Create the name's buffer and write the data into it. A failure to do either comes back, and
    // the name is then left with no buffer of that kind to bind.
    HRESULT AddVertexBuffer(std::wstring name, const void* data, uint32_t stride, uint32_t count);
    HRESULT AddIndexBuffer(std::wstring name, const uint32_t* indices, uint32_t count);

    // Bind the name's view unless it is the one this list bound last. A name with no buffer binds
    // nothing and returns false, so the caller can skip its draw.
    bool SetVertexBuffer(ID3D12GraphicsCommandList* list, std::wstring name);
    bool SetIndexBuffer(ID3D12GraphicsCommandList* list, std::wstring name);

    // Null for a name with no buffer of that kind.
    D3D12_VERTEX_BUFFER_VIEW* GetVertexBufferView(std::wstring name);
    D3D12_INDEX_BUFFER_VIEW* GetIndexBufferView(std::wstring name);

    void RemoveVertexBuffer(std::wstring name);
    void RemoveIndexBuffer(std::wstring name);

    std::unordered_map<std::wstring, std::unique_ptr<BufferEntry>> vertexBuffers;
    std::unordered_map<std::wstring, std::unique_ptr<BufferEntry>> indexBuffers;
    std::unordered_map<std::wstring, std::unique_ptr<MeshViews>> views;
    std::wstring lastVertexBufferName;
    std::wstring lastIndexBufferName;

private:
    HRESULT AddBuffer(std::unordered_map<std::wstring, std::unique_ptr<BufferEntry>>& buffers,
                      const std::wstring& name, const void* data, uint32_t stride, uint32_t count,
                      Microsoft::WRL::ComPtr<ID3D12Resource>& created);
    MeshViews* FindViews(const std::wstring& name);

    // The last-bound names belong to one command list: a different list binds again, since every
    // pipeline records its own list.
    ID3D12GraphicsCommandList* lastVertexList_ = nullptr;
    ID3D12GraphicsCommandList* lastIndexList_ = nullptr;
};
