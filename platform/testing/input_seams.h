// Test seams of the XInput and DirectInput stand-ins. Tests only: the game never calls these.
// Devices are SDL virtual joysticks, so what a test sets travels the same way as a real device's
// input: through SDL's joystick and game-controller layers into XInputGetState and
// IDirectInputDevice8W::GetDeviceState.
#pragma once

#include <windows.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>

namespace platform::testing {

// A gamepad SDL has a mapping for: it takes the lowest free XInput user index when XInput next
// looks, and DirectInput enumerates it too (as Windows does with XInput pads), as a joystick with
// six axes (left x, left y, right x, right y, left trigger, right trigger) and SDL's buttons.
// Values are SDL's: sticks -32768 to 32767 with y down, triggers 0 to 32767.
class VirtualGamepad {
public:
    VirtualGamepad();
    ~VirtualGamepad();  // pulls the pad out
    VirtualGamepad(const VirtualGamepad&) = delete;
    VirtualGamepad& operator=(const VirtualGamepad&) = delete;

    void SetAxis(SDL_GameControllerAxis axis, int16_t value);
    void SetButton(SDL_GameControllerButton button, bool down);
    void Unplug();

    // The last rumble SDL sent to the pad (low and high frequency motors) and how many were sent.
    uint16_t LowFrequencyRumble() const;
    uint16_t HighFrequencyRumble() const;
    int RumbleCount() const;

    struct Device;

private:
    std::unique_ptr<Device> device_;
};

// A joystick without a gamepad mapping: DirectInput enumerates it, XInput does not see it.
// Axes take SDL's raw -32768 to 32767, hats SDL_HAT_* bits.
class VirtualJoystick {
public:
    VirtualJoystick(int axes, int buttons, int hats, const char* name = "Virtual joystick");
    ~VirtualJoystick();  // pulls the joystick out
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    void SetAxis(int axis, int16_t value);
    void SetButton(int button, bool down);
    void SetHat(int hat, uint8_t sdlHat);
    void Unplug();

private:
    std::unique_ptr<VirtualGamepad::Device> device_;
};

// Makes window the foreground window (it gets the input focus, and WM_SETFOCUS is queued), or
// takes the focus away from every window (WM_KILLFOCUS is queued for the one that had it).
// DirectInput's foreground cooperative level acquires only while its window is in front.
void GiveWindowFocus(HWND window);
void TakeFocusAway();

// Back to no devices: XInput forgets its pads and every virtual device still plugged in is
// pulled out. DirectInput device objects a test still holds report the loss.
void ResetInputDevices();

}  // namespace platform::testing
