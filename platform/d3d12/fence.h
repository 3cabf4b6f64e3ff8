// ID3D12Fence: the value lives on the CPU. A queue's Signal sets it once the submissions before
// it have finished; the value may repeat or go down, as Direct3D 12 allows. Events set with
// SetEventOnCompletion are signalled as soon as the value reaches theirs.
#pragma once

#include "d3d12/com_object.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace platform::d3d12 {

class Fence final : public DeviceChild<ID3D12Fence> {
public:
    Fence(Device* device, UINT64 initialValue) : DeviceChild(device), value_(initialValue) {}

    UINT64 STDMETHODCALLTYPE GetCompletedValue() override;
    HRESULT STDMETHODCALLTYPE SetEventOnCompletion(UINT64 value, HANDLE event) override;
    HRESULT STDMETHODCALLTYPE Signal(UINT64 value) override;

    // Queued by ID3D12CommandQueue::Signal behind everything submitted so far.
    void SignalFromQueue(UINT64 value);

private:
    ~Fence() override = default;
    void SetValue(UINT64 value);  // with mutex_ held
    void Collect();

    std::mutex mutex_;
    std::condition_variable changed_;
    UINT64 value_;
    std::deque<std::pair<uint64_t, UINT64>> queued_;  // (submission serial, value)
    std::vector<std::pair<UINT64, HANDLE>> waiters_;
};

}  // namespace platform::d3d12
