/*
 * Presents SDL's joysticks through IDirectInput8W. DirectInput8Create hands out a DirectInput
 * object, EnumDevices reports each attached joystick as a DIDEVICEINSTANCEW, and CreateDevice
 * opens the joystick that an instance GUID names as a JoystickDevice. Instance GUIDs carry SDL's
 * instance id rather than a device index, and CreateDevice maps the id back to the current index
 * with DeviceIndexOf. Both calls run EnsureJoysticks and then UpdateJoysticks before they read
 * SDL's device list.
 */
#include "input/direct_input.h"

#include "input/joystick_device.h"
#include "input/sdl_joysticks.h"
#include "unimplemented.h"
#include "win32/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The one data format the layer reads: DIJOYSTATE2 records. Devices recognise it by address, so
// its object list is not needed.
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), sizeof(DIOBJECTDATAFORMAT), DIDF_ABSAXIS,
                                      sizeof(DIJOYSTATE2),  0,                          nullptr};

namespace platform::input {
namespace {

// Data4 of every instance GUID we hand out; Data1 carries SDL's instance id.
constexpr BYTE kInstanceTag[8] = {'S', 'D', 'L', 'J', 'O', 'Y', 'I', 'D'};
// Windows' product GUIDs hold the USB ids in Data1 and "PIDVID" at the end.
constexpr BYTE kProductTag[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};

// Truncates to MAX_PATH - 1 characters so the terminator always fits: a 300-character name keeps
// its first 259 characters, and target[259] becomes the null.
void CopyName(const std::wstring& name, WCHAR (&target)[MAX_PATH])
{
    const size_t length = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
    std::copy_n(name.data(), length, target);
    target[length] = L'\0';
}

DIDEVICEINSTANCEW DescribeDevice(int index)
{
    DIDEVICEINSTANCEW instance{};
    instance.dwSize = sizeof instance;
    instance.guidInstance = InstanceGuid(SDL_JoystickGetDeviceInstanceID(index));
    // The vendor id goes in the low 16 bits and the product id in the high 16, so vendor 0x1234
    // with product 0x5678 gives Data1 0x56781234; Data2 and Data3 stay zero.
    instance.guidProduct.Data1 = static_cast<uint32_t>(SDL_JoystickGetDeviceVendor(index)) |
                                 (static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(index)) << 16);
    std::memcpy(instance.guidProduct.Data4, kProductTag, sizeof kProductTag);
    const bool gamepad = SDL_IsGameController(index) == SDL_TRUE;
    // The type goes in the low byte and the subtype in the next byte; joysticks that SDL has a
    // controller mapping for are reported as gamepads.
    instance.dwDevType = gamepad ? (DI8DEVTYPE_GAMEPAD | (DI8DEVTYPEGAMEPAD_STANDARD << 8))
                                 : (DI8DEVTYPE_JOYSTICK | (DI8DEVTYPEJOYSTICK_STANDARD << 8));
    instance.dwDevType |= DIDEVTYPE_HID;
    const std::wstring name = Utf8ToWide(SDL_JoystickNameForIndex(index));
    CopyName(name, instance.tszInstanceName);
    CopyName(name, instance.tszProductName);
    instance.wUsagePage = 0x01;             // generic desktop controls
    instance.wUsage = gamepad ? 0x05 : 0x04;  // game pad : joystick
    return instance;
}

}  // namespace

// Data2 and Data3 stay zero, which InstanceIdFromGuid checks; instance id 7 yields Data1 7.
GUID InstanceGuid(SDL_JoystickID instanceId)
{
    GUID guid{};
    guid.Data1 = static_cast<uint32_t>(instanceId);
    std::memcpy(guid.Data4, kInstanceTag, sizeof kInstanceTag);
    return guid;
}

bool InstanceIdFromGuid(REFGUID guid, SDL_JoystickID* instanceId)
{
    // A product GUID built by DescribeDevice fails here, because its Data4 holds the product tag
    // instead of the instance tag.
    if (guid.Data2 != 0 || guid.Data3 != 0 || std::memcmp(guid.Data4, kInstanceTag, sizeof kInstanceTag) != 0) {
        return false;
    }
    *instanceId = static_cast<SDL_JoystickID>(guid.Data1);
    return true;
}

