/*
 * Drives the DirectInput 8 implementation with virtual SDL controllers, checking creation
 * arguments, enumeration of game controllers, the DIJOYSTATE2 layout, focus-bound acquisition,
 * unplugging, axis ranges, hats, buttons, dead zones and refused arguments. The fixture makes a
 * test window and an IDirectInput8W in SetUp. Enumerate collects the attached controllers through
 * the static Collect callback, and OpenAsTheEngineDoes repeats the engine's device set-up up to
 * Acquire. ReadState then polls and reads a whole DIJOYSTATE2. Each test creates its virtual
 * controllers before enumerating, because only attached devices are reported.
 */
#include "support/input_test.h"

#include <dinput.h>
#include <wrl/client.h>

#include <SDL2/SDL.h>

#include <cstddef>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using platform::testing::GiveWindowFocus;
using platform::testing::TakeFocusAway;
using platform::testing::VirtualGamepad;
using platform::testing::VirtualJoystick;

namespace {

class DirectInputTest : public InputDevicesTest {
protected:
    void SetUp() override
    {
        InputDevicesTest::SetUp();
        // The window must exist before any device is opened, because SetCooperativeLevel is given
        // window_.
        window_ = CreateTestWindow();
        ASSERT_NE(window_, 0);
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                     reinterpret_cast<void**>(directInput_.GetAddressOf()), nullptr),
                  DI_OK);
    }

    void TearDown() override
    {
        // Releases the DirectInput object before the base class tears down the input devices.
        directInput_.Reset();
        InputDevicesTest::TearDown();
    }

    std::vector<DIDEVICEINSTANCEW> Enumerate()
    {
        std::vector<DIDEVICEINSTANCEW> found;
        // EXPECT rather than ASSERT, so a failed call still returns whatever was collected,
        // possibly nothing.
        EXPECT_EQ(directInput_->EnumDevices(DI8DEVCLASS_GAMECTRL, Collect, &found, DIEDFL_ATTACHEDONLY), DI_OK);
        return found;
    }

    // Copies each reported instance into the vector passed as context and asks for the next one.
    static BOOL Collect(const DIDEVICEINSTANCEW* instance, void* context)
    {
        static_cast<std::vector<DIDEVICEINSTANCEW>*>(context)->push_back(*instance);
        return DIENUM_CONTINUE;
    }

    // The set-up the engine performs on every enumerated controller, up to (not including) Acquire.
    ComPtr<IDirectInputDevice8W> OpenAsTheEngineDoes(const DIDEVICEINSTANCEW& instance)
    {
        ComPtr<IDirectInputDevice8W> device;
        EXPECT_EQ(directInput_->CreateDevice(instance.guidInstance, device.GetAddressOf(), nullptr), DI_OK);
        // A failed CreateDevice has already been reported above; returning the null pointer keeps
        // the calls below from dereferencing it.
        if (device == nullptr) return device;
        // ReadState relies on this format, whose data size is the 272-byte DIJOYSTATE2.
        EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);
        DIPROPDWORD mode{};
        mode.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE};
        mode.dwData = DIPROPAXISMODE_ABS;
        EXPECT_EQ(device->SetProperty(DIPROP_AXISMODE, &mode.diph), DI_OK);
        // Only X and Y get the symmetric range of plus or minus 32767. The other axes keep the
        // default 0 to 65535, as the axis test checks.
        for (DWORD offset : {DWORD{DIJOFS_X}, DWORD{DIJOFS_Y}}) {
            DIPROPRANGE range{};
            range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), offset, DIPH_BYOFFSET};
            range.lMin = -32767;
            range.lMax = 32767;
            EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DI_OK);
        }
        // Exclusive and foreground together tie Acquire to the window having the focus.
        EXPECT_EQ(device->SetCooperativeLevel(window_, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
        return device;
    }

    // The device must already be acquired. A failed read is reported and leaves the state zeroed.
    DIJOYSTATE2 ReadState(IDirectInputDevice8W* device)
    {
        DIJOYSTATE2 state{};
        EXPECT_EQ(device->Poll(), DI_OK);
        EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
        return state;
    }

    HWND window_ = 0;
    ComPtr<IDirectInput8W> directInput_;
};

