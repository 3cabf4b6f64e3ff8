/*
 * Provides virtual SDL devices and window-focus controls for input tests. VirtualGamepad and
 * VirtualJoystick each own a Device that attaches an SDL virtual joystick and sets its axes,
 * buttons and hats. After every change SDL reads its devices, so the next poll sees the new
 * values. Every attached Device is listed in a process-wide set, which lets ResetInputDevices
 * unplug whatever tests left behind after it closes the XInput slots. GiveWindowFocus and
 * TakeFocusAway change the window system's focus and post the matching focus messages.
 */
#include "testing/input_seams.h"

#include "input/sdl_joysticks.h"
#include "input/xinput_pads.h"
#include "win32/window_system.h"

#include <cstdio>
#include <set>

namespace platform::testing {

// Shared by both virtual device classes. RecordRumble fills the rumble fields only for the
// gamepad, the one class that registers it.
struct VirtualGamepad::Device {
    // Kept so that Unplug can find the current device index, which shifts as other devices come
    // and go.
    SDL_JoystickID instanceId = -1;
    // Null when never attached or already unplugged. Every setter then does nothing.
    SDL_Joystick* joystick = nullptr;
    uint16_t lowRumble = 0;
    uint16_t highRumble = 0;
    // Counts every rumble request SDL passes on, including ones with both speeds 0.
    int rumbleCount = 0;

    void Unplug();
};

namespace {

std::set<VirtualGamepad::Device*>& PluggedIn()
{
    static std::set<VirtualGamepad::Device*> devices;
    return devices;
}

// SDL hands back the userdata set in the description. Returning 0 tells SDL the rumble succeeded.
int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high)
{
    auto* device = static_cast<VirtualGamepad::Device*>(userdata);
    device->lowRumble = low;
    device->highRumble = high;
    ++device->rumbleCount;
    return 0;
}

void Attach(VirtualGamepad::Device& device, const SDL_VirtualJoystickDesc& description)
{
    if (!input::EnsureJoysticks()) return;
    // The result is the new device's index, or negative when SDL refuses.
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index >= 0) device.joystick = SDL_JoystickOpen(index);
    if (device.joystick == nullptr) {
        std::fprintf(stderr, "virtual input device: SDL could not attach it: %s\n", SDL_GetError());
        // Detaching when the open fails leaves no unowned virtual device in SDL's list.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return;
    }
    device.instanceId = SDL_JoystickInstanceID(device.joystick);
    // Only devices that opened join the set that ResetInputDevices empties.
    PluggedIn().insert(&device);
}

// SDL applies values set on a virtual joystick when it next reads its devices.
void Apply() { input::UpdateJoysticks(); }

}  // namespace

void VirtualGamepad::Device::Unplug()
{
    if (joystick == nullptr) return;
    // Looked up by instance id, because the index the device got at attach time may have shifted.
    const int index = input::DeviceIndexOf(instanceId);
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    // Clearing joystick afterwards makes a second Unplug, and the destructor after an explicit
    // Unplug, do nothing.
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    PluggedIn().erase(this);
    // Lets SDL notice the removal, so the next XInput refresh frees the device's slot.
    Apply();
}

VirtualGamepad::VirtualGamepad() : device_(std::make_unique<Device>())
{
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = SDL_CONTROLLER_AXIS_MAX;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // The masks mark every game-controller button and axis as present on the device.
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    description.name = "Virtual gamepad";
    // RecordRumble finds this Device through the pointer, which stays at one address while device_
    // owns it.
    description.userdata = device_.get();
    description.Rumble = RecordRumble;
    Attach(*device_, description);
    // A trigger at rest is its axis's lowest value.
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
}

// Does nothing when the attach failed.
VirtualGamepad::~VirtualGamepad() { device_->Unplug(); }

