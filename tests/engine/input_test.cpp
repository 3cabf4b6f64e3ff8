/*
 * Drives the Input block frame by frame against virtual XInput gamepads and virtual DirectInput
 * controllers: Update polls the devices, the test reads the state arrays or GetPadButton, and
 * EndFrame ages the state. A button's state runs from pressed through held and released to up.
 * GetPadButton indices 0 to 3 are the XInput pads, and index 4 reads the first DirectInput slot of
 * g_joysticks. Controller tests call StartWithDirectInput first, which fills the global
 * DirectInput object and the joystick slots. A controller is acquired and read only while
 * g_mainWindow has the focus.
 */
#include "support/input_test.h"

#include "engine/Application.h"
#include "engine/Input.h"

#include <dinput.h>
#include <xinput.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

using platform::testing::GiveWindowFocus;
using platform::testing::TakeFocusAway;
using platform::testing::VirtualGamepad;
using platform::testing::VirtualJoystick;

namespace {

class InputTest : public InputDevicesTest {
protected:
    void TearDown() override
    {
        input_.reset();  // releases DirectInput and the controllers
        // This is cleared only after the block is released, so the next test starts without a main
        // window until StartWithDirectInput makes one.
        g_mainWindow = 0;
        InputDevicesTest::TearDown();
    }

    // Frame by frame as the frame loop does: poll, let the test read, age.
    void Frame() { input_->Update(); }
    // Frame and EndFrame are split so a test can read the state between the polling and the
    // ageing.
    void EndFrame() { input_->EndFrame(); }

    // Start-up as the application performs it: the block, DirectInput, the enumeration.
    void StartWithDirectInput()
    {
        g_mainWindow = CreateTestWindow();
        ASSERT_NE(g_mainWindow, 0);
        // The object goes into the global g_directInput, which the block's destruction releases,
        // as the destruction test checks.
        ASSERT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8W, reinterpret_cast<void**>(&g_directInput),
                                     nullptr),
                  DI_OK);
        // Only attached game controllers are enumerated; each one goes through
        // EnumJoysticksCallback into g_joysticks and g_joystickCount.
        ASSERT_EQ(g_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoysticksCallback, nullptr, DIEDFL_ATTACHEDONLY),
                  DI_OK);
    }

    // Every test gets a fresh block, and TearDown releases it before anything else.
    std::unique_ptr<Input> input_ = std::make_unique<Input>();
};

TEST_F(InputTest, ConstructionZeroesEveryField)
{
    alignas(Input) unsigned char storage[sizeof(Input)];
    // Filling the bytes with 0xA5 first means any byte the constructor leaves alone stays non-zero
    // and fails the checks below.
    std::memset(storage, 0xA5, sizeof storage);
    Input* input = new (storage) Input();
    auto allZero = [](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] != 0) return false;
        }
        return true;
    };
    EXPECT_TRUE(allZero(input->joystickPov, sizeof input->joystickPov));
    EXPECT_TRUE(allZero(input->joystickButtons, sizeof input->joystickButtons));
    EXPECT_TRUE(allZero(input->joystickAxes, sizeof input->joystickAxes));
    EXPECT_TRUE(allZero(input->keys, sizeof input->keys));
    EXPECT_TRUE(allZero(input->mouseButtons, sizeof input->mouseButtons));
    EXPECT_TRUE(allZero(input->padButtons, sizeof input->padButtons));
    EXPECT_TRUE(allZero(input->padAnalog, sizeof input->padAnalog));
    EXPECT_TRUE(allZero(input->padConnected, sizeof input->padConnected));
    EXPECT_EQ(input->mouseX, 0);
    EXPECT_EQ(input->mouseY, 0);
    EXPECT_EQ(input->wheelX, 0);
    EXPECT_EQ(input->wheelY, 0);
    // Placement new needs this explicit destructor call; the storage itself lives on the stack.
    input->~Input();
}