HRESULT DirectInput::QueryInterface(REFIID iid, void** object)
{
    return Query(iid, object, {__uuidof(IUnknown), __uuidof(IDirectInput8W)});
}

HRESULT DirectInput::EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, LPVOID context, DWORD flags)
{
    static constexpr const char* kCall = "IDirectInput8W::EnumDevices";
    if (callback == nullptr) return DIERR_INVALIDPARAM;
    if (deviceClass != DI8DEVCLASS_GAMECTRL)
        return NotImplemented("input", kCall, "a device class other than game controllers is not implemented");
    if ((flags & DIEDFL_FORCEFEEDBACK) != 0)
        return NotImplemented("input", kCall, "DIEDFL_FORCEFEEDBACK is not implemented");
    // Only attached devices are known here, so every other flag makes no difference.

    // The callback may create devices (or anything else), so the list is taken first.
    std::vector<DIDEVICEINSTANCEW> devices;
    // When EnsureJoysticks fails, the list stays empty and enumeration still returns DI_OK without
    // calling the callback.
    if (EnsureJoysticks()) {
        UpdateJoysticks();
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) devices.push_back(DescribeDevice(index));
    }
    for (const DIDEVICEINSTANCEW& device : devices) {
        // Any return other than DIENUM_STOP continues, and the result is DI_OK whether or not the
        // callback stopped early.
        if (callback(&device, context) == DIENUM_STOP) break;
    }
    return DI_OK;
}

HRESULT DirectInput::CreateDevice(REFGUID instance, IDirectInputDevice8W** device, IUnknown* outer)
{
    // *device is cleared before the other checks, so every later failure leaves it null.
    if (device == nullptr) return DIERR_INVALIDPARAM;
    *device = nullptr;
    if (outer != nullptr) return DIERR_NOAGGREGATION;
    SDL_JoystickID instanceId = -1;
    // A GUID not made by InstanceGuid and a failed joystick setup are both reported as an
    // unregistered device.
    if (!InstanceIdFromGuid(instance, &instanceId) || !EnsureJoysticks()) return DIERR_DEVICENOTREG;
    UpdateJoysticks();
    const int index = DeviceIndexOf(instanceId);
    if (index < 0) return DIERR_DEVICENOTREG;
    // Each call opens its own SDL reference, which the new JoystickDevice takes over and closes in
    // its destructor, so two devices for one joystick are released independently.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) return DIERR_DEVICENOTREG;
    *device = new JoystickDevice(joystick);
    return DI_OK;
}

HRESULT DirectInput::GetDeviceStatus(REFGUID) { return NotImplemented("input", "IDirectInput8W::GetDeviceStatus"); }
HRESULT DirectInput::RunControlPanel(HWND, DWORD) { return NotImplemented("input", "IDirectInput8W::RunControlPanel"); }
HRESULT DirectInput::Initialize(HINSTANCE, DWORD) { return NotImplemented("input", "IDirectInput8W::Initialize"); }
HRESULT DirectInput::FindDevice(REFGUID, LPCWSTR, GUID*)
{
    return NotImplemented("input", "IDirectInput8W::FindDevice");
}
HRESULT DirectInput::EnumDevicesBySemantics(LPCWSTR, DIACTIONFORMATW*, LPDIENUMDEVICESBYSEMANTICSCBW, LPVOID, DWORD)
{
    return NotImplemented("input", "IDirectInput8W::EnumDevicesBySemantics");
}
HRESULT DirectInput::ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK, DICONFIGUREDEVICESPARAMSW*, DWORD, LPVOID)
{
    return NotImplemented("input", "IDirectInput8W::ConfigureDevices");
}

}  // namespace platform::input

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID iid, LPVOID* out, IUnknown* outer)
{
    if (out == nullptr) return DIERR_INVALIDPARAM;
    *out = nullptr;
    // The version must equal DIRECTINPUT_VERSION exactly: a lower value is refused as old and a
    // higher one as beta.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    if (outer != nullptr) return DIERR_NOAGGREGATION;
    if (iid != __uuidof(IDirectInput8W) && iid != __uuidof(IUnknown)) return DIERR_NOINTERFACE;
    *out = static_cast<IDirectInput8W*>(new platform::input::DirectInput());
    return DI_OK;
}
