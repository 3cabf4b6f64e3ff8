// The one state block through which the game sees the keyboard, the mouse, up to four XInput
// gamepads and up to four DirectInput game controllers. The window procedure writes the keyboard
// and mouse fields as messages arrive; Input::Update polls the pads and controllers once per
// frame before the objects update, and Input::EndFrame ages every button state after the
// collision pass. There is no event queue: a frame sees each field as it stands.
#pragma once

#include <windows.h>
#include <dinput.h>

#include <bit>
#include <cstdint>

// One byte per key or button. Bit 0: down now; bit 1: changed since the previous frame.
struct ButtonState {
    enum : uint8_t {
        Up = 0,        // up
        Held = 1,      // down, and it was down in the previous frame
        Released = 2,  // went up this frame
        Pressed = 3,   // went down this frame
    };
};

// The kind of question asked about a ButtonState. Any other value is never true.
enum class ButtonQuery : int {
    Pressed = 0,   // exactly Pressed
    Held = 1,      // down: Held or Pressed
    Released = 2,  // exactly Released
};

bool ApplyButtonQuery(uint8_t state, ButtonQuery query);

// Thumbstick and controller axis values strictly between -kPadDeadZone and kPadDeadZone (as
// floats) are inside the dead zone: -7864 to 7864 for integers.
inline constexpr float kPadDeadZone = 0.24f * 32767.0f;
static_assert(std::bit_cast<uint32_t>(kPadDeadZone) == 0x45F5C0A3u, "0.24 x 32767 in single precision");

class Input {
public:
    Input();
    ~Input();  // stops pad vibration and releases DirectInput and its devices
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The per-frame poll of the XInput pads and the game controllers in g_joysticks.
    void Update();
    // Ages the states: Pressed becomes Held and Released becomes Up; clears the analog values.
    void EndFrame();
    // Pads 0 to 3 are the XInput user indices, 4 to 7 the game-controller slots 0 to 3. False for
    // a pad that is not connected and for any pad, button or query out of range.
    bool GetPadButton(uint32_t pad, uint32_t button, ButtonQuery query) const;
    // Turns every key and mouse button that is down into a release. The window calls this when it
    // loses the focus: the key-up messages of keys let go elsewhere never reach it.
    void ReleaseHeldInputs();

    // By game-controller slot and hat: low nibble this frame's direction bits (1 up, 2 right,
    // 4 down, 8 left), high nibble the previous frame's.
    uint8_t joystickPov[4][4];
    uint8_t joystickButtons[4][32];  // ButtonState, by slot and button number
    int32_t joystickAxes[4][32];     // by slot: X, Y, Z, Rx, Ry, Rz, sliders, then the rest of DIJOYSTATE2
    uint8_t keys[256];               // ButtonState, by virtual-key code
    uint8_t mouseButtons[5];         // ButtonState: left, right, middle, X1, X2
    uint8_t padButtons[4][16];       // ButtonState, by user index and bit of XINPUT_GAMEPAD::wButtons
    // By user index: 0 left x, 1 left y, 3 right x, 4 right y (after the dead zone), 6 left
    // trigger, 7 right trigger; 2 and 5 stay 0. The indices match joystickAxes 0 to 7.
    int32_t padAnalog[4][8];
    uint8_t padConnected[4];  // 1 while XInputGetState succeeds for the user index
    int32_t mouseX;           // client-area cursor position of the last WM_MOUSEMOVE
    int32_t mouseY;
    int32_t wheelX;  // written by each WM_MOUSEWHEEL and kept until the next one
    int32_t wheelY;
};

// Process-wide DirectInput state beside the block. g_directInput is created at start-up and
// released by the Input destructor; g_joysticks are the game controllers set up by
// EnumJoysticksCallback (null = empty slot); g_joystickCount is how many were set up, and the
// slot the enumeration fills next.
extern IDirectInput8W* g_directInput;
extern IDirectInputDevice8W* g_joysticks[4];
extern uint32_t g_joystickCount;

// The IDirectInput8W::EnumDevices callback: sets up one game controller in the next slot. The
// context is not read.
BOOL EnumJoysticksCallback(const DIDEVICEINSTANCEW* instance, void* context);