TEST_F(InputTest, QueriesAnswerByState)
{
    struct Case {
        uint8_t state;
        bool pressed, held, released;
    };
    const Case cases[] = {
        {ButtonState::Up, false, false, false},
        {ButtonState::Held, false, true, false},
        {ButtonState::Released, false, false, true},
        {ButtonState::Pressed, true, true, false},
    };
    for (const Case& c : cases) {
        // Pressed answers true only for the pressed state, Held for both held and pressed, and
        // Released only for released.
        EXPECT_EQ(ApplyButtonQuery(c.state, ButtonQuery::Pressed), c.pressed) << int(c.state);
        EXPECT_EQ(ApplyButtonQuery(c.state, ButtonQuery::Held), c.held) << int(c.state);
        EXPECT_EQ(ApplyButtonQuery(c.state, ButtonQuery::Released), c.released) << int(c.state);
        // Query values outside the enum, above or below it, answer false for every state.
        EXPECT_FALSE(ApplyButtonQuery(c.state, static_cast<ButtonQuery>(3))) << int(c.state);
        EXPECT_FALSE(ApplyButtonQuery(c.state, static_cast<ButtonQuery>(-1))) << int(c.state);
    }
}

TEST_F(InputTest, EndFrameAgesKeysAndMouseButtonsAndLeavesPositionsAndWheel)
{
    const uint8_t before[] = {0, 1, 2, 3};
    // Worked through: pressed (3) ages to held (1), released (2) ages to up (0), and held and up
    // stay put, so a second EndFrame changes nothing.
    const uint8_t after[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        input_->keys[0x41 + i] = before[i];
        input_->mouseButtons[i] = before[i];
    }
    input_->mouseX = -5;
    input_->mouseY = 700;
    input_->wheelX = 120;
    input_->wheelY = -240;
    EndFrame();
    EndFrame();  // the wheel keeps its value however old it is
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(input_->keys[0x41 + i], after[i]) << "from " << int(before[i]);
        EXPECT_EQ(input_->mouseButtons[i], after[i]) << "from " << int(before[i]);
    }
    // Positions are not aged: they keep their values across both EndFrame calls.
    EXPECT_EQ(input_->mouseX, -5);
    EXPECT_EQ(input_->mouseY, 700);
    EXPECT_EQ(input_->wheelX, 120);
    EXPECT_EQ(input_->wheelY, -240);
}

TEST_F(InputTest, ReleaseHeldInputsLetsGoOfEverythingThatIsDown)
{
    const uint8_t before[] = {0, 1, 2, 3};
    // Held, released and pressed all become released (2), and up stays up, so nothing that was
    // down is left stuck.
    const uint8_t after[] = {0, 2, 2, 2};
    for (int i = 0; i < 4; ++i) {
        input_->keys[0x20 + i] = before[i];
        input_->mouseButtons[i] = before[i];
    }
    input_->ReleaseHeldInputs();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(input_->keys[0x20 + i], after[i]) << "from " << int(before[i]);
        EXPECT_EQ(input_->mouseButtons[i], after[i]) << "from " << int(before[i]);
    }
    EndFrame();
    // One EndFrame then brings every one of these keys to up.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(input_->keys[0x20 + i], 0);
}

TEST_F(InputTest, APadButtonReadsPressedThenHeldThenReleasedThenUp)
{
    // One row per frame: whether A is down during the frame and what the frame reads.
    struct Step {
        bool down;
        uint8_t state;
        bool pressed, held, released;
    };
    // The last row presses A again after it has reached up, and it reads pressed once more.
    const Step steps[] = {
        {false, ButtonState::Up, false, false, false},     {true, ButtonState::Pressed, true, true, false},
        {true, ButtonState::Held, false, true, false},     {true, ButtonState::Held, false, true, false},
        {false, ButtonState::Released, false, false, true}, {false, ButtonState::Up, false, false, false},
        {true, ButtonState::Pressed, true, true, false},
    };
    VirtualGamepad pad;
    int frame = 0;
    for (const Step& step : steps) {
        pad.SetButton(SDL_CONTROLLER_BUTTON_A, step.down);
        Frame();
        // SDL's A button lands at padButtons[0][12], bit 12 of XInput's button word.
        EXPECT_EQ(input_->padButtons[0][12], step.state) << "frame " << frame;
        EXPECT_EQ(input_->GetPadButton(0, 12, ButtonQuery::Pressed), step.pressed) << "frame " << frame;
        EXPECT_EQ(input_->GetPadButton(0, 12, ButtonQuery::Held), step.held) << "frame " << frame;
        EXPECT_EQ(input_->GetPadButton(0, 12, ButtonQuery::Released), step.released) << "frame " << frame;
        EndFrame();
        ++frame;
    }
}

