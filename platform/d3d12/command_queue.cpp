#include "d3d12/command_queue.h"

#include "d3d12/command_list.h"
#include "d3d12/device.h"
#include "d3d12/fence.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <vector>

namespace platform::d3d12 {

HRESULT CommandQueue::Create(Device* device, const D3D12_COMMAND_QUEUE_DESC& desc, CommandQueue** made)
{
    if (desc.Type != D3D12_COMMAND_LIST_TYPE_DIRECT) {
        return InvalidArgument("ID3D12Device::CreateCommandQueue", "only direct queues are supported");
    }
    *made = new CommandQueue(device, desc);
    return S_OK;
}

void CommandQueue::ExecuteCommandLists(UINT count, ID3D12CommandList* const* lists)
{
    std::vector<VkCommandBuffer> buffers;
    buffers.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        CommandList* list = AsCommandList(lists[i]);
        if (list == nullptr) continue;
        if (!list->IsClosed()) {
            ReportUnsupported("ID3D12CommandQueue::ExecuteCommandLists", "a list that is not closed is skipped");
            continue;
        }
        buffers.push_back(list->CommandBuffer());
    }
    VulkanContext::Get()->Submit(buffers);
}

HRESULT CommandQueue::Signal(ID3D12Fence* fence, UINT64 value)
{
    if (fence == nullptr) return InvalidArgument("ID3D12CommandQueue::Signal", "no fence");
    static_cast<Fence*>(fence)->SignalFromQueue(value);
    return S_OK;
}

HRESULT CommandQueue::Wait(ID3D12Fence* fence, UINT64 value)
{
    if (fence == nullptr) return InvalidArgument("ID3D12CommandQueue::Wait", "no fence");
    // One Vulkan queue runs everything in order: a value that will be signalled by this queue
    // later cannot be waited for here.
    if (fence->GetCompletedValue() >= value) return S_OK;
    return NotImplemented("ID3D12CommandQueue::Wait for a value not reached yet");
}

HRESULT CommandQueue::GetTimestampFrequency(UINT64* frequency)
{
    if (frequency != nullptr) *frequency = 1'000'000'000;
    return NotImplemented("ID3D12CommandQueue::GetTimestampFrequency");
}

HRESULT CommandQueue::GetClockCalibration(UINT64*, UINT64*)
{
    return NotImplemented("ID3D12CommandQueue::GetClockCalibration");
}

void CommandQueue::UpdateTileMappings(ID3D12Resource*, UINT, const D3D12_TILED_RESOURCE_COORDINATE*,
                                      const D3D12_TILE_REGION_SIZE*, ID3D12Heap*, UINT, const D3D12_TILE_RANGE_FLAGS*,
                                      const UINT*, const UINT*, D3D12_TILE_MAPPING_FLAGS)
{
    NotImplemented("ID3D12CommandQueue::UpdateTileMappings");
}

void CommandQueue::CopyTileMappings(ID3D12Resource*, const D3D12_TILED_RESOURCE_COORDINATE*, ID3D12Resource*,
                                    const D3D12_TILED_RESOURCE_COORDINATE*, const D3D12_TILE_REGION_SIZE*,
                                    D3D12_TILE_MAPPING_FLAGS)
{
    NotImplemented("ID3D12CommandQueue::CopyTileMappings");
}

}  // namespace platform::d3d12
