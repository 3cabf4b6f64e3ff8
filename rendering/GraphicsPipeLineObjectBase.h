// Base of every render pipeline: one root signature, one pipeline state, one command list per back
// buffer, the objects queued for this frame and the pipeline's own descriptor slots by name.
#pragma once

#include <windows.h>
#include <d3d12.h>
#include <wrl/client.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class CharacterData;

class GraphicsPipeLineObjectBase {
public:
    GraphicsPipeLineObjectBase() = default;
    virtual ~GraphicsPipeLineObjectBase() = default;

    GraphicsPipeLineObjectBase(const GraphicsPipeLineObjectBase&) = delete;
    GraphicsPipeLineObjectBase& operator=(const GraphicsPipeLineObjectBase&) = delete;

    // Re-creates what the pipeline keeps per scene (its descriptor heap and the views in it).
    virtual HRESULT Reset() = 0;
    // Builds the root signature, pipeline state, command lists and the pipeline's own resources.
    virtual HRESULT Initialize(ID3D12Device* device) = 0;
    // Records this frame's work for the queued objects; returns the closed list or null.
    virtual ID3D12GraphicsCommandList* Draw() = 0;
    virtual void AddDrawObject(CharacterData* object) { drawList.push_back(object); }

protected:
    // The start-up steps every drawing pipeline shares, in their order. Each throws HrException
    // (or the file reader's exception for a missing shader) as the pipelines' failure rule says.

    // Serialises the signature at the highest version the device reports and creates it.
    void CreateRootSignature(ID3D12Device* device, const D3D12_VERSIONED_ROOT_SIGNATURE_DESC& desc);
    // Reads "Resources/shaders/<name>.cso" for each stage given (null: no such stage) into the
    // description, with this pipeline's root signature, and creates the pipeline state.
    void CreatePipelineState(ID3D12Device* device, D3D12_GRAPHICS_PIPELINE_STATE_DESC& desc,
                             const wchar_t* vertexShader, const wchar_t* pixelShader);
    // One list per back buffer on its allocator, each closed at once.
    void CreateCommandLists(ID3D12Device* device);
    // Resets this frame's list on this frame's allocator with the pipeline state and returns it.
    ID3D12GraphicsCommandList* BeginFrameList();
    // The slot of a named resource in the pipeline's own heap: found by name, or taken next and
    // filled by createView(slot) on the name's first use since the last reset.
    template <typename CreateView>
    int32_t DescriptorSlot(const std::wstring& name, CreateView&& createView)
    {
        auto [entry, inserted] = descriptorSlots.try_emplace(name, descriptorCount);
        if (inserted) {
            createView(descriptorCount);
            ++descriptorCount;
        }
        return entry->second;
    }

public:
    std::vector<Microsoft::WRL::ComPtr<ID3D12GraphicsCommandList>> commandLists;
    Microsoft::WRL::ComPtr<ID3D12RootSignature> rootSignature;
    Microsoft::WRL::ComPtr<ID3D12PipelineState> pipelineState;
    std::list<CharacterData*> drawList;
    std::unordered_map<std::wstring, int32_t> descriptorSlots;
    int32_t descriptorCount = 0;
};
