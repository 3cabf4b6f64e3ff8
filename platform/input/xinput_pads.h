// The entry points of our "xinput1_4.dll": four user indices over SDL's game controllers. A
// controller that SDL knows a gamepad mapping for takes the lowest free user index when it is
// first seen and keeps it until it is pulled out, as XInput assigns its player slots.
#pragma once

#include <xinput.h>

#include <SDL2/SDL.h>

namespace platform::input {

// Ordinal 2, "XInputGetState".
DWORD GetGamepadState(DWORD userIndex, XINPUT_STATE* state);

// Ordinal 3, "XInputSetState": SDL's rumble, left motor low frequency, right motor high.
DWORD SetGamepadVibration(DWORD userIndex, XINPUT_VIBRATION* vibration);

// XInput's view of a game controller's present state: y axes up-positive, triggers 0 to 255,
// the guide button not reported.
XINPUT_GAMEPAD ReadGamepad(SDL_GameController* controller);

// Closes every controller and frees the user indices (a fresh process, for tests).
void ForgetGamepads();

}  // namespace platform::input
