/*
 * Implements the shared window State and the keyboard state. Classes are found by a linear search
 * and windows by the handle-keyed map. SendToWindow calls a procedure at once, while Post appends
 * to the queue with a time and the cursor position. KeyStates folds each KeyChange into per-key
 * down and toggle bits.
 */
#include "win32/window_system.h"

#include <SDL2/SDL.h>

#include <cwctype>

namespace platform::win32 {
namespace {

// Class names ignore case on Windows.
bool SameName(const std::wstring& a, const wchar_t* b)
{
    // Example: "Main" matches L"MAIN" but not L"MAINX", which still has characters left when
    // "Main" ends.
    size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    }
    return i == a.size() && b[i] == L'\0';
}

void PairOf(int genericKey, int& left, int& right)
{
    switch (genericKey) {
    case VK_SHIFT: left = VK_LSHIFT; right = VK_RSHIFT; return;
    case VK_CONTROL: left = VK_LCONTROL; right = VK_RCONTROL; return;
    case VK_MENU: left = VK_LMENU; right = VK_RMENU; return;
    default: left = right = 0;
    }
}

}  // namespace

bool KeyStates::IsDown(int virtualKey) const
{
    return virtualKey > 0 && virtualKey < 256 && (states_[virtualKey] & 0x80) != 0;
}

SHORT KeyStates::AsShort(int virtualKey) const
{
    // Example: a key that is down and toggled holds 0x81 and gives 0x8001, a negative SHORT; a key
    // that is up and untoggled gives 0.
    if (virtualKey <= 0 || virtualKey >= 256) return 0;
    const uint8_t state = states_[virtualKey];
    return static_cast<SHORT>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

void KeyStates::Set(int virtualKey, bool down)
{
    uint8_t& state = states_[virtualKey];
    // The toggle flips only when the key goes from up to down, so auto-repeated presses leave it
    // as it is.
    if (down && (state & 0x80) == 0) state ^= 0x01;
    state = down ? (state | 0x80) : (state & ~0x80);
}

void KeyStates::Apply(const KeyChange& change)
{
    if (change.key == 0) return;
    if (change.sideKey == 0) {
        Set(change.key, change.down);
        return;
    }
    Set(change.sideKey, change.down);
    int left = 0;
    int right = 0;
    PairOf(change.key, left, right);
    // The generic key is recomputed from both sides: with both Shifts held, releasing the left one
    // keeps VK_SHIFT down until the right one comes up too.
    Set(change.key, IsDown(left) || IsDown(right));
}

State& GetState()
{
    static State state;
    return state;
}

const WindowClass* FindClass(LPCWSTR nameOrAtom)
{
    if (nameOrAtom == nullptr) return nullptr;
    const auto value = reinterpret_cast<uintptr_t>(nameOrAtom);
    for (const WindowClass& windowClass : GetState().classes) {
        // Values below 0x10000 are atoms and match a class's atom; anything else is a name
        // pointer, compared without case.
        if (value < 0x10000 ? windowClass.atom == value : SameName(windowClass.name, nameOrAtom)) return &windowClass;
    }
    return nullptr;
}

Window* LookUpWindow(HWND window)
{
    auto& windows = GetState().windows;
    auto found = windows.find(window);
    return found == windows.end() ? nullptr : found->second.get();
}

Window* WindowFromSdlId(uint32_t sdlId)
{
    for (auto& [handle, window] : GetState().windows) {
        // An id of 0 never matches, not even a window whose id was never set.
        if (window->sdlId == sdlId && sdlId != 0) return window.get();
    }
    return nullptr;
}

LRESULT SendToWindow(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* window = LookUpWindow(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The procedure may destroy the window: take what is needed before calling it.
    const WNDPROC procedure = window->procedure;
    return procedure(handle, message, wParam, lParam);
}

DWORD MessageTime() { return SDL_GetTicks(); }

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, KeyChange change, DWORD time)
{
    State& state = GetState();
    QueuedMessage queued;
    // A time of 0 means now. The cursor recorded is the last known position when the message is
    // posted, not when it is taken.
    queued.msg = MSG{window, message, wParam, lParam, time != 0 ? time : MessageTime(), state.cursor};
    queued.change = change;
    state.queue.push_back(queued);
}

}  // namespace platform::win32
