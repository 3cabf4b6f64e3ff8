// How an SDL joystick reads as DirectInput's DIJOYSTATE2 record: SDL's axes 0 to 7 become X, Y,
// Z, Rx, Ry, Rz and the two sliders, scaled into each axis's range with its dead zone; hats
// become angles in hundredths of a degree; buttons 0 to 127 become bytes with bit 7 set when down.
#pragma once

#include <dinput.h>

#include <SDL2/SDL.h>

namespace platform::input {

inline constexpr int kJoystickAxes = 8;  // X, Y, Z, Rx, Ry, Rz, slider 0, slider 1
inline constexpr LONG kDefaultAxisMin = 0;
inline constexpr LONG kDefaultAxisMax = 65535;

struct AxisSettings {
    LONG min = kDefaultAxisMin;
    LONG max = kDefaultAxisMax;
    DWORD deadZone = 0;  // 0 to 10000 of the half range around the centre
};

// raw spans SDL's -32768 to 32767, rest at 0; the result spans min to max. Inside the dead zone
// the axis reads the centre of its range.
LONG ScaleAxis(Sint16 raw, const AxisSettings& settings);

// SDL_HAT_* bits to DirectInput's angle; 0xFFFFFFFF when centred.
DWORD PovFromHat(Uint8 hat);

// Fills state from the joystick's present values. Axes and buttons the device lacks read 0, hats
// it lacks read centred; the velocity, acceleration and force fields are 0.
void ReadJoystickState(SDL_Joystick* joystick, const AxisSettings (&axes)[kJoystickAxes], DIJOYSTATE2* state);

}  // namespace platform::input
