#include "win32/window_registry.h"
#include "win32/window_system.h"

#include <SDL2/SDL.h>

#include <cstdio>

namespace platform::win32 {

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

    bool started = false;
    if (IsHeadless()) {
        // Windows still exist without a display: they live in memory, and messages still flow.
        for (const char* driver : {"offscreen", "dummy"}) {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                started = true;
                break;
            }
        }
    } else {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!started) {
        std::fprintf(stderr, "CreateWindowExW: no video driver could start: %s\n", SDL_GetError());
        return false;
    }
    // No program here reads characters (WM_CHAR), so no text input is collected.
    SDL_StopTextInput();
    return true;
}

}  // namespace platform::win32
