/*
 * Checks an XInput layer over SDL game controllers, driving SDL virtual gamepads from the
 * fixture's support header and reading them through XInputGetState. The tests cover argument
 * checks with no pads, the library's exports by ordinal and name, how SDL axes and buttons map
 * onto XInput's fields and ranges, how user indices are handed out and kept, when the packet
 * number changes and how vibration reaches the pad's motors. Each VirtualGamepad attaches on
 * construction, and every test reads the state the pad shows at that moment, with no waiting or
 * polling.
 */
#include "support/input_test.h"

#include <xinput.h>

#include <SDL2/SDL.h>

using platform::testing::VirtualGamepad;

namespace {

using XInputTest = InputDevicesTest;

// The expectation is non-fatal: a failed read returns the zeroed state, so the caller's field
// checks fail too, tagged with the user index.
XINPUT_STATE Read(DWORD userIndex)
{
    XINPUT_STATE state{};
    EXPECT_EQ(XInputGetState(userIndex, &state), static_cast<DWORD>(ERROR_SUCCESS)) << "user index " << userIndex;
    return state;
}

TEST_F(XInputTest, WithoutPadsEveryIndexIsNotConnectedAndBadArgumentsAreRefused)
{
    XINPUT_STATE state{};
    XINPUT_VIBRATION vibration{};
    // Indices 0 to XUSER_MAX_COUNT - 1 are valid but empty, so both calls report the device
    // missing, not a bad argument.
    for (DWORD index = 0; index < XUSER_MAX_COUNT; ++index) {
        EXPECT_EQ(XInputGetState(index, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
        EXPECT_EQ(XInputSetState(index, &vibration), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    }
    // The first index past the range, and a null state pointer, are argument errors rather than
    // missing devices.
    EXPECT_EQ(XInputGetState(XUSER_MAX_COUNT, &state), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
    EXPECT_EQ(XInputGetState(0, nullptr), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
    EXPECT_EQ(XInputSetState(XUSER_MAX_COUNT, &vibration), static_cast<DWORD>(ERROR_BAD_ARGUMENTS));
}

TEST_F(XInputTest, TheLibraryExportsItsFunctionsByOrdinalAndByName)
{
    HMODULE library = LoadLibraryW(L"xinput1_4.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(GetProcAddress(library, MAKEINTRESOURCEA(XINPUT_ORDINAL_GET_STATE)), nullptr);
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(XINPUT_ORDINAL_GET_STATE)),
              GetProcAddress(library, "XInputGetState"));
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(XINPUT_ORDINAL_SET_STATE)),
              GetProcAddress(library, "XInputSetState"));
    EXPECT_EQ(GetProcAddress(library, MAKEINTRESOURCEA(99)), nullptr);
    // Read straight after the failed lookup, before any other call can change the thread's last
    // error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
}

// expected is an int so that byte-sized triggers and signed thumb values compare alike.
struct AxisCase {
    SDL_GameControllerAxis axis;
    int16_t sdlValue;
    int expected;
};

// Returns -1 for any other axis, a value none of the cases expects.
int FieldFor(const XINPUT_GAMEPAD& pad, SDL_GameControllerAxis axis)
{
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return pad.sThumbLX;
    case SDL_CONTROLLER_AXIS_LEFTY: return pad.sThumbLY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return pad.sThumbRX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return pad.sThumbRY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return pad.bLeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return pad.bRightTrigger;
    default: return -1;
    }
}

// The y cases negate and then clamp: -32768 gives 32767 because 32768 does not fit. The trigger
// cases agree with value × 255 / 32767 rounded to nearest: 16384 gives 127.5, so 128; 64 gives
// 0.498, so 0; 65 gives 0.506, so 1.
TEST_F(XInputTest, SdlAxesBecomeXInputsDirectionsAndRanges)
{
    // XInput's y axes point up where SDL's point down; its triggers run 0 to 255.
    const AxisCase cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, -32768}, {SDL_CONTROLLER_AXIS_LEFTX, 32767, 32767},
        {SDL_CONTROLLER_AXIS_LEFTX, 1234, 1234},     {SDL_CONTROLLER_AXIS_LEFTY, -32768, 32767},
        {SDL_CONTROLLER_AXIS_LEFTY, 32767, -32767},  {SDL_CONTROLLER_AXIS_LEFTY, 0, 0},
        {SDL_CONTROLLER_AXIS_RIGHTX, -500, -500},    {SDL_CONTROLLER_AXIS_RIGHTY, 100, -100},
        {SDL_CONTROLLER_AXIS_RIGHTY, -32768, 32767}, {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, 0},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 255}, {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, 128},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 64, 0},   {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 65, 1},
    };
    VirtualGamepad pad;
    for (const AxisCase& c : cases) {
        pad.SetAxis(c.axis, c.sdlValue);
        EXPECT_EQ(FieldFor(Read(0).Gamepad, c.axis), c.expected)
            << SDL_GameControllerGetStringForAxis(c.axis) << " at " << c.sdlValue;
        // Returning the axis to rest keeps one case from leaking into the next.
        pad.SetAxis(c.axis, 0);
    }
}

