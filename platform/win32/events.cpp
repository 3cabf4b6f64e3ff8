/*
 * Gives each thread its own last error and implements events as kernel objects guarded by a mutex
 * and condition variable. A HANDLE here is simply a KernelObject pointer. The handle functions
 * cast it back and use dynamic_cast to check that it has the expected kind. CloseHandle deletes
 * the object, so a handle must not be used after it is closed.
 */
#include "win32/kernel_object.h"
#include "win32/text.h"

#include <chrono>

namespace {
// Thread-local, so one thread's failure never changes what another thread reads from GetLastError.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD error) { t_lastError = error; }

namespace platform {

void Event::Set()
{
    {
        std::lock_guard lock(mutex_);
        signalled_ = true;
    }
    // Notifying after the lock is released lets woken waiters take the mutex at once.
    changed_.notify_all();
}

void Event::Reset()
{
    std::lock_guard lock(mutex_);
    signalled_ = false;
}

bool Event::Wait(DWORD milliseconds)
{
    std::unique_lock lock(mutex_);
    auto isSignalled = [this] { return signalled_; };
    if (milliseconds == INFINITE) {
        // With notify_all every waiter wakes, but for an auto-reset event the first one to retake
        // the mutex clears the flag. The others see false and wait again, so one Set releases one
        // waiter.
        changed_.wait(lock, isSignalled);
    } else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSignalled)) {
        return false;
    }
    if (!manualReset_) signalled_ = false;
    return true;
}

KernelObject* ObjectFromHandle(HANDLE handle)
{
    // Both null and INVALID_HANDLE_VALUE mean no object. Any other value is taken to be a
    // KernelObject pointer.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<KernelObject*>(handle);
}

// A handle to some other kind of object, a File for example, gives null here.
Event* EventFromHandle(HANDLE handle) { return dynamic_cast<Event*>(ObjectFromHandle(handle)); }

}  // namespace platform

HANDLE CreateEventW(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name != nullptr) {
        // Named events are shared between processes on Windows; nothing here needs that.
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Casting to KernelObject* before converting to HANDLE makes ObjectFromHandle's cast back give
    // the same address.
    return static_cast<platform::KernelObject*>(new platform::Event(manualReset != FALSE, initialState != FALSE));
}

HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateEventW(attributes, manualReset, initialState,
                        name != nullptr ? platform::Utf8ToWide(name).c_str() : nullptr);
}

BOOL SetEvent(HANDLE handle)
{
    platform::Event* event = platform::EventFromHandle(handle);
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE handle)
{
    platform::Event* event = platform::EventFromHandle(handle);
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    event->Reset();
    return TRUE;
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL)
{
    platform::Event* event = platform::EventFromHandle(handle);
    if (event == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // The alertable flag is ignored, so a wait never ends early with WAIT_IO_COMPLETION.
    return event->Wait(milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForSingleObjectEx(handle, milliseconds, FALSE);
}

BOOL CloseHandle(HANDLE handle)
{
    platform::KernelObject* object = platform::ObjectFromHandle(handle);
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // File's destructor is declared override, so KernelObject's destructor is virtual. The delete
    // therefore runs the concrete type's destructor, and a File closes its descriptor.
    delete object;
    return TRUE;
}
