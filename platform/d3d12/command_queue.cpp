/*
 * Submits the Vulkan command buffers of closed command lists to the shared Vulkan context, and can
 * time each submission for an observer. ObserveSubmissions installs or clears the observer under
 * observerMutex and sets the observing flag. ExecuteCommandLists reads that flag and, when it is
 * set, goes through SubmitTimed. SubmitTimed numbers the call, counts it as outstanding, and
 * reports its times from the context's completion callback. Clearing the observer blocks until
 * every outstanding report has run. Signal passes the value to the fence, and Wait succeeds only
 * when the fence has already reached the value.
 */
#include "d3d12/command_queue.h"

#include "d3d12/command_list.h"
#include "d3d12/device.h"
#include "d3d12/fence.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::d3d12 {
namespace {

using Observer = std::function<void(const SubmissionTimes&)>;

// Timing is off unless observing is set: then one relaxed load a call is all it costs.
std::atomic<bool> observing{false};
std::mutex observerMutex;
std::condition_variable observerIdle;
// A shared_ptr, so a pending callback keeps the observer it was timed with alive after
// ObserveSubmissions replaces or clears it.
std::shared_ptr<const Observer> observer;  // guarded by observerMutex
uint64_t timedCalls = 0;                    // guarded by observerMutex
// Changed only under observerMutex; clearing the observer waits for it to reach zero.
unsigned outstanding = 0;                   // timed submissions not yet reported

void SubmitTimed(VulkanContext* context, const std::vector<VkCommandBuffer>& buffers, UINT lists)
{
    SubmissionTimes times;
    times.lists = lists;
    std::shared_ptr<const Observer> reportTo;
    {
        std::lock_guard lock(observerMutex);
        // The observer may have been cleared after ExecuteCommandLists loaded observing; the call
        // is then submitted untimed and never counted.
        if (observer) {
            reportTo = observer;
            times.number = ++timedCalls;
            ++outstanding;
        }
    }
    times.submitting = std::chrono::steady_clock::now();
    context->Submit(buffers);
    if (!reportTo) return;
    times.submitted = std::chrono::steady_clock::now();
    // The count drops only after the observer has returned, so clearing waits for the last report
    // to finish. With two pending, the count goes 2 to 1 to 0, and only the second callback
    // notifies.
    context->WhenDone([times, reportTo]() mutable {
        times.finished = std::chrono::steady_clock::now();
        (*reportTo)(times);
        std::lock_guard lock(observerMutex);
        if (--outstanding == 0) observerIdle.notify_all();
    });
}

}  // namespace

void ObserveSubmissions(std::function<void(const SubmissionTimes&)> made)
{
    std::unique_lock lock(observerMutex);
    // An empty function becomes nullptr, which turns timing off.
    observer = made ? std::make_shared<const Observer>(std::move(made)) : nullptr;
    // Each new observer sees its first timed call numbered 1.
    timedCalls = 0;
    observing.store(observer != nullptr, std::memory_order_relaxed);
    // The wait releases the lock, so pending callbacks can take it and decrement outstanding.
    if (!observer) observerIdle.wait(lock, [] { return outstanding == 0; });
}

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
        // A pointer that AsCommandList does not map to a CommandList is dropped without a report.
        if (list == nullptr) continue;
        if (!list->IsClosed()) {
            ReportUnsupported("ID3D12CommandQueue::ExecuteCommandLists", "a list that is not closed is skipped");
            continue;
        }
        buffers.push_back(list->CommandBuffer());
    }
    if (observing.load(std::memory_order_relaxed)) {
        // Passes count rather than buffers.size(), so SubmissionTimes::lists also includes skipped
        // lists.
        SubmitTimed(VulkanContext::Get(), buffers, count);
    } else {
        VulkanContext::Get()->Submit(buffers);
    }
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
    // The frequency is still written, even though the call returns NotImplemented.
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