TEST_F(DirectInputTest, CreationChecksTheVersionTheInterfaceAndAggregation)
{
    // Starts non-null, so the first check proves that a refused call writes nullptr.
    void* out = reinterpret_cast<void*>(1);
    // 0x0700 is too old and 0x0900 is reported as beta. The wrong interface ID, an outer object
    // for aggregation and a null output pointer are each refused with their own error.
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8W, &out, nullptr), DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8W, &out, nullptr), DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInputDevice8W, &out, nullptr), DIERR_NOINTERFACE);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8W, &out, directInput_.Get()), DIERR_NOAGGREGATION);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInput8W, nullptr, nullptr), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, EnumerationReportsEveryAttachedControllerAndStopsWhenAsked)
{
    EXPECT_TRUE(Enumerate().empty());

    VirtualGamepad pad;
    VirtualJoystick stick(4, 12, 1, "Flight stick");
    // The gamepad, made first, comes back first, and each device has its own instance GUID.
    const std::vector<DIDEVICEINSTANCEW> found = Enumerate();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dwSize, sizeof(DIDEVICEINSTANCEW));
    EXPECT_EQ(GET_DIDEVICE_TYPE(found[0].dwDevType), DI8DEVTYPE_GAMEPAD);
    EXPECT_EQ(GET_DIDEVICE_TYPE(found[1].dwDevType), DI8DEVTYPE_JOYSTICK);
    EXPECT_EQ(std::wstring(found[1].tszProductName), L"Flight stick");
    EXPECT_NE(found[0].guidInstance, found[1].guidInstance);

    int calls = 0;
    // Returning DIENUM_STOP ends the walk after one call, and EnumDevices still returns DI_OK.
    auto stopAtFirst = [](const DIDEVICEINSTANCEW*, void* context) -> BOOL {
        ++*static_cast<int*>(context);
        return DIENUM_STOP;
    };
    EXPECT_EQ(directInput_->EnumDevices(DI8DEVCLASS_GAMECTRL, stopAtFirst, &calls, DIEDFL_ATTACHEDONLY), DI_OK);
    EXPECT_EQ(calls, 1);

    // Only the game-controller class is enumerated. Keyboards give E_NOTIMPL, and a null callback
    // is refused.
    EXPECT_EQ(directInput_->EnumDevices(DI8DEVCLASS_KEYBOARD, Collect, nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(directInput_->EnumDevices(DI8DEVCLASS_GAMECTRL, nullptr, nullptr, 0), DIERR_INVALIDPARAM);
}

TEST_F(DirectInputTest, TheStateRecordHasDirectInputsLayout)
{
    struct Field {
        const char* name;
        size_t offset;
        size_t expected;
    };
    // Six LONG axes take 24 bytes and two sliders 8 more, so the POVs start at 32. Four POV DWORDs
    // put the buttons at 48, and 128 button bytes bring lVX to 176.
    const Field fields[] = {
        {"lX", offsetof(DIJOYSTATE2, lX), 0},          {"lY", offsetof(DIJOYSTATE2, lY), 4},
        {"lZ", offsetof(DIJOYSTATE2, lZ), 8},          {"lRx", offsetof(DIJOYSTATE2, lRx), 12},
        {"lRy", offsetof(DIJOYSTATE2, lRy), 16},       {"lRz", offsetof(DIJOYSTATE2, lRz), 20},
        {"rglSlider", offsetof(DIJOYSTATE2, rglSlider), 24}, {"rgdwPOV", offsetof(DIJOYSTATE2, rgdwPOV), 32},
        {"rgbButtons", offsetof(DIJOYSTATE2, rgbButtons), 48}, {"lVX", offsetof(DIJOYSTATE2, lVX), 176},
        {"rglVSlider", offsetof(DIJOYSTATE2, rglVSlider), 200}, {"lAX", offsetof(DIJOYSTATE2, lAX), 208},
        {"rglASlider", offsetof(DIJOYSTATE2, rglASlider), 232}, {"lFX", offsetof(DIJOYSTATE2, lFX), 240},
        {"rglFSlider", offsetof(DIJOYSTATE2, rglFSlider), 264},
    };
    for (const Field& field : fields) EXPECT_EQ(field.offset, field.expected) << field.name;
    EXPECT_EQ(sizeof(DIJOYSTATE2), 272u);
    EXPECT_EQ(c_dfDIJoystick2.dwDataSize, 272u);
    EXPECT_EQ(DIJOFS_Y, 4);
    // The offset macros agree with that layout: POV 3 is 32 + 3 * 4 = 44, and button 5 is 48 + 5 =
    // 53.
    EXPECT_EQ(DIJOFS_POV(3), 44);
    EXPECT_EQ(DIJOFS_BUTTON(5), 53);
}

TEST_F(DirectInputTest, AForegroundDeviceAcquiresOnlyWhileItsWindowHasTheFocus)
{
    VirtualJoystick stick(2, 4, 0);
    ComPtr<IDirectInputDevice8W> device = OpenAsTheEngineDoes(Enumerate().at(0));
    ASSERT_NE(device, nullptr);
    DIJOYSTATE2 state{};
    // Without the focus a foreground device cannot be acquired, and reading its state says it is
    // not acquired.
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);

    GiveWindowFocus(window_);
    EXPECT_EQ(device->Acquire(), DI_OK);
    // A second Acquire while already acquired succeeds with no effect.
    EXPECT_EQ(device->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);

    // Losing the focus unacquires: the loss is reported once, then the device is just not acquired.
    TakeFocusAway();
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_NOTACQUIRED);
    EXPECT_EQ(device->Poll(), DIERR_NOTACQUIRED);
    // Once the focus is lost, the device stays refused until the window has the focus again.
    EXPECT_EQ(device->Acquire(), DIERR_OTHERAPPHASPRIO);

    GiveWindowFocus(window_);
    EXPECT_EQ(device->Acquire(), DI_OK);
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DI_OK);
}

