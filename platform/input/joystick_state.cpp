/*
 * Converts an SDL joystick's present axes, hats and buttons into a DIJOYSTATE2 record.
 * ReadJoystickState clears the record, scales each of the first eight SDL axes with ScaleAxis and
 * that axis's settings, turns each of the first four hats into an angle with PovFromHat, and
 * copies up to 128 buttons. Nothing is kept between calls: each call reads the values SDL last
 * took from the device.
 */
#include "input/joystick_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::input {

LONG ScaleAxis(Sint16 raw, const AxisSettings& settings)
{
    // -1 to 1 with SDL's rest value 0 at the centre; both ends reach the range's ends exactly.
    double offset = raw >= 0 ? raw / 32767.0 : raw / 32768.0;
    // deadZone counts ten-thousandths of the half range: with 1000, raw 3276 (offset 0.09997)
    // snaps to the centre and raw 3277 does not. The test is strict, so a deadZone of 0 never
    // zeroes anything.
    if (std::abs(offset) * 10000.0 < static_cast<double>(settings.deadZone)) offset = 0.0;
    const double span = static_cast<double>(settings.max) - static_cast<double>(settings.min);
    // With the default 0 to 65535 range, raw 0 gives 32767.5, raw 32767 gives 65535 and raw -32768
    // gives 0. A min above max makes span negative, so the axis runs the other way.
    const double value = static_cast<double>(settings.min) + (offset + 1.0) * span / 2.0;
    // Halves round down, so that the default range's centre reads 32767.
    const double low = std::min<double>(settings.min, settings.max);
    const double high = std::max<double>(settings.min, settings.max);
    // ceil(value - 0.5) picks the nearest integer with ties going down: 32767.5 gives 32767 and
    // 100.6 gives 101. Sorting the bounds first lets clamp take a range given with min above max.
    return static_cast<LONG>(std::clamp(std::ceil(value - 0.5), low, high));
}

DWORD PovFromHat(Uint8 hat)
{
    // Only the eight directions have angles, clockwise from up in steps of 4500. Centred and any
    // other bit pattern, such as up and down together, read as centred.
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

void ReadJoystickState(SDL_Joystick* joystick, const AxisSettings (&axes)[kJoystickAxes], DIJOYSTATE2* state)
{
    // Zeroing leaves the velocity, acceleration and force fields and every button past the
    // device's count at 0.
    std::memset(state, 0, sizeof *state);
    // SDL axis index n lands in the nth field listed here.
    LONG* const axisFields[kJoystickAxes] = {&state->lX,  &state->lY,  &state->lZ,           &state->lRx,
                                             &state->lRy, &state->lRz, &state->rglSlider[0], &state->rglSlider[1]};
    const int axisCount = SDL_JoystickNumAxes(joystick);
    for (int axis = 0; axis < kJoystickAxes; ++axis) {
        // An axis the device lacks keeps 0, as DirectInput leaves absent objects.
        if (axis < axisCount) *axisFields[axis] = ScaleAxis(SDL_JoystickGetAxis(joystick, axis), axes[axis]);
    }
    const int hatCount = SDL_JoystickNumHats(joystick);
    // DIJOYSTATE2 holds four hats, so any hats past the fourth are not read.
    for (int hat = 0; hat < 4; ++hat) {
        state->rgdwPOV[hat] = hat < hatCount ? PovFromHat(SDL_JoystickGetHat(joystick, hat)) : 0xFFFFFFFFu;
    }
    // rgbButtons has 128 entries, so any buttons past 127 are dropped.
    const int buttonCount = std::min(SDL_JoystickNumButtons(joystick), 128);
    for (int button = 0; button < buttonCount; ++button) {
        state->rgbButtons[button] = SDL_JoystickGetButton(joystick, button) != 0 ? 0x80 : 0x00;
    }
}

}  // namespace platform::input
