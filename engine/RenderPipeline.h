// A render pipeline as the frame loop sees it: objects are queued on it, it records one command
// list a frame, and on a screen change it starts afresh for the new scene. The drawing pipelines
// themselves live in rendering/.
#pragma once

#include <windows.h>
#include <d3d12.h>

#include <list>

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
    // For a new scene: drops what the pipeline kept for the old one, then Reset.
    virtual HRESULT ResetForNewScene() { return Reset(); }

    std::list<CharacterData*> drawList;
};
