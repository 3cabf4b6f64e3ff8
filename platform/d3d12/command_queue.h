// ID3D12CommandQueue: every queue submits to the one Vulkan queue, so work from all queues runs in
// the order it was submitted; Signal is queued behind it (see fence.h).
#pragma once

#include "d3d12/com_object.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform::d3d12 {

// One ExecuteCommandLists call on the steady clock: as it hands its lists to the Vulkan queue, once
// they are handed over, and once the context's watcher thread sees them finished (it wakes within
// microseconds of the GPU).
struct SubmissionTimes {
    uint64_t number = 0;  // 1 for the first call timed, one more each call after
    UINT lists = 0;
    std::chrono::steady_clock::time_point submitting, submitted, finished;
};

// The observer is called on the watcher thread (or the caller's, when the GPU was that quick) once
// each later submission, and any made before it finished, has finished; an empty one (the default)
// times nothing, and returns once the observer is called no more.
void ObserveSubmissions(std::function<void(const SubmissionTimes&)> observer);

class CommandQueue final : public DeviceChild<ID3D12CommandQueue> {
public:
    static HRESULT Create(Device* device, const D3D12_COMMAND_QUEUE_DESC& desc, CommandQueue** made);

    void STDMETHODCALLTYPE UpdateTileMappings(ID3D12Resource*, UINT, const D3D12_TILED_RESOURCE_COORDINATE*,
                                              const D3D12_TILE_REGION_SIZE*, ID3D12Heap*, UINT,
                                              const D3D12_TILE_RANGE_FLAGS*, const UINT*, const UINT*,
                                              D3D12_TILE_MAPPING_FLAGS) override;
    void STDMETHODCALLTYPE CopyTileMappings(ID3D12Resource*, const D3D12_TILED_RESOURCE_COORDINATE*, ID3D12Resource*,
                                            const D3D12_TILED_RESOURCE_COORDINATE*, const D3D12_TILE_REGION_SIZE*,
                                            D3D12_TILE_MAPPING_FLAGS) override;
    void STDMETHODCALLTYPE ExecuteCommandLists(UINT count, ID3D12CommandList* const* lists) override;
    void STDMETHODCALLTYPE SetMarker(UINT, const void*, UINT) override {}
    void STDMETHODCALLTYPE BeginEvent(UINT, const void*, UINT) override {}
    void STDMETHODCALLTYPE EndEvent() override {}
    HRESULT STDMETHODCALLTYPE Signal(ID3D12Fence* fence, UINT64 value) override;
    HRESULT STDMETHODCALLTYPE Wait(ID3D12Fence* fence, UINT64 value) override;
    HRESULT STDMETHODCALLTYPE GetTimestampFrequency(UINT64* frequency) override;
    HRESULT STDMETHODCALLTYPE GetClockCalibration(UINT64* gpuTimestamp, UINT64* cpuTimestamp) override;
    D3D12_COMMAND_QUEUE_DESC STDMETHODCALLTYPE GetDesc() override { return desc_; }

private:
    CommandQueue(Device* device, const D3D12_COMMAND_QUEUE_DESC& desc) : DeviceChild(device), desc_(desc) {}
    ~CommandQueue() override = default;

    D3D12_COMMAND_QUEUE_DESC desc_;
};

}  // namespace platform::d3d12
