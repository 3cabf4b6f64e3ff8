#include "win32/window_registry.h"
#include "win32/window_system.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform::win32 {
namespace {

// The variable's value, or nullptr when it is unset or empty.
const char* Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool StartDriver(const char* driver)
{
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// A program on Windows always has a desktop to show its window on, so none of its callers has a
// way to report that there is none. Without one the program could only run on unseen: say so in
// one line and end here, before any device exists whose failures would add lines of their own.
[[noreturn]] void EndWithoutDisplay(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

// A Wayland display named relative to XDG_RUNTIME_DIR cannot be reached without that variable,
// and libwayland would print a complaint of its own on trying.
bool WaylandDisplayLocatable(const char* name)
{
    return name[0] == '/' || Setting("XDG_RUNTIME_DIR") != nullptr;
}

}  // namespace

bool EnsureVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return true;
    // Ctrl+C in the terminal ends the program, as it does a console program on Windows.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing a window is the program's business (WM_CLOSE), not a request to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Windows captures the mouse only on SetCapture, and delivers the click that activates a window.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

    if (IsHeadless()) {
        // Windows still exist without a display: they live in memory, and messages still flow.
        if (!StartDriver("offscreen") && !StartDriver("dummy")) {
            std::fprintf(stderr, "CreateWindowExW: no video driver could start: %s\n", SDL_GetError());
            return false;
        }
    } else if (const char* x11 = Setting("DISPLAY")) {
        // Only the display named: SDL would otherwise go on to other drivers, each with its own
        // complaint, and end on one that shows nothing.
        if (!StartDriver("x11")) EndWithoutDisplay(std::string("cannot open display ") + x11);
    } else if (const char* wayland = Setting("WAYLAND_DISPLAY")) {
        if (!WaylandDisplayLocatable(wayland) || !StartDriver("wayland")) {
            EndWithoutDisplay(std::string("cannot open Wayland display ") + wayland);
        }
    } else {
        EndWithoutDisplay("no display: DISPLAY and WAYLAND_DISPLAY are unset (./run.sh runs the game under Xvfb)");
    }
    // No program here reads characters (WM_CHAR), so no text input is collected.
    SDL_StopTextInput();
    return true;
}

}  // namespace platform::win32