void VirtualGamepad::SetAxis(SDL_GameControllerAxis axis, int16_t value)
{
    if (device_->joystick == nullptr) return;
    int raw = value;
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // SDL stretches the trigger's whole raw range over 0 to 32767: invert that, rounding up so
        // that the value reads back unchanged.
        const int clamped = value < 0 ? 0 : value;
        // The int64 product keeps the scaling exact. Value 0 gives raw -32768, value 1 gives raw
        // -32765, and value 32767 gives raw 32767.
        raw = static_cast<int>((static_cast<int64_t>(clamped) * 65535 + 32766) / 32767) - 32768;
        if (raw > 32767) raw = 32767;
    }
    SDL_JoystickSetVirtualAxis(device_->joystick, axis, static_cast<Sint16>(raw));
    Apply();
}

void VirtualGamepad::SetButton(SDL_GameControllerButton button, bool down)
{
    if (device_->joystick == nullptr) return;
    SDL_JoystickSetVirtualButton(device_->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    Apply();
}

void VirtualGamepad::Unplug() { device_->Unplug(); }

// These return the speeds of the last rumble SDL passed on, and the number of rumbles so far.
uint16_t VirtualGamepad::LowFrequencyRumble() const { return device_->lowRumble; }
uint16_t VirtualGamepad::HighFrequencyRumble() const { return device_->highRumble; }
int VirtualGamepad::RumbleCount() const { return device_->rumbleCount; }

VirtualJoystick::VirtualJoystick(int axes, int buttons, int hats, const char* name)
    : device_(std::make_unique<VirtualGamepad::Device>())
{
    SDL_VirtualJoystickDesc description{};
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // Unlike the gamepad, the description sets no masks, userdata or rumble callback, and the
    // counts come from the caller.
    description.type = SDL_JOYSTICK_TYPE_UNKNOWN;
    description.naxes = static_cast<Uint16>(axes);
    description.nbuttons = static_cast<Uint16>(buttons);
    description.nhats = static_cast<Uint16>(hats);
    description.name = name;
    Attach(*device_, description);
}

VirtualJoystick::~VirtualJoystick() { device_->Unplug(); }

void VirtualJoystick::SetAxis(int axis, int16_t value)
{
    if (device_->joystick == nullptr) return;
    SDL_JoystickSetVirtualAxis(device_->joystick, axis, value);
    Apply();
}

void VirtualJoystick::SetButton(int button, bool down)
{
    if (device_->joystick == nullptr) return;
    SDL_JoystickSetVirtualButton(device_->joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    Apply();
}

void VirtualJoystick::SetHat(int hat, uint8_t sdlHat)
{
    if (device_->joystick == nullptr) return;
    SDL_JoystickSetVirtualHat(device_->joystick, hat, sdlHat);
    Apply();
}

void VirtualJoystick::Unplug() { device_->Unplug(); }

// The messages are posted, not sent, so handlers run when the queue is pumped. IsForegroundWindow
// sees the new focus at once, because state.focus changes first.
void GiveWindowFocus(HWND window)
{
    win32::State& state = win32::GetState();
    // Giving focus to the window that already has it posts nothing.
    if (state.focus == window) return;
    const HWND previous = state.focus;
    if (previous != 0) win32::Post(previous, WM_KILLFOCUS, static_cast<WPARAM>(window), 0);
    state.focus = window;
    win32::Post(window, WM_SETFOCUS, static_cast<WPARAM>(previous), 0);
}

void TakeFocusAway()
{
    win32::State& state = win32::GetState();
    if (state.focus == 0) return;
    win32::Post(state.focus, WM_KILLFOCUS, 0, 0);
    state.focus = 0;
}

void ResetInputDevices()
{
    // Closes the XInput slots first, then unplugs each listed device. Unplug erases the device
    // from the set, so the loop ends once the set is empty.
    input::ForgetGamepads();
    while (!PluggedIn().empty()) (*PluggedIn().begin())->Unplug();
}

}  // namespace platform::testing
