/*
 * Keeps pipelines by name in a map that owns them, plus a list of the same pointers in the order
 * they were last registered. Each frame that list drives recording and fills commandLists.
 */
#include "engine/PipelineGroup.h"

#include "engine/Application.h"

void PipelineGroup::Register(std::wstring name, RenderPipeline* pipeline)
{
    std::unique_ptr<RenderPipeline> owned(pipeline);
    if (FAILED(owned->Initialize(g_application->device.Get()))) return;

    // operator[] makes an empty slot for a new name. For a taken name, the old pointer leaves
    // order before the assignment destroys it, so order never holds a freed pipeline.
    std::unique_ptr<RenderPipeline>& slot = pipelines[std::move(name)];
    if (slot) order.remove(slot.get());
    slot = std::move(owned);
    order.push_back(slot.get());
}

RenderPipeline* PipelineGroup::Get(std::wstring name)
{
    auto found = pipelines.find(name);
    return found == pipelines.end() ? nullptr : found->second.get();
}

int PipelineGroup::CollectCommandLists(bool withMainList)
{
    commandLists.clear();
    if (withMainList) commandLists.push_back(g_application->commandList.Get());
    for (RenderPipeline* pipeline : order) {
        if (ID3D12GraphicsCommandList* list = pipeline->Draw()) commandLists.push_back(list);
        // The queue is emptied after every Draw, whether or not it gave a list, so objects must be
        // queued again each frame.
        pipeline->drawList.clear();
    }
    return static_cast<int>(commandLists.size());
}
