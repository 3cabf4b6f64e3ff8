#include "win32/window_registry.h"
#include "win32/window_system.h"

#include <SDL2/SDL.h>

using platform::win32::GetState;

SHORT GetKeyState(int virtualKey) { return GetState().keys.AsShort(virtualKey); }

HWND SetCapture(HWND window)
{
    platform::win32::State& state = GetState();
    if (platform::win32::LookUpWindow(window) == nullptr) return 0;
    const HWND previous = state.capture;
    state.capture = window;
    // Mouse messages keep coming while the mouse is outside the window. Nothing to capture
    // without a display.
    if (!platform::IsHeadless()) SDL_CaptureMouse(SDL_TRUE);
    return previous;
}

BOOL ReleaseCapture()
{
    platform::win32::State& state = GetState();
    if (state.capture != 0 && !platform::IsHeadless()) SDL_CaptureMouse(SDL_FALSE);
    state.capture = 0;
    return TRUE;
}

HWND GetCapture() { return GetState().capture; }