TEST_F(InputTest, ThumbsticksHaveASquareDeadZonePerStick)
{
    // XInput's values; SDL's y axes point the other way.
    struct Case {
        int16_t x, y;
        int32_t expectedX, expectedY;
    };
    // The dead zone is square. Only when both axes lie within ±7864 are both zeroed, as in the
    // first two rows. Once either axis is outside, both pass unchanged, so y = 100 survives beside
    // x = 7865.
    const Case cases[] = {
        {7864, -7864, 0, 0},        {-7864, 7864, 0, 0},         {7865, 0, 7865, 0},
        {0, -7865, 0, -7865},       {7865, 100, 7865, 100},      {-32768, 7000, -32768, 7000},
        {32767, 32767, 32767, 32767}, {0, 0, 0, 0},
    };
    VirtualGamepad pad;
    for (const Case& c : cases) {
        pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<int16_t>(-c.y));
        // The right stick lies well outside: each stick is judged on its own.
        pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 20000);
        pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
        Frame();
        EXPECT_EQ(input_->padAnalog[0][0], c.expectedX) << c.x << ", " << c.y;
        EXPECT_EQ(input_->padAnalog[0][1], c.expectedY) << c.x << ", " << c.y;
        // Indices 0 and 1 hold the left stick, and 3 and 4 the right.
        EXPECT_EQ(input_->padAnalog[0][3], 20000);
        EXPECT_EQ(input_->padAnalog[0][4], 0);
        EndFrame();
    }
}

TEST_F(InputTest, PadAnalogHoldsTriggersAtSixAndSevenForOneFrame)
{
    VirtualGamepad pad;
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384);
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, -30000);
    Frame();
    EXPECT_EQ(input_->padConnected[0], 1);
    // The left trigger at SDL's maximum reads 255 and the right trigger at 16384 reads 128, at
    // indices 6 and 7.
    EXPECT_EQ(input_->padAnalog[0][6], 255);
    EXPECT_EQ(input_->padAnalog[0][7], 128);
    // RIGHTY at -30000 reads +30000 at index 4, flipped like the other y axes; indices 2 and 5
    // stay 0.
    EXPECT_EQ(input_->padAnalog[0][4], 30000);
    EXPECT_EQ(input_->padAnalog[0][2], 0);
    EXPECT_EQ(input_->padAnalog[0][5], 0);
    EndFrame();
    // EndFrame clears every analog value, while the pad stays marked connected.
    for (int index = 0; index < 8; ++index) EXPECT_EQ(input_->padAnalog[0][index], 0) << index;
    EXPECT_EQ(input_->padConnected[0], 1);
}