// All three inputs are set before the first read, and that read already reports them.
TEST_F(XInputTest, APadReadsItsPresentStateTheFirstTimeItIsSeen)
{
    VirtualGamepad pad;
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    pad.SetButton(SDL_CONTROLLER_BUTTON_X, true);
    const XINPUT_GAMEPAD first = Read(0).Gamepad;
    EXPECT_EQ(first.bLeftTrigger, 255);
    EXPECT_EQ(first.sThumbLX, -20000);
    EXPECT_EQ(first.wButtons, XINPUT_GAMEPAD_X);
}

TEST_F(XInputTest, SdlButtonsBecomeXInputsButtonBitsAndTheGuideButtonIsNotReported)
{
    struct ButtonCase {
        SDL_GameControllerButton button;
        WORD bit;
    };
    const ButtonCase cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, 0x0001},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0x0002},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 0x0004},    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0x0008},
        {SDL_CONTROLLER_BUTTON_START, 0x0010},        {SDL_CONTROLLER_BUTTON_BACK, 0x0020},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 0x0040},    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 0x0080},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0x0100}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0x0200},
        {SDL_CONTROLLER_BUTTON_A, 0x1000},            {SDL_CONTROLLER_BUTTON_B, 0x2000},
        {SDL_CONTROLLER_BUTTON_X, 0x4000},            {SDL_CONTROLLER_BUTTON_Y, 0x8000},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0x0000},        {SDL_CONTROLLER_BUTTON_MISC1, 0x0000},
    };
    VirtualGamepad pad;
    for (const ButtonCase& c : cases) {
        pad.SetButton(c.button, true);
        EXPECT_EQ(Read(0).Gamepad.wButtons, c.bit) << SDL_GameControllerGetStringForButton(c.button);
        // Each button is released before the next, so wButtons holds only the current case's bit;
        // guide and misc give 0.
        pad.SetButton(c.button, false);
    }
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    // Two buttons held together combine into both bits.
    EXPECT_EQ(Read(0).Gamepad.wButtons, XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_DPAD_LEFT);
}

TEST_F(XInputTest, PadsKeepTheirUserIndexAndANewPadTakesTheLowestFreeOne)
{
    VirtualGamepad first;
    XINPUT_STATE state{};
    // Only presence is checked; the first pad takes index 0.
    EXPECT_EQ(XInputGetState(0, &state), static_cast<DWORD>(ERROR_SUCCESS));
    VirtualGamepad second;
    second.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(Read(1).Gamepad.wButtons, XINPUT_GAMEPAD_B);

    // Unplugging frees index 0 while the second pad keeps index 1.
    first.Unplug();
    EXPECT_EQ(XInputGetState(0, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(Read(1).Gamepad.wButtons, XINPUT_GAMEPAD_B);

    VirtualGamepad third;
    third.SetButton(SDL_CONTROLLER_BUTTON_Y, true);
    // The new pad fills the lowest free index, 0, not the next unused one, 2.
    EXPECT_EQ(Read(0).Gamepad.wButtons, XINPUT_GAMEPAD_Y);
    EXPECT_EQ(XInputGetState(2, &state), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
}

TEST_F(XInputTest, ThePacketNumberChangesOnlyWithTheState)
{
    VirtualGamepad pad;
    const DWORD before = Read(0).dwPacketNumber;
    // Reading again with nothing changed keeps the packet number.
    EXPECT_EQ(Read(0).dwPacketNumber, before);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    const DWORD moved = Read(0).dwPacketNumber;
    EXPECT_NE(moved, before);
    EXPECT_EQ(Read(0).dwPacketNumber, moved);
}

TEST_F(XInputTest, VibrationDrivesTheMotorsUntilItIsSetAgain)
{
    VirtualGamepad pad;
    // The motor speeds reach the pad unchanged; setting zeros stops both.
    XINPUT_VIBRATION vibration{1000, 60000};
    EXPECT_EQ(XInputSetState(0, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(pad.LowFrequencyRumble(), 1000);
    EXPECT_EQ(pad.HighFrequencyRumble(), 60000);

    vibration = {0, 0};
    EXPECT_EQ(XInputSetState(0, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(pad.LowFrequencyRumble(), 0);
    EXPECT_EQ(pad.HighFrequencyRumble(), 0);
}

}  // namespace
