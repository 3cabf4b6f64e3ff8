#include "testing/win32_seams.h"

#include "win32/window_registry.h"
#include "win32/window_system.h"

#include <cstdio>

namespace platform::testing {
namespace {

uint32_t SdlWindowId(HWND window)
{
    // A handle that is not registered, or was already destroyed, gives 0, so the event then
    // carries window id 0.
    const win32::Window* found = win32::LookUpWindow(window);
    return found != nullptr ? found->sdlId : 0;
}

}  // namespace

void InjectSdlEvent(SDL_Event event)
{
    // Without the video subsystem there is no queue to push to. A failed push is only reported on
    // stderr and never returned, so the test goes on without the event.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_PushEvent(&event) < 0) {
        std::fprintf(stderr, "InjectSdlEvent: the event could not be queued: %s\n", SDL_GetError());
    }
}

SDL_Event KeyEvent(HWND window, SDL_Scancode scancode, bool down, bool repeat)
{
    // The keycode is what SDL's current keyboard layout gives for the scancode.
    return KeyEvent(window, scancode, SDL_GetKeyFromScancode(scancode), down, repeat);
}

// Use this overload when a test needs a keycode other than the layout's. Modifier bits stay zero
// from the value-initialised event.
SDL_Event KeyEvent(HWND window, SDL_Scancode scancode, SDL_Keycode keycode, bool down, bool repeat)
{
    SDL_Event event{};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SdlWindowId(window);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    return event;
}

SDL_Event MouseMotionEvent(HWND window, int x, int y)
{
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.windowID = SdlWindowId(window);
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event MouseButtonEvent(HWND window, uint8_t button, bool down, int x, int y)
{
    SDL_Event event{};
    event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SdlWindowId(window);
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseWheelEvent(HWND window, int horizontal, int vertical, int x, int y)
{
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SdlWindowId(window);
    event.wheel.x = horizontal;
    event.wheel.y = vertical;
    // The precise fields mirror the integer ones, so a reader of either sees the same scroll.
    event.wheel.preciseX = static_cast<float>(horizontal);
    event.wheel.preciseY = static_cast<float>(vertical);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

SDL_Event WindowEvent(HWND window, SDL_WindowEventID windowEvent)
{
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.windowID = SdlWindowId(window);
    // The event id is narrowed to the Uint8 field SDL's window event uses.
    event.window.event = static_cast<Uint8>(windowEvent);
    return event;
}

void PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    win32::Post(window, message, wParam, lParam);
}

void ResetWin32()
{
    win32::State& state = win32::GetState();
    // Windows are removed from the registry and their SDL windows destroyed without any message
    // being sent.
    for (auto& [handle, window] : state.windows) {
        UnregisterWindow(handle);
        SDL_DestroyWindow(window->sdl);
    }
    for (SDL_Window* window : state.retiredSdlWindows) SDL_DestroyWindow(window);
    // The capture is released only when some window held it and there is a real video driver
    // behind SDL.
    if (state.capture != 0 && !IsHeadless()) SDL_CaptureMouse(SDL_FALSE);
    const HWND nextHandle = state.nextHandle;  // handles are never reused, so stale ones stay invalid
    // Carrying the counter over means a handle kept from an earlier test never matches a window
    // made later.
    state = win32::State{};
    state.nextHandle = nextHandle;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Pumping first moves events still pending in the driver into the queue, so the flush
        // drops them as well.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // The other seams are reset after the windows, so the next test starts from a real counter,
    // empty debugger output, no file hook and no COM initialisation.
    UseRealPerformanceCounter();
    ClearDebuggerOutput();
    BeforeNextFileRead(nullptr);
    ResetCom();
}

}  // namespace platform::testing
