/*
 * Keeps the fence value on the CPU and moves it in two ways: Signal sets it at once, while
 * SignalFromQueue records a pair of (last submitted serial, value) in queued_ that Collect applies
 * once VulkanContext reports that serial completed. Collect runs at the start of GetCompletedValue
 * and SetEventOnCompletion, and from a WhenDone callback, so a value is picked up whether or not
 * anyone is waiting. SetValue is called only with mutex_ held; it sets and drops each waiter whose
 * target the new value has reached, and wakes threads blocked in SetEventOnCompletion.
 */
#include "d3d12/fence.h"

#include "d3d12/device.h"
#include "d3d12/unsupported.h"
#include "d3d12/vulkan_context.h"
#include "win32/kernel_object.h"

namespace platform::d3d12 {

void Fence::SetValue(UINT64 value)
{
    value_ = value;
    for (auto waiter = waiters_.begin(); waiter != waiters_.end();) {
        if (waiter->first <= value_) {
            if (platform::Event* event = EventFromHandle(waiter->second)) event->Set();
            waiter = waiters_.erase(waiter);
        } else {
            ++waiter;
        }
    }
    changed_.notify_all();
}

void Fence::Collect()
{
    const uint64_t completed = VulkanContext::Get()->Completed();
    std::lock_guard lock(mutex_);
    // Stops at the first entry whose serial has not completed, so entries behind it wait their
    // turn even if their own serial is done; values therefore land in the order Signal was queued.
    while (!queued_.empty() && queued_.front().first <= completed) {
        SetValue(queued_.front().second);
        queued_.pop_front();
    }
}

UINT64 Fence::GetCompletedValue()
{
    Collect();
    std::lock_guard lock(mutex_);
    return value_;
}

HRESULT Fence::SetEventOnCompletion(UINT64 value, HANDLE event)
{
    Collect();
    std::unique_lock lock(mutex_);
    if (event == nullptr) {
        // No event: Direct3D 12 blocks until the value is reached.
        changed_.wait(lock, [&] { return value_ >= value; });
        return S_OK;
    }
    platform::Event* target = EventFromHandle(event);
    if (target == nullptr) return InvalidArgument("ID3D12Fence::SetEventOnCompletion", "the handle is not an event");
    if (value_ >= value) {
        target->Set();
    } else {
        waiters_.emplace_back(value, event);
    }
    return S_OK;
}

HRESULT Fence::Signal(UINT64 value)
{
    std::lock_guard lock(mutex_);
    SetValue(value);
    return S_OK;
}

void Fence::SignalFromQueue(UINT64 value)
{
    VulkanContext* context = VulkanContext::Get();
    {
        std::lock_guard lock(mutex_);
        queued_.emplace_back(context->LastSubmitted(), value);
    }
    // The reference keeps the fence alive until the callback has run Collect, even if every caller
    // has released it by then.
    AddRef();
    context->WhenDone([this] {
        Collect();
        Release();
    });
}

}  // namespace platform::d3d12
