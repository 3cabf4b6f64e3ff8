// What a HANDLE points at: every kernel object the stand-in hands out derives from KernelObject,
// so CloseHandle can free any of them and waits can tell an event from a file.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

class Event final : public KernelObject {
public:
    Event(bool manualReset, bool initialState) : manualReset_(manualReset), signalled_(initialState) {}

    void Set();
    void Reset();
    // Waits until signalled or until the time runs out; an auto-reset event is consumed by the
    // wait that sees it. Returns false on time-out.
    bool Wait(DWORD milliseconds);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manualReset_;
    bool signalled_;
};

// The object behind a handle, or nullptr for null and INVALID_HANDLE_VALUE.
KernelObject* ObjectFromHandle(HANDLE handle);
// The event behind a handle, or nullptr when the handle is not an event's.
Event* EventFromHandle(HANDLE handle);

}  // namespace platform
