// Base of every drawing pipeline: one root signature, one pipeline state, one command list per back
// buffer, the named slots of the pipeline's own descriptor heap, and the start-up and per-frame
// steps they share.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RenderPipeline.h"

class GraphicsPipeLineObjectBase : public RenderPipeline {
public:
    // For a new scene: every named slot is forgotten, so the next use of a name takes a fresh one,
    // and Reset re-creates the heap (it may claim its fixed slots again).
    HRESULT ResetForNewScene() override
    {
        descriptorSlots.clear();
        descriptorCount = 0;
        return Reset();
    }

protected:
    // The start-up steps every drawing pipeline shares, in their order. Each throws HrException
    // (or the file reader's exception for a missing shader) as the pipelines' failure rule says.

    // Serialises the signature at the highest version the device reports and creates it.
    void CreateRootSignature(ID3D12Device* device, const D3D12_VERSIONED_ROOT_SIGNATURE_DESC& desc);
    // Reads "Resources/shaders/<name>.cso" for each stage given (null: no such stage) into the
    // description, with this pipeline's root signature, and creates the pipeline state. A file that
    // is not a whole compiled shader is named, with why, before any pipeline is tried.
    void CreatePipelineState(ID3D12Device* device, D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc,
                             const wchar_t* vertexShader, const wchar_t* pixelShader);
    // One list per back buffer on its allocator, each closed at once.
    void CreateCommandLists(ID3D12Device* device);
    // Resets this frame's list on this frame's allocator with the pipeline state and returns it.
    ID3D12GraphicsCommandList* BeginFrameList();
    // The slot of a named resource among the first capacity slots of the pipeline's own heap:
    // found by name, or taken next and filled by createView(slot) on the name's first use since the
    // last reset. -1 when the name is new and every slot is taken: nothing is created or recorded,
    // so a full heap never gets a view written past its end.
    template <typename CreateView>
    int32_t DescriptorSlot(const std::wstring& name, int32_t capacity, CreateView&& createView)
    {
        if (auto found = descriptorSlots.find(name); found != descriptorSlots.end()) return found->second;
        if (descriptorCount >= capacity) return -1;
        const int32_t slot = descriptorCount++;
        createView(slot);
        descriptorSlots.emplace(name, slot);
        return slot;
    }

public:
    std::vector<Microsoft::WRL::ComPtr<ID3D12GraphicsCommandList>> commandLists;
    Microsoft::WRL::ComPtr<ID3D12RootSignature> rootSignature;
    Microsoft::WRL::ComPtr<ID3D12PipelineState> pipelineState;
    // The pipeline's own descriptor-heap slots by resource name, and how many are taken.
    std::unordered_map<std::wstring, int32_t> descriptorSlots;
    int32_t descriptorCount = 0;
};