TEST_F(DirectInputTest, AnUnpluggedDeviceIsLostAndCannotBeAcquiredAgain)
{
    VirtualJoystick stick(2, 4, 0);
    ComPtr<IDirectInputDevice8W> device = OpenAsTheEngineDoes(Enumerate().at(0));
    GiveWindowFocus(window_);
    ASSERT_EQ(device->Acquire(), DI_OK);

    stick.Unplug();
    DIJOYSTATE2 state{};
    EXPECT_EQ(device->GetDeviceState(sizeof state, &state), DIERR_INPUTLOST);
    // Once lost through unplugging, the device is never acquired again. Unacquire has nothing to
    // undo, and enumeration no longer lists it.
    EXPECT_EQ(device->Acquire(), DIERR_UNPLUGGED);
    EXPECT_EQ(device->Unacquire(), DI_NOEFFECT);
    EXPECT_TRUE(Enumerate().empty());
}

TEST_F(DirectInputTest, AxesAreScaledIntoTheirRangesAndOnlyXAndYWereReRanged)
{
    struct AxisCase {
        int sdlAxis;
        int16_t raw;
        LONG DIJOYSTATE2::*field;
        LONG expected;
    };
    // X's raw -32768 lands on the range minimum of -32767. On Z, -32768, 0 and 32767 map to 0,
    // 32767 and 65535.
    const AxisCase cases[] = {
        {0, -32768, &DIJOYSTATE2::lX, -32767}, {0, 32767, &DIJOYSTATE2::lX, 32767}, {0, 0, &DIJOYSTATE2::lX, 0},
        {1, 16384, &DIJOYSTATE2::lY, 16384},  {1, -16384, &DIJOYSTATE2::lY, -16384},
        // The other axes keep DirectInput's default range, 0 to 65535.
        {2, -32768, &DIJOYSTATE2::lZ, 0},     {2, 32767, &DIJOYSTATE2::lZ, 65535}, {2, 0, &DIJOYSTATE2::lZ, 32767},
        {3, 32767, &DIJOYSTATE2::lRx, 65535}, {5, -32768, &DIJOYSTATE2::lRz, 0},
    };
    // Six axes, so SDL axes 0 to 5 all exist on the device.
    VirtualJoystick stick(6, 4, 0);
    ComPtr<IDirectInputDevice8W> device = OpenAsTheEngineDoes(Enumerate().at(0));
    GiveWindowFocus(window_);
    ASSERT_EQ(device->Acquire(), DI_OK);
    for (const AxisCase& c : cases) {
        stick.SetAxis(c.sdlAxis, c.raw);
        EXPECT_EQ(ReadState(device.Get()).*c.field, c.expected) << "axis " << c.sdlAxis << " at " << c.raw;
    }
    // Axes the device lacks (the sliders here) read 0.
    EXPECT_EQ(ReadState(device.Get()).rglSlider[0], 0);
}