TEST_F(InputTest, APadPulledOutWhileAButtonIsHeldDropsItsButtonsWithoutAReleasedState)
{
    VirtualGamepad pad;
    pad.SetButton(SDL_CONTROLLER_BUTTON_B, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    Frame();
    EndFrame();
    Frame();
    // After two frames, B (bit 13) reads held.
    ASSERT_EQ(input_->padButtons[0][13], ButtonState::Held);

    pad.Unplug();
    Frame();
    // Unplugging clears the connected flag and drops every button straight to 0, with no released
    // state, so no query on it answers true.
    EXPECT_EQ(input_->padConnected[0], 0);
    for (int bit = 0; bit < 16; ++bit) EXPECT_EQ(input_->padButtons[0][bit], 0) << bit;
    for (ButtonQuery query : {ButtonQuery::Pressed, ButtonQuery::Held, ButtonQuery::Released}) {
        EXPECT_FALSE(input_->GetPadButton(0, 13, query));
    }
}

TEST_F(InputTest, GetPadButtonIsFalseOutOfRange)
{
    VirtualGamepad pads[4];
    for (VirtualGamepad& pad : pads) pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    Frame();
    ASSERT_TRUE(input_->GetPadButton(3, 12, ButtonQuery::Pressed));
    // Every byte of every pad is set, so only the range checks can answer false.
    std::memset(input_->padButtons, ButtonState::Pressed, sizeof input_->padButtons);
    std::memset(input_->joystickButtons, ButtonState::Pressed, sizeof input_->joystickButtons);
    for (ButtonQuery query : {ButtonQuery::Pressed, ButtonQuery::Held, ButtonQuery::Released}) {
        // Bit 16 on a pad and bit 32 on a controller are out of range even though their bytes
        // would read pressed.
        EXPECT_FALSE(input_->GetPadButton(3, 16, query));
        EXPECT_FALSE(input_->GetPadButton(4, 32, query));
        EXPECT_FALSE(input_->GetPadButton(4, 0, query)) << "no controller in slot 0";
        // Index 8 lies past the controller indices, and the largest unsigned index does not wrap
        // round into range.
        EXPECT_FALSE(input_->GetPadButton(8, 0, query));
        EXPECT_FALSE(input_->GetPadButton(0xFFFFFFFFu, 0, query));
    }
    // An unknown query value fails even on a pressed pad button.
    EXPECT_FALSE(input_->GetPadButton(3, 12, static_cast<ButtonQuery>(3)));
}

TEST_F(InputTest, AControllerEnumeratedBehindAHiddenWindowIsKeptAndAcquiredOnceInFront)
{
    VirtualJoystick stick(6, 8, 1);
    StartWithDirectInput();
    // Enumeration happens while the test window is not in front, and the controller still takes
    // slot 0.
    ASSERT_EQ(g_joystickCount, 1u);
    ASSERT_NE(g_joysticks[0], nullptr);

    stick.SetButton(2, true);
    Frame();  // not in front: nothing is read
    EXPECT_EQ(input_->joystickButtons[0][2], 0);
    EndFrame();

    GiveWindowFocus(g_mainWindow);
    Frame();  // acquired in this frame; read from the next
    EXPECT_EQ(input_->joystickButtons[0][2], 0);
    EndFrame();
    Frame();
    EXPECT_EQ(input_->joystickButtons[0][2], ButtonState::Pressed);
    // Index 4 of GetPadButton reads the first DirectInput slot.
    EXPECT_TRUE(input_->GetPadButton(4, 2, ButtonQuery::Pressed));
    EndFrame();

    // Switching to another window lets the held button go instead of leaving it stuck.
    TakeFocusAway();
    Frame();
    // Losing the focus turns the held button into released instead of reading the device, and the
    // device keeps its slot.
    EXPECT_EQ(input_->joystickButtons[0][2], ButtonState::Released);
    EXPECT_NE(g_joysticks[0], nullptr);
    EndFrame();
    Frame();
    EXPECT_EQ(input_->joystickButtons[0][2], ButtonState::Up);
    EndFrame();

    // Regaining the focus again takes one frame to acquire before the button reads pressed.
    GiveWindowFocus(g_mainWindow);
    Frame();
    EndFrame();
    Frame();
    EXPECT_EQ(input_->joystickButtons[0][2], ButtonState::Pressed);
}

TEST_F(InputTest, ControllerButtonsHatsAndAxesReachTheirSlot)
{
    VirtualJoystick stick(6, 40, 2);
    StartWithDirectInput();
    GiveWindowFocus(g_mainWindow);
    Frame();  // acquires
    EndFrame();

    stick.SetButton(0, true);
    stick.SetButton(5, true);
    stick.SetButton(35, true);  // beyond the 32 the block keeps
    stick.SetHat(0, SDL_HAT_RIGHTUP);
    stick.SetHat(1, SDL_HAT_LEFT);
    stick.SetAxis(0, 20000);
    stick.SetAxis(3, -32768);
    Frame();
    for (int button = 0; button < 32; ++button) {
        // Only buttons 0 and 5 read pressed; button 35 leaves no trace within the 32 kept.
        EXPECT_EQ(input_->joystickButtons[0][button], (button == 0 || button == 5) ? ButtonState::Pressed : 0)
            << button;
    }
    // Each hat byte holds this frame's directions in its low nibble: right-up gives 0x03, left
    // 0x08, and later down 0x04.
    EXPECT_EQ(input_->joystickPov[0][0], 0x03);
    EXPECT_EQ(input_->joystickPov[0][1], 0x08);
    EXPECT_EQ(input_->joystickPov[0][2], 0x00);  // the stick has two hats: the others are centred
    EXPECT_EQ(input_->joystickAxes[0][0], 20000);
    EXPECT_EQ(input_->joystickAxes[0][1], 0);
    // Axis 3, pushed to SDL's minimum, reads 0.
    EXPECT_EQ(input_->joystickAxes[0][2], 32767);  // Z keeps DirectInput's 0 to 65535 and rests mid-way
    EXPECT_EQ(input_->joystickAxes[0][3], 0);
    EndFrame();
    // EndFrame moves the low nibble into the high one and clears the low, so 0x03 becomes 0x30 and
    // 0x08 becomes 0x80, and every axis is zeroed.
    EXPECT_EQ(input_->joystickPov[0][0], 0x30);
    EXPECT_EQ(input_->joystickPov[0][1], 0x80);
    for (int axis = 0; axis < 8; ++axis) EXPECT_EQ(input_->joystickAxes[0][axis], 0) << axis;

    stick.SetHat(0, SDL_HAT_CENTERED);
    stick.SetHat(1, SDL_HAT_DOWN);
    Frame();
    EXPECT_EQ(input_->joystickPov[0][0], 0x30);
    // The hat now pointing down adds 0x04 beside the previous frame's 0x80, giving 0x84; the
    // centred hat keeps only its previous 0x30.
    EXPECT_EQ(input_->joystickPov[0][1], 0x84);
    EndFrame();
    EXPECT_EQ(input_->joystickPov[0][0], 0x00);
    // One more EndFrame leaves only the previous frame's down, 0x40.
    EXPECT_EQ(input_->joystickPov[0][1], 0x40);
}

TEST_F(InputTest, AControllerReacquiredInAFrameKeepsItsButtonsAndReadsNoAxesThatFrame)
{
    VirtualJoystick stick(6, 4, 1);
    StartWithDirectInput();
    GiveWindowFocus(g_mainWindow);
    Frame();  // acquires
    EndFrame();
    stick.SetButton(1, true);
    stick.SetAxis(0, 30000);
    stick.SetHat(0, SDL_HAT_DOWN);
    Frame();
    ASSERT_EQ(input_->joystickButtons[0][1], ButtonState::Pressed);
    ASSERT_EQ(input_->joystickAxes[0][0], 30000);
    EndFrame();

    g_joysticks[0]->Unacquire();  // as DirectInput does when access is lost for a moment
    Frame();
    // In the frame of reacquiring, the button keeps its aged state, held, instead of being read.
    // The axes are zero, and the hat keeps only the previous frame's down in its high nibble.
    EXPECT_EQ(input_->joystickButtons[0][1], ButtonState::Held);
    for (int axis = 0; axis < 8; ++axis) EXPECT_EQ(input_->joystickAxes[0][axis], 0) << axis;
    EXPECT_EQ(input_->joystickPov[0][0], 0x40);
    EXPECT_NE(g_joysticks[0], nullptr);
    EndFrame();

    Frame();
    EXPECT_EQ(input_->joystickButtons[0][1], ButtonState::Held);
    // From the next frame the device is read again: the button is still down, so it stays held,
    // and the axis value returns.
    EXPECT_EQ(input_->joystickAxes[0][0], 30000);
}

TEST_F(InputTest, ControllerDeadZoneIsJudgedOverEachGroupOfThreeAxes)
{
    struct Case {
        int16_t x, y, z;  // SDL's raw values; X and Y are re-ranged to -32767..32767
        int32_t expectedX, expectedY;
    };
    // Z in its default range rests near 32767, outside the dead zone, so at rest the group
    // passes unchanged; only a Z pushed to its low end lets X and Y fall inside.
    const Case cases[] = {
        {100, -100, 0, 100, -100},
        {100, -100, -32768, 0, 0},
        {7864, 0, -32768, 0, 0},
        {8000, 0, -32768, 8000, 0},
    };
    VirtualJoystick stick(3, 1, 0);
    StartWithDirectInput();
    GiveWindowFocus(g_mainWindow);
    Frame();
    EndFrame();
    // Each case sets all three axes before one frame. X and Y are zeroed only when the whole group
    // is inside: (100, -100) and (7864, 0) with Z at its low end, but not 8000.
    for (const Case& c : cases) {
        stick.SetAxis(0, c.x);
        stick.SetAxis(1, c.y);
        stick.SetAxis(2, c.z);
        Frame();
        EXPECT_EQ(input_->joystickAxes[0][0], c.expectedX) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_EQ(input_->joystickAxes[0][1], c.expectedY) << c.x << ", " << c.y << ", " << c.z;
        EndFrame();
    }
}

TEST_F(InputTest, AnUnpluggedControllerIsDroppedForTheRestOfTheRun)
{
    VirtualJoystick stick(2, 4, 0);
    StartWithDirectInput();
    GiveWindowFocus(g_mainWindow);
    Frame();
    EndFrame();
    ASSERT_NE(g_joysticks[0], nullptr);

    stick.Unplug();
    Frame();
    // The emptied slot still counts, so the slot indices of other controllers do not shift.
    EXPECT_EQ(g_joysticks[0], nullptr);
    EXPECT_EQ(g_joystickCount, 1u);
    // With the slot empty, no query on index 4 answers true.
    EXPECT_FALSE(input_->GetPadButton(4, 0, ButtonQuery::Held));

    // A controller plugged in later is not enumerated again.
    VirtualJoystick another(2, 4, 0);
    Frame();
    EXPECT_EQ(g_joysticks[0], nullptr);
    EXPECT_EQ(g_joysticks[1], nullptr);
}

TEST_F(InputTest, EnumerationFillsAtMostFourSlots)
{
    std::vector<std::unique_ptr<VirtualJoystick>> sticks;
    for (int i = 0; i < 5; ++i) sticks.push_back(std::make_unique<VirtualJoystick>(2, 2, 0));
    StartWithDirectInput();
    // Five controllers are attached, but the enumeration stops at four slots.
    EXPECT_EQ(g_joystickCount, 4u);
    for (IDirectInputDevice8W* device : g_joysticks) EXPECT_NE(device, nullptr);

    // A second enumeration finds the slots full and writes nowhere.
    EXPECT_EQ(g_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, EnumJoysticksCallback, nullptr, DIEDFL_ATTACHEDONLY),
              DI_OK);
    EXPECT_EQ(g_joystickCount, 4u);
}

