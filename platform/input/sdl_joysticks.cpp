#include "input/sdl_joysticks.h"

#include "win32/window_system.h"

#include <cstdio>

namespace platform::input {

bool EnsureJoysticks()
{
    static const bool started = [] {
        // XInput reports pads whichever window is in front; DirectInput's foreground rule is
        // applied by our own device objects. SDL must therefore keep reading devices when none of
        // its windows has the focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            std::fprintf(stderr, "input devices: SDL's game-controller subsystem could not start: %s\n",
                         SDL_GetError());
            return false;
        }
        // The devices are read by polling; their events would only pile up in SDL's queue when no
        // window pumps it.
        SDL_JoystickEventState(SDL_IGNORE);
        SDL_GameControllerEventState(SDL_IGNORE);
        return true;
    }();
    return started;
}

void UpdateJoysticks()
{
    if (EnsureJoysticks()) SDL_JoystickUpdate();
}

int DeviceIndexOf(SDL_JoystickID instanceId)
{
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instanceId) return index;
    }
    return -1;
}

bool IsLiveWindow(HWND window)
{
    const win32::Window* found = win32::LookUpWindow(window);
    return found != nullptr && !found->destroying;
}

bool IsForegroundWindow(HWND window)
{
    return IsLiveWindow(window) && win32::GetState().focus == window;
}

}  // namespace platform::input
