/*
 * Keeps four player slots over SDL game controllers in a process-wide array and serves XInput's
 * state and vibration calls from them. GetGamepadState and SetGamepadVibration each begin with
 * RefreshSlots. That call polls SDL and closes slots whose controller is gone. It opens newly seen
 * game controllers into the lowest free slots and resends any running rumble that is at least 30
 * seconds old. ReadGamepad converts SDL's buttons and axes into an XINPUT_GAMEPAD, and the state
 * call raises the slot's packet number whenever that reading differs from the one before.
 * ForgetGamepads empties every slot.
 */
#include "input/xinput_pads.h"

#include "input/sdl_joysticks.h"

#include <array>
#include <cstring>

namespace platform::input {
namespace {

struct PadSlot {
    SDL_GameController* controller = nullptr;
    // -1 while the slot is free. IsInSlot compares it with the ids of attached devices to find
    // controllers that already hold a slot.
    SDL_JoystickID instanceId = -1;
    XINPUT_GAMEPAD last{};
    // Counts readings that differed from the one before. It starts again at 0 whenever Close
    // resets the slot.
    DWORD packetNumber = 0;
    XINPUT_VIBRATION vibration{};
    Uint64 rumbleSentAt = 0;
};

std::array<PadSlot, XUSER_MAX_COUNT>& Slots()
{
    // Built on first use and shared by every call in the process.
    static std::array<PadSlot, XUSER_MAX_COUNT> slots;
    return slots;
}

// SDL's rumble stops by itself after at most about a minute; XInput's motors turn until told
// otherwise, so a running vibration is sent again well before SDL would end it.
constexpr Uint32 kRumbleDurationMs = 0xFFFF;
constexpr Uint64 kRumbleRenewalMs = 30'000;

void SendRumble(PadSlot& slot)
{
    // A controller without motors ignores vibration, as XInput does; SDL's refusal changes nothing.
    SDL_GameControllerRumble(slot.controller, slot.vibration.wLeftMotorSpeed, slot.vibration.wRightMotorSpeed,
                             kRumbleDurationMs);
    // RefreshSlots measures the age of the running rumble from this time.
    slot.rumbleSentAt = SDL_GetTicks64();
}

void Close(PadSlot& slot)
{
    if (slot.controller != nullptr) SDL_GameControllerClose(slot.controller);
    // Resetting the whole slot also clears the stored vibration and packet count, so a controller
    // put here later starts still and from packet 0.
    slot = PadSlot{};
}

bool IsInSlot(SDL_JoystickID instanceId)
{
    for (const PadSlot& slot : Slots()) {
        if (slot.controller != nullptr && slot.instanceId == instanceId) return true;
    }
    return false;
}

PadSlot* FreeSlot()
{
    for (PadSlot& slot : Slots()) {
        if (slot.controller == nullptr) return &slot;
    }
    return nullptr;
}

// Reads the devices, frees the slots of controllers that were pulled out and gives new ones the
// lowest free slots, in SDL's device order.
void RefreshSlots()
{
    if (!EnsureJoysticks()) return;
    UpdateJoysticks();
    for (PadSlot& slot : Slots()) {
        if (slot.controller != nullptr && !SDL_GameControllerGetAttached(slot.controller)) Close(slot);
    }
    bool opened = false;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (!SDL_IsGameController(index)) continue;
        const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(index);
        // Skipping devices that already hold a slot lets each controller keep its index across
        // refreshes.
        if (IsInSlot(instanceId)) continue;
        PadSlot* slot = FreeSlot();
        // With all four slots taken, the remaining controllers wait until a later refresh finds a
        // slot free.
        if (slot == nullptr) break;
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        // When SDL cannot open this device, the slot stays free for the next device in the list.
        if (controller == nullptr) continue;
        slot->controller = controller;
        slot->instanceId = instanceId;
        opened = true;
    }
    // Opening a controller resets its axes until the device is read again.
    if (opened) UpdateJoysticks();
    const Uint64 now = SDL_GetTicks64();
    for (PadSlot& slot : Slots()) {
        const bool running = slot.vibration.wLeftMotorSpeed != 0 || slot.vibration.wRightMotorSpeed != 0;
        // The subtraction is unsigned. With a rumble sent at 10000 ms, a refresh at 40000 ms sends
        // it again. A stopped vibration is not renewed.
        if (slot.controller != nullptr && running && now - slot.rumbleSentAt >= kRumbleRenewalMs) SendRumble(slot);
    }
}

// SDL's y axes grow downward and XInput's grow upward, so the value is negated: 100 reads -100 and
// 32767 reads -32767.
SHORT UpPositive(Sint16 downPositive)
{
    // SDL's full deflection up, -32768, has no positive twin in 16 bits: it reads 32767.
    return static_cast<SHORT>(downPositive == -32768 ? 32767 : -downPositive);
}

BYTE TriggerByte(Sint16 value)
{
    if (value <= 0) return 0;
    // Adding about half of 32767 before dividing rounds to the nearest byte: 32767 gives 255,
    // 16384 gives 128, and 65 gives 1 while 64 gives 0.
    return static_cast<BYTE>((static_cast<int>(value) * 255 + 16383) / 32767);
}

struct ButtonBit {
    SDL_GameControllerButton button;
    WORD bit;
};

// Any SDL button not listed here sets no bit.
constexpr ButtonBit kButtonBits[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, XINPUT_GAMEPAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, XINPUT_GAMEPAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, XINPUT_GAMEPAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, XINPUT_GAMEPAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, XINPUT_GAMEPAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, XINPUT_GAMEPAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, XINPUT_GAMEPAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, XINPUT_GAMEPAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, XINPUT_GAMEPAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, XINPUT_GAMEPAD_A},
    {SDL_CONTROLLER_BUTTON_B, XINPUT_GAMEPAD_B},
    {SDL_CONTROLLER_BUTTON_X, XINPUT_GAMEPAD_X},
    {SDL_CONTROLLER_BUTTON_Y, XINPUT_GAMEPAD_Y},
};

}  // namespace

