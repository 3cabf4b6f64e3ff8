/*
 * Polls the XInput pads and the DirectInput game controllers into the shared Input block, and sets
 * up and tears down the controllers. EnumJoysticksCallback fills g_joysticks during start-up
 * enumeration. Update then reads each pad and slot once per frame and moves every button through
 * Transition. EndFrame ages the states and clears the analog values afterwards. Keyboard and mouse
 * bytes are written elsewhere but are aged here too. Every button byte follows the ButtonState
 * encoding, and GetPadButton and ApplyButtonQuery read it.
 */
#include "engine/Input.h"

#include "engine/Application.h"

#include <xinput.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

IDirectInput8W* g_directInput = nullptr;
IDirectInputDevice8W* g_joysticks[4] = {};
uint32_t g_joystickCount = 0;

namespace {

// The number of entries in g_joysticks, and the bound on both the enumeration and the per-frame
// loops.
constexpr uint32_t kMaxJoysticks = 4;

// Down: Pressed when it was Up, Held otherwise. Up: Released when it was not Up, else stays Up.
void Transition(uint8_t& state, bool down)
{
    if (down) {
        // Only Up becomes Pressed. A byte still Released (EndFrame has not yet aged it) that goes
        // down becomes Held, not Pressed.
        state = state == ButtonState::Up ? ButtonState::Pressed : ButtonState::Held;
    } else {
        state = state != ButtonState::Up ? ButtonState::Released : ButtonState::Up;
    }
}

bool InsideDeadZone(int32_t value)
{
    // Compared as a float against the float bound, so 7864 is inside and 7865 is outside.
    const float asFloat = static_cast<float>(value);
    return asFloat > -kPadDeadZone && asFloat < kPadDeadZone;
}

// A square dead zone over a group of values: all of them become 0 only when every one is inside;
// otherwise all pass unchanged, without rescaling.
template <class T>
void ApplyDeadZone(std::initializer_list<T*> group)
{
    // For example, LX 5000 and LY 9000: LY is outside, so the loop returns early and LX keeps its
    // 5000.
    for (T* value : group) {
        if (!InsideDeadZone(*value)) return;
    }
    for (T* value : group) *value = 0;
}

// Direction bits of a hat angle; only the eight exact angles are directions.
uint8_t PovBits(DWORD angle)
{
    // The angles are in hundredths of a degree. 4500 gives 3, which is up (1) plus right (2). Any
    // other value, including a centred hat, gives no direction.
    switch (angle) {
    case 0: return 1;
    case 4500: return 3;
    case 9000: return 2;
    case 13500: return 6;
    case 18000: return 4;
    case 22500: return 12;
    case 27000: return 8;
    case 31500: return 9;
    default: return 0;
    }
}

// The slot must hold a device. g_joystickCount is not lowered, so from now on GetPadButton answers
// false for this slot.
void DropJoystick(uint32_t slot)
{
    g_joysticks[slot]->Unacquire();
    g_joysticks[slot]->Release();
    g_joysticks[slot] = nullptr;
}

}  // namespace

bool ApplyButtonQuery(uint8_t state, ButtonQuery query)
{
    switch (query) {
    case ButtonQuery::Pressed: return state == ButtonState::Pressed;
    // Bit 0 is the down-now bit, so Held (1) and Pressed (3) both answer true.
    case ButtonQuery::Held: return (state & 1) != 0;
    case ButtonQuery::Released: return state == ButtonState::Released;
    default: return false;
    }
}

Input::Input()
{
    // Every button starts Up, every pad counts as disconnected, and every axis reads 0.
    std::memset(joystickPov, 0, sizeof joystickPov);
    std::memset(joystickButtons, 0, sizeof joystickButtons);
    std::memset(joystickAxes, 0, sizeof joystickAxes);
    std::memset(keys, 0, sizeof keys);
    std::memset(mouseButtons, 0, sizeof mouseButtons);
    std::memset(padButtons, 0, sizeof padButtons);
    std::memset(padAnalog, 0, sizeof padAnalog);
    std::memset(padConnected, 0, sizeof padConnected);
    mouseX = 0;
    mouseY = 0;
    wheelX = 0;
    wheelY = 0;
}

Input::~Input()
{
    // Vibration is stopped on all four user indices, whether or not a pad was seen.
    for (DWORD user = 0; user < 4; ++user) {
        XINPUT_VIBRATION stop{0, 0};
        XInputSetState(user, &stop);
    }
    for (uint32_t slot = 0; slot < kMaxJoysticks; ++slot) {
        if (g_joysticks[slot] != nullptr) DropJoystick(slot);
    }
    g_joystickCount = 0;
    // The interface is released last, after the devices that were created from it.
    if (g_directInput != nullptr) {
        g_directInput->Release();
        g_directInput = nullptr;
    }
}

