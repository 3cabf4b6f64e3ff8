// SDL's joystick and game-controller subsystem, shared by the XInput and DirectInput stand-ins.
#pragma once

#include <windows.h>

#include <SDL2/SDL.h>

namespace platform::input {

// Starts SDL's game-controller subsystem once per process; false, with a line on stderr, when it
// cannot start (then there are simply no devices).
bool EnsureJoysticks();

// Reads every open device and notices devices plugged in or pulled out since the last call.
void UpdateJoysticks();

// The device index of the joystick with this instance id among those attached now; -1 when it
// is not attached.
int DeviceIndexOf(SDL_JoystickID instanceId);

// True when window is a live window and has the input focus: what Windows calls the foreground
// window, whose devices DirectInput lets a foreground cooperative level acquire.
bool IsForegroundWindow(HWND window);
bool IsLiveWindow(HWND window);

}  // namespace platform::input
