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

    std::vector<Microsoft::WRL::ComPtr<ID3D12GraphicsCommandList>> commandLists;
    Microsoft::WRL::ComPtr<ID3D12RootSignature> rootSignature;
    Microsoft::WRL::ComPtr<ID3D12PipelineState> pipelineState;
    std::list<CharacterData*> drawList;
    std::unordered_map<std::wstring, int32_t> descriptorSlots;
    int32_t descriptorCount = 0;
};