BOOL EnumJoysticksCallback(const DIDEVICEINSTANCEW* instance, void*)
{
    if (instance == nullptr) return DIENUM_CONTINUE;
    // Four slots: a second enumeration after they are full must not write past them.
    if (g_joystickCount >= kMaxJoysticks) return DIENUM_STOP;
    const uint32_t slot = g_joystickCount;
    // CreateDevice writes straight into the next slot. On failure the count is not advanced, so
    // the next device tries the same slot.
    if (FAILED(g_directInput->CreateDevice(instance->guidInstance, &g_joysticks[slot], nullptr))) {
        return DIENUM_CONTINUE;
    }
    IDirectInputDevice8W* device = g_joysticks[slot];

    // This format matches the DIJOYSTATE2 that Update reads with GetDeviceState.
    bool ready = SUCCEEDED(device->SetDataFormat(&c_dfDIJoystick2));
    if (ready) {
        DIPROPDWORD axisMode{};
        // DIPH_DEVICE with offset 0 applies the absolute axis mode to the whole device.
        axisMode.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        axisMode.dwData = DIPROPAXISMODE_ABS;
        ready = SUCCEEDED(device->SetProperty(DIPROP_AXISMODE, &axisMode.diph));
    }
    // Only X and Y are given the ±32767 range that the dead zone assumes. The other axes keep the
    // range the device reports.
    for (DWORD offset : {DWORD{DIJOFS_X}, DWORD{DIJOFS_Y}}) {
        if (!ready) break;
        DIPROPRANGE range{};
        range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), offset, DIPH_BYOFFSET};
        range.lMin = -32767;
        range.lMax = 32767;
        ready = SUCCEEDED(device->SetProperty(DIPROP_RANGE, &range.diph));
    }
    if (ready) ready = SUCCEEDED(device->SetCooperativeLevel(g_mainWindow, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    if (ready) {
        // The window is still hidden while the devices are enumerated, so a foreground device
        // cannot be acquired yet: keep it, and Update acquires it once the window is in front.
        const HRESULT acquired = device->Acquire();
        ready = SUCCEEDED(acquired) || acquired == DIERR_OTHERAPPHASPRIO;
    }
    // Any failed step releases the device and empties the slot. The count stays put, so the next
    // controller reuses the slot.
    if (!ready) {
        device->Release();
        g_joysticks[slot] = nullptr;
        return DIENUM_CONTINUE;
    }
    ++g_joystickCount;
    // Enumeration stops once the fourth slot is filled.
    return g_joystickCount < kMaxJoysticks ? DIENUM_CONTINUE : DIENUM_STOP;
}

void Input::Update()
{
    for (DWORD user = 0; user < 4; ++user) {
        XINPUT_STATE state{};
        // On a failed read, a pad that was connected has its buttons set straight to Up, so no
        // Released is reported. Its analog values are already zero from EndFrame.
        if (XInputGetState(user, &state) != ERROR_SUCCESS) {
            if (padConnected[user] != 0) {
                std::memset(padButtons[user], 0, sizeof padButtons[user]);
                padConnected[user] = 0;
            }
            continue;
        }
        padConnected[user] = 1;
        XINPUT_GAMEPAD& pad = state.Gamepad;
        ApplyDeadZone({&pad.sThumbLX, &pad.sThumbLY});
        ApplyDeadZone({&pad.sThumbRX, &pad.sThumbRY});
        // Each of the 16 bits of wButtons is the button with the same index.
        for (int bit = 0; bit < 16; ++bit) Transition(padButtons[user][bit], (pad.wButtons & (1u << bit)) != 0);
        padAnalog[user][0] = pad.sThumbLX;
        padAnalog[user][1] = pad.sThumbLY;
        padAnalog[user][3] = pad.sThumbRX;
        padAnalog[user][4] = pad.sThumbRY;
        // The triggers are copied raw, without a dead zone.
        padAnalog[user][6] = pad.bLeftTrigger;
        padAnalog[user][7] = pad.bRightTrigger;
    }

    for (uint32_t slot = 0; slot < kMaxJoysticks; ++slot) {
        IDirectInputDevice8W* device = g_joysticks[slot];
        if (device == nullptr) continue;
        // Poll comes before GetDeviceState so that devices which need polling report fresh data.
        device->Poll();
        DIJOYSTATE2 state{};
        if (FAILED(device->GetDeviceState(sizeof state, &state))) {
            const HRESULT acquired = device->Acquire();
            // The state is read next frame. This frame, the buttons keep the values EndFrame gave
            // them, and axes 0 to 7 stay zero.
            if (SUCCEEDED(acquired)) {
                device->Poll();
            } else if (acquired == DIERR_OTHERAPPHASPRIO) {
                // Another window is in front: keep the controller and try again next frame. It
                // reports nothing meanwhile, so its held buttons are let go rather than stuck.
                for (uint8_t& button : joystickButtons[slot]) Transition(button, false);
            } else {
                // Any other failure gives the controller up.
                DropJoystick(slot);
            }
            continue;
        }

        ApplyDeadZone({&state.lX, &state.lY, &state.lZ});
        ApplyDeadZone({&state.lRx, &state.lRy, &state.lRz});
        for (int button = 0; button < 32; ++button) {
            // A button is down when the high bit of its byte is set.
            Transition(joystickButtons[slot][button], (state.rgbButtons[button] & 0x80) != 0);
        }
        for (int hat = 0; hat < 4; ++hat) {
            uint8_t& pov = joystickPov[slot][hat];
            // The previous frame's nibble, shifted up by EndFrame, is kept. For example, a hat
            // held up reads 0x01, then 0x10 after EndFrame, then 0x11 after the next Update.
            pov = static_cast<uint8_t>((pov & 0xF0) | PovBits(state.rgdwPOV[hat]));
        }
        // This order is the one the header gives for joystickAxes.
        const LONG axes[32] = {
            state.lX,  state.lY,  state.lZ,  state.lRx, state.lRy, state.lRz, state.rglSlider[0], state.rglSlider[1],
            state.rglVSlider[0], state.rglVSlider[1], state.rglASlider[0], state.rglASlider[1],
            state.rglFSlider[0], state.rglFSlider[1], state.lAX, state.lAY, state.lAZ, state.lARx, state.lARy,
            state.lARz, state.lFX, state.lFY, state.lFZ, state.lFRx, state.lFRy, state.lFRz, state.lVX, state.lVY,
            state.lVZ, state.lVRx, state.lVRy, state.lVRz,
        };
        std::copy(std::begin(axes), std::end(axes), joystickAxes[slot]);
    }
}

void Input::EndFrame()
{
    // Masking to bit 0 turns Pressed (3) into Held (1) and Released (2) into Up (0). Held and Up
    // stay as they are.
    auto keepDownBit = [](uint8_t& state) { state &= 1; };
    std::for_each(std::begin(keys), std::end(keys), keepDownBit);
    std::for_each(std::begin(mouseButtons), std::end(mouseButtons), keepDownBit);
    for (auto& pad : padButtons) std::for_each(std::begin(pad), std::end(pad), keepDownBit);
    for (auto& slot : joystickButtons) std::for_each(std::begin(slot), std::end(slot), keepDownBit);

    // Pad sticks and triggers read 0 until the next Update writes them. A disconnected pad
    // therefore stays at 0.
    std::memset(padAnalog, 0, sizeof padAnalog);
    for (uint32_t slot = 0; slot < kMaxJoysticks; ++slot) {
        // Only axes 0 to 7 are cleared. Axes 8 to 31 keep the last values read.
        std::fill_n(joystickAxes[slot], 8, 0);
        // The shift moves this frame's directions into the high nibble and clears the low one. The
        // old high nibble falls out of the byte: 0x13 becomes 0x30.
        for (uint8_t& pov : joystickPov[slot]) pov = static_cast<uint8_t>(pov << 4);
    }
}

bool Input::GetPadButton(uint32_t pad, uint32_t button, ButtonQuery query) const
{
    if (pad < 4) {
        if (padConnected[pad] == 0 || button >= 16) return false;
        return ApplyButtonQuery(padButtons[pad][button], query);
    }
    if (pad < 8) {
        // Pad 5, for example, is game-controller slot 1.
        const uint32_t slot = pad - 4;
        if (g_joysticks[slot] == nullptr || button >= 32) return false;
        return ApplyButtonQuery(joystickButtons[slot][button], query);
    }
    return false;
}

void Input::ReleaseHeldInputs()
{
    for (uint8_t& key : keys) {
        // A key that was Pressed this same frame becomes Released too, and EndFrame then turns it
        // into Up.
        if ((key & 1) != 0) key = ButtonState::Released;
    }
    for (uint8_t& button : mouseButtons) {
        if ((button & 1) != 0) button = ButtonState::Released;
    }
}