XINPUT_GAMEPAD ReadGamepad(SDL_GameController* controller)
{
    // Starts zeroed, so only buttons found down set bits.
    XINPUT_GAMEPAD pad{};
    for (const ButtonBit& entry : kButtonBits) {
        if (SDL_GameControllerGetButton(controller, entry.button) != 0) pad.wButtons |= entry.bit;
    }
    pad.bLeftTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    pad.bRightTrigger = TriggerByte(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    pad.sThumbLX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    pad.sThumbLY = UpPositive(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    pad.sThumbRX = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    pad.sThumbRY = UpPositive(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return pad;
}

DWORD GetGamepadState(DWORD userIndex, XINPUT_STATE* state)
{
    // Bad arguments are refused before any device is polled or opened.
    if (userIndex >= XUSER_MAX_COUNT || state == nullptr) return ERROR_BAD_ARGUMENTS;
    RefreshSlots();
    PadSlot& slot = Slots()[userIndex];
    if (slot.controller == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
    const XINPUT_GAMEPAD pad = ReadGamepad(slot.controller);
    // The first read of a new slot is compared with an all-zero record. A controller whose every
    // value reads 0 keeps packet 0 until something moves.
    if (std::memcmp(&pad, &slot.last, sizeof pad) != 0) ++slot.packetNumber;
    slot.last = pad;
    state->dwPacketNumber = slot.packetNumber;
    state->Gamepad = pad;
    return ERROR_SUCCESS;
}

DWORD SetGamepadVibration(DWORD userIndex, XINPUT_VIBRATION* vibration)
{
    if (userIndex >= XUSER_MAX_COUNT || vibration == nullptr) return ERROR_BAD_ARGUMENTS;
    RefreshSlots();
    PadSlot& slot = Slots()[userIndex];
    if (slot.controller == nullptr) return ERROR_DEVICE_NOT_CONNECTED;
    // The speeds are stored so that RefreshSlots can renew them. Sending them now also restarts
    // the renewal clock.
    slot.vibration = *vibration;
    SendRumble(slot);
    return ERROR_SUCCESS;
}

void ForgetGamepads()
{
    // After this, the next refresh hands out indices afresh from 0 in SDL's device order.
    for (PadSlot& slot : Slots()) Close(slot);
}

}  // namespace platform::input