TEST_F(DirectInputTest, HatsReadAsAnglesAndButtonsAsBit7)
{
    struct HatCase {
        uint8_t sdlHat;
        DWORD expected;
    };
    // Centred is 0xFFFFFFFF. Every other direction is in hundredths of a degree clockwise from up,
    // so each 45-degree step adds 4500.
    const HatCase hats[] = {
        {SDL_HAT_CENTERED, 0xFFFFFFFFu}, {SDL_HAT_UP, 0},         {SDL_HAT_RIGHTUP, 4500},
        {SDL_HAT_RIGHT, 9000},           {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},       {SDL_HAT_LEFT, 27000},   {SDL_HAT_LEFTUP, 31500},
    };
    // Two hats, so hat 1 moves while hat 0 stays centred, and 40 buttons, of which 0 and 33 are
    // pressed below.
    VirtualJoystick stick(2, 40, 2);
    ComPtr<IDirectInputDevice8W> device = OpenAsTheEngineDoes(Enumerate().at(0));
    GiveWindowFocus(window_);
    ASSERT_EQ(device->Acquire(), DI_OK);
    for (const HatCase& c : hats) {
        stick.SetHat(1, c.sdlHat);
        const DIJOYSTATE2 state = ReadState(device.Get());
        EXPECT_EQ(state.rgdwPOV[1], c.expected) << "SDL hat " << int(c.sdlHat);
        EXPECT_EQ(state.rgdwPOV[0], 0xFFFFFFFFu);
        // Hats the device lacks are centred, never "up".
        EXPECT_EQ(state.rgdwPOV[2], 0xFFFFFFFFu);
        EXPECT_EQ(state.rgdwPOV[3], 0xFFFFFFFFu);
    }

    stick.SetButton(0, true);
    stick.SetButton(33, true);
    const DIJOYSTATE2 state = ReadState(device.Get());
    // All 128 button bytes are checked. Pressed buttons read 0x80, and those past the device's 40
    // read 0.
    for (int button = 0; button < 128; ++button) {
        EXPECT_EQ(state.rgbButtons[button], (button == 0 || button == 33) ? 0x80 : 0x00) << "button " << button;
    }
}

