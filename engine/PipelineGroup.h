// An ordered, named collection of render pipelines that hands over their command lists each frame.
#pragma once

#include <d3d12.h>

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/RenderPipeline.h"

class PipelineGroup {
public:
    // Takes ownership in every case; keeps the pipeline only when it initialises on the device.
    // A pipeline under a taken name replaces the old one and runs last.
    void Register(std::wstring name, RenderPipeline* pipeline);
    RenderPipeline* Get(std::wstring name);
    // Records every pipeline in registration order; returns how many lists commandLists holds.
    int CollectCommandLists(bool withMainList);

    std::unordered_map<std::wstring, std::unique_ptr<RenderPipeline>> pipelines;
    std::vector<ID3D12CommandList*> commandLists;
    std::list<RenderPipeline*> order;
};
