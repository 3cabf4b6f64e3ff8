// A render pipeline as the frame loop sees it: objects are queued on it, it records one command
// list a frame, and on a screen change it forgets the named slots of its descriptor heap and
// re-creates what it keeps per scene. The drawing pipelines themselves live in rendering/.
#pragma once

#include <windows.h>
#include <d3d12.h>

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

class CharacterData;

class RenderPipeline {
public:
    RenderPipeline() = default;
    virtual ~RenderPipeline() = default;

    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    // Re-creates what the pipeline keeps per scene (its descriptor heap and the views in it).
    virtual HRESULT Reset() = 0;
    // Builds the root signature, pipeline state, command lists and the pipeline's own resources.
    virtual HRESULT Initialize(ID3D12Device* device) = 0;
    // Records this frame's work for the queued objects; returns the closed list or null.
    virtual ID3D12GraphicsCommandList* Draw() = 0;
    virtual void AddDrawObject(CharacterData* object) { drawList.push_back(object); }

    // For a new scene: every named slot is forgotten, so the next use of a name takes a fresh one,
    // and Reset re-creates the heap (it may claim its fixed slots again).
    HRESULT ForgetSlotsAndReset()
    {
        descriptorSlots.clear();
        descriptorCount = 0;
        return Reset();
    }

    std::list<CharacterData*> drawList;
    // The pipeline's own descriptor-heap slots by resource name, and how many are taken.
    std::unordered_map<std::wstring, int32_t> descriptorSlots;
    int32_t descriptorCount = 0;
};