TEST_F(DirectInputTest, ADeadZoneCentresSmallDeflections)
{
    VirtualJoystick stick(2, 1, 0);
    ComPtr<IDirectInputDevice8W> device = OpenAsTheEngineDoes(Enumerate().at(0));
    DIPROPDWORD deadZone{};
    deadZone.diph = {sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), DIJOFS_X, DIPH_BYOFFSET};
    // Dead zones are given in units of 10000 over the half range. So 2000 is 20 % of 32767, about
    // 6553 either side of centre.
    deadZone.dwData = 2000;  // a fifth of the half range
    ASSERT_EQ(device->SetProperty(DIPROP_DEADZONE, &deadZone.diph), DI_OK);
    GiveWindowFocus(window_);
    ASSERT_EQ(device->Acquire(), DI_OK);

    stick.SetAxis(0, 6000);
    stick.SetAxis(1, 6000);
    // 6000 lies inside X's dead zone and reads 0. Y has no dead zone, so the same 6000 passes
    // through.
    EXPECT_EQ(ReadState(device.Get()).lX, 0);
    EXPECT_EQ(ReadState(device.Get()).lY, 6000);
    stick.SetAxis(0, -7000);
    // Outside the dead zone the value is not rescaled: -7000 reads -7000.
    EXPECT_EQ(ReadState(device.Get()).lX, -7000);
}

TEST_F(DirectInputTest, BadArgumentsAreRefused)
{
    VirtualJoystick stick(2, 1, 0);
    const DIDEVICEINSTANCEW instance = Enumerate().at(0);
    ComPtr<IDirectInputDevice8W> device;
    // Aggregation is refused here too, and a GUID that matches no enumerated instance is not
    // registered.
    EXPECT_EQ(directInput_->CreateDevice(instance.guidInstance, device.GetAddressOf(), directInput_.Get()),
              DIERR_NOAGGREGATION);
    GUID unknown = instance.guidInstance;
    unknown.Data1 += 100;
    EXPECT_EQ(directInput_->CreateDevice(unknown, device.GetAddressOf(), nullptr), DIERR_DEVICENOTREG);
    ASSERT_EQ(directInput_->CreateDevice(instance.guidInstance, device.GetAddressOf(), nullptr), DI_OK);

    // No data format yet: nothing to acquire.
    EXPECT_EQ(device->Acquire(), DIERR_INVALIDPARAM);
    // A copy with identical contents is still refused; only c_dfDIJoystick2 itself is accepted.
    DIDATAFORMAT otherFormat = c_dfDIJoystick2;
    EXPECT_EQ(device->SetDataFormat(&otherFormat), E_NOTIMPL);
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DI_OK);

    DIPROPRANGE range{};
    range.diph = {sizeof(DIPROPRANGE), sizeof(DIPROPHEADER), DIJOFS_X, DIPH_BYOFFSET};
    // A range whose minimum equals its maximum is refused.
    range.lMin = 10;
    range.lMax = 10;
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);
    range.lMin = -10;
    range.diph.dwObj = DIJOFS_Z;  // the stick has two axes
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_OBJECTNOTFOUND);
    range.diph.dwObj = DIJOFS_X;
    // A range property with a DIPROPDWORD-sized header is refused.
    range.diph.dwSize = sizeof(DIPROPDWORD);
    EXPECT_EQ(device->SetProperty(DIPROP_RANGE, &range.diph), DIERR_INVALIDPARAM);

    // Exclusive and non-exclusive together are contradictory. A handle that is not a window gives
    // E_HANDLE.
    EXPECT_EQ(device->SetCooperativeLevel(window_, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(device->SetCooperativeLevel(window_ + 100, DISCL_EXCLUSIVE | DISCL_FOREGROUND), E_HANDLE);

    // Background, non-exclusive access takes a null window.
    EXPECT_EQ(device->SetCooperativeLevel(0, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    ASSERT_EQ(device->Acquire(), DI_OK);  // background access needs no focus
    DIJOYSTATE2 state{};
    // 80 bytes is not the format's 272, and a null buffer is refused.
    EXPECT_EQ(device->GetDeviceState(80, &state), DIERR_INVALIDPARAM);
    EXPECT_EQ(device->GetDeviceState(sizeof state, nullptr), DIERR_INVALIDPARAM);
    // The data format cannot be changed while the device is acquired.
    EXPECT_EQ(device->SetDataFormat(&c_dfDIJoystick2), DIERR_ACQUIRED);
}

}  // namespace
