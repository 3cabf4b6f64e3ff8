#include "win32/window_system.h"

#include <SDL2/SDL.h>

using platform::win32::GetState;

namespace {

// A window filter of -1 asks for the messages that belong to no window.
constexpr HWND kThreadMessagesOnly = -1;

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    if (window == kThreadMessagesOnly ? msg.hwnd != 0 : window != 0 && msg.hwnd != window) return false;
    return (filterMin == 0 && filterMax == 0) || (msg.message >= filterMin && msg.message <= filterMax);
}

bool WantsPaint(const platform::win32::Window& window)
{
    return window.visible && window.invalid && !window.destroying &&
           (SDL_GetWindowFlags(window.sdl) & SDL_WINDOW_MINIMIZED) == 0;
}

}  // namespace

// Order of retrieval as on Windows: posted and input messages first in first out, then the quit
// request, then WM_PAINT for a shown window that has something to repaint (a minimized window
// has nothing to show and gets none).
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    if (msg == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    platform::win32::PumpSdlEvents();
    platform::win32::State& state = GetState();
    const bool remove = (removeFlags & PM_REMOVE) != 0;

    for (auto queued = state.queue.begin(); queued != state.queue.end(); ++queued) {
        if (!Matches(queued->msg, window, filterMin, filterMax)) continue;
        *msg = queued->msg;
        if (remove) {
            state.keys.Apply(queued->change);
            state.queue.erase(queued);
        }
        return TRUE;
    }
    if (state.quitPosted) {
        *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(static_cast<INT_PTR>(state.quitCode)), 0,
                   platform::win32::MessageTime(), state.cursor};
        if (remove) state.quitPosted = false;
        return TRUE;
    }
    if (window != kThreadMessagesOnly && Matches(MSG{0, WM_PAINT, 0, 0, 0, {}}, 0, filterMin, filterMax)) {
        for (const auto& [handle, candidate] : state.windows) {
            if ((window != 0 && handle != window) || !WantsPaint(*candidate)) continue;
            *msg = MSG{handle, WM_PAINT, 0, 0, platform::win32::MessageTime(), state.cursor};
            return TRUE;
        }
    }
    return FALSE;
}

// Characters (WM_CHAR) are not produced: nothing here reads them, and they would only reach
// DefWindowProcW.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageW(const MSG* msg)
{
    if (msg == nullptr || msg->hwnd == 0) return 0;
    return platform::win32::SendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode)
{
    platform::win32::State& state = GetState();
    state.quitPosted = true;
    state.quitCode = exitCode;
}