TEST_F(InputTest, AControllerWithoutAYAxisIsSkippedAndTheNextOneTakesItsSlot)
{
    VirtualJoystick paddle(1, 2, 0, "Paddle");  // re-ranging Y fails on it
    VirtualJoystick stick(2, 2, 0);
    StartWithDirectInput();
    // The paddle fails the Y re-ranging and takes no slot, so the stick fills slot 0 and the count
    // is 1.
    EXPECT_EQ(g_joystickCount, 1u);
    EXPECT_NE(g_joysticks[0], nullptr);
    EXPECT_EQ(g_joysticks[1], nullptr);
}

TEST_F(InputTest, DestructionStopsVibrationAndReleasesDirectInput)
{
    VirtualGamepad pad;
    XINPUT_VIBRATION vibration{30000, 30000};
    // Vibration is started before the block is destroyed, so a zero rumble afterwards comes from
    // the destruction.
    ASSERT_EQ(XInputSetState(0, &vibration), static_cast<DWORD>(ERROR_SUCCESS));
    StartWithDirectInput();
    ASSERT_EQ(g_joystickCount, 1u);  // the pad is a DirectInput game controller too

    input_.reset();
    EXPECT_EQ(pad.LowFrequencyRumble(), 0);
    EXPECT_EQ(pad.HighFrequencyRumble(), 0);
    EXPECT_EQ(g_directInput, nullptr);
    // Destruction also empties the count and every slot, and releases the global DirectInput
    // object.
    EXPECT_EQ(g_joystickCount, 0u);
    for (IDirectInputDevice8W* device : g_joysticks) EXPECT_EQ(device, nullptr);
}

}  // namespace
