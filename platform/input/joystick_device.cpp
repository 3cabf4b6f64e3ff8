/*
 * Implements one DirectInput game controller over an opened SDL joystick. Callers set the format,
 * where only the c_dfDIJoystick2 object itself is accepted, and the cooperative level; both are
 * refused while the device is acquired. Then they call Acquire. Poll and GetDeviceState refresh
 * SDL through UpdateJoysticks, and StillAcquired checks that the joystick is still attached and
 * that a foreground level's window still has the focus. GetDeviceState fills a DIJOYSTATE2 through
 * ReadJoystickState, using the per-axis range and dead zone that SetProperty stores in axes_.
 */
#include "input/joystick_device.h"

#include "input/sdl_joysticks.h"
#include "unimplemented.h"

#include <iterator>

namespace platform::input {
namespace {

// The number n of a predefined property MAKEDIPROP(n); 0 for any other GUID.
size_t PropertyNumber(REFGUID property)
{
    // Matches by address, not by GUID contents, so only a reference to the table's own entry n is
    // recognised and an equal GUID stored elsewhere yields 0; entry 0 is never matched.
    const GUID* table = dinput_properties::kTable;
    const size_t count = std::size(dinput_properties::kTable);
    for (size_t n = 1; n < count; ++n) {
        if (&property == &table[n]) return n;
    }
    return 0;
}

// True when exactly one of the two bits is present: DISCL_EXCLUSIVE alone passes, while both
// exclusive and nonexclusive, or neither, fails.
bool Exactly(DWORD flags, DWORD a, DWORD b) { return ((flags & a) != 0) != ((flags & b) != 0); }

}  // namespace

JoystickDevice::JoystickDevice(SDL_Joystick* joystick) : joystick_(joystick) {}

JoystickDevice::~JoystickDevice()
{
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
}

HRESULT JoystickDevice::QueryInterface(REFIID iid, void** object)
{
    return Query(iid, object, {__uuidof(IUnknown), __uuidof(IDirectInputDevice8W)});
}

HRESULT JoystickDevice::SetDataFormat(LPCDIDATAFORMAT format)
{
    if (format == nullptr) return DIERR_INVALIDPARAM;
    if (acquired_) return DIERR_ACQUIRED;
    // The format is recognised by address, so a copy of c_dfDIJoystick2 counts as another format.
    if (format != &c_dfDIJoystick2) {
        return NotImplemented("input", "IDirectInputDevice8W::SetDataFormat",
                              "a data format other than c_dfDIJoystick2 is not implemented");
    }
    formatSet_ = true;
    return DI_OK;
}

HRESULT JoystickDevice::SetCooperativeLevel(HWND window, DWORD flags)
{
    if (acquired_) return DIERR_ACQUIRED;
    // Each pair must be chosen one way: DISCL_EXCLUSIVE | DISCL_BACKGROUND passes, but
    // DISCL_EXCLUSIVE alone fails because it makes no foreground or background choice.
    if (!Exactly(flags, DISCL_EXCLUSIVE, DISCL_NONEXCLUSIVE) || !Exactly(flags, DISCL_FOREGROUND, DISCL_BACKGROUND)) {
        return DIERR_INVALIDPARAM;
    }
    // Foreground and exclusive access are both tied to a window.
    const bool needsWindow = (flags & (DISCL_FOREGROUND | DISCL_EXCLUSIVE)) != 0;
    if (needsWindow && !IsLiveWindow(window)) return E_HANDLE;
    // The window is stored even for a background nonexclusive level; window_ is consulted only
    // while DISCL_FOREGROUND is set.
    window_ = window;
    cooperativeFlags_ = flags;
    return DI_OK;
}

HRESULT JoystickDevice::TargetAxes(const DIPROPHEADER& header, bool (&targets)[kJoystickAxes]) const
{
    // Every entry is cleared first, so after any failure no axis is selected.
    for (bool& target : targets) target = false;
    const int axisCount = SDL_JoystickNumAxes(joystick_);
    if (header.dwHow == DIPH_DEVICE) {
        if (header.dwObj != 0) return DIERR_INVALIDPARAM;
        // Device-wide selects only the axes the joystick has: a joystick with three axes gets
        // entries 0 to 2.
        for (int axis = 0; axis < kJoystickAxes && axis < axisCount; ++axis) targets[axis] = true;
        return DI_OK;
    }
    if (header.dwHow == DIPH_BYOFFSET) {
        // Axes sit at offsets 0 to 28, four bytes apart (X, Y, Z, Rx, Ry, Rz, two sliders).
        if (header.dwObj % 4 != 0 || header.dwObj / 4 >= static_cast<DWORD>(kJoystickAxes)) {
            return DIERR_OBJECTNOTFOUND;
        }
        // Offset 8 selects axis 2 (Z), offset 6 fails the multiple-of-four test above, and an axis
        // beyond those the joystick reports fails below.
        const int axis = static_cast<int>(header.dwObj / 4);
        if (axis >= axisCount) return DIERR_OBJECTNOTFOUND;
        targets[axis] = true;
        return DI_OK;
    }
    if (header.dwHow == DIPH_BYID || header.dwHow == DIPH_BYUSAGE) {
        return NotImplemented("input", "IDirectInputDevice8W::SetProperty",
                              "naming an object by id or usage is not implemented");
    }
    return DIERR_INVALIDPARAM;
}

HRESULT JoystickDevice::SetProperty(REFGUID property, LPCDIPROPHEADER header)
{
    static constexpr const char* kCall = "IDirectInputDevice8W::SetProperty";
    // The header size must match exactly; dwSize is then checked per property before the header is
    // read as the larger structure.
    if (header == nullptr || header->dwHeaderSize != sizeof(DIPROPHEADER)) return DIERR_INVALIDPARAM;
    const size_t number = PropertyNumber(property);

    if (number == 2) {  // DIPROP_AXISMODE
        if (header->dwSize != sizeof(DIPROPDWORD)) return DIERR_INVALIDPARAM;
        if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) return DIERR_INVALIDPARAM;
        if (acquired_) return DIERR_ACQUIRED;
        const DWORD mode = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (mode == DIPROPAXISMODE_ABS) return DI_OK;
        if (mode == DIPROPAXISMODE_REL) return NotImplemented("input", kCall, "relative axis mode is not implemented");
        return DIERR_INVALIDPARAM;
    }

    if (number == 4 || number == 5) {  // DIPROP_RANGE, DIPROP_DEADZONE
        const bool range = number == 4;
        if (header->dwSize != (range ? sizeof(DIPROPRANGE) : sizeof(DIPROPDWORD))) return DIERR_INVALIDPARAM;
        bool targets[kJoystickAxes];
        // The axes are resolved before the value is validated, and nothing is stored unless both
        // succeed, so a failed call leaves every axis as it was.
        if (const HRESULT found = TargetAxes(*header, targets); FAILED(found)) return found;
        if (range) {
            const auto* value = reinterpret_cast<const DIPROPRANGE*>(header);
            // An empty or inverted range, such as lMin 100 with lMax 100, is refused.
            if (value->lMin >= value->lMax) return DIERR_INVALIDPARAM;
            // Unlike axis mode, range and dead zone are accepted while acquired; GetDeviceState
            // reads axes_ on every call, so the next read uses the new values.
            for (int axis = 0; axis < kJoystickAxes; ++axis) {
                if (!targets[axis]) continue;
                axes_[axis].min = value->lMin;
                axes_[axis].max = value->lMax;
            }
        } else {
            const DWORD deadZone = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
            // DirectInput expresses the dead zone in hundredths of a percent of the range, so
            // 10000 is the whole range and 2500 is a quarter.
            if (deadZone > 10000) return DIERR_INVALIDPARAM;
            for (int axis = 0; axis < kJoystickAxes; ++axis) {
                if (targets[axis]) axes_[axis].deadZone = deadZone;
            }
        }
        return DI_OK;
    }

    return NotImplemented("input", kCall, "this property is not implemented");
}

bool JoystickDevice::StillAcquired()
{
    if (!acquired_) return false;
    const bool foreground = (cooperativeFlags_ & DISCL_FOREGROUND) != 0;
    // A detached joystick or lost focus becomes a single loss: lossPending_ is set only here, and
    // later calls return at the first test.
    if (!SDL_JoystickGetAttached(joystick_) || (foreground && !IsForegroundWindow(window_))) {
        acquired_ = false;
        lossPending_ = true;
    }
    return acquired_;
}

HRESULT JoystickDevice::Acquire()
{
    // Acquire needs a format but not a cooperative level; the default background nonexclusive
    // level needs no window.
    if (!formatSet_) return DIERR_INVALIDPARAM;
    // SDL is refreshed first so that a joystick removed since the last read is seen as unplugged.
    UpdateJoysticks();
    if (!SDL_JoystickGetAttached(joystick_)) return DIERR_UNPLUGGED;
    if ((cooperativeFlags_ & DISCL_FOREGROUND) != 0 && !IsForegroundWindow(window_)) return DIERR_OTHERAPPHASPRIO;
    // An acquired device that is still valid gives DI_NOEFFECT; otherwise acquiring drops any
    // unreported loss, so DIERR_INPUTLOST is not reported for it.
    if (StillAcquired()) return DI_NOEFFECT;
    acquired_ = true;
    lossPending_ = false;
    return DI_OK;
}

HRESULT JoystickDevice::Unacquire()
{
    // A voluntary release also drops an unreported loss, so the next read gives DIERR_NOTACQUIRED
    // rather than DIERR_INPUTLOST.
    lossPending_ = false;
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    return DI_OK;
}

HRESULT JoystickDevice::Poll()
{
    UpdateJoysticks();
    // Poll does not report a loss found here as lost input; the loss stays pending for the next
    // GetDeviceState.
    if (!StillAcquired()) return DIERR_NOTACQUIRED;
    return DI_OK;
}

HRESULT JoystickDevice::GetDeviceState(DWORD size, LPVOID data)
{
    if (data == nullptr) return DIERR_INVALIDPARAM;
    UpdateJoysticks();
    // Acquisition is checked before the size, so an unacquired device reports that even when the
    // size is wrong.
    if (!StillAcquired()) {
        if (lossPending_) {
            lossPending_ = false;
            return DIERR_INPUTLOST;
        }
        return DIERR_NOTACQUIRED;
    }
    // The size must be exactly that of DIJOYSTATE2, the one format that SetDataFormat accepts.
    if (size != sizeof(DIJOYSTATE2)) return DIERR_INVALIDPARAM;
    ReadJoystickState(joystick_, axes_, static_cast<DIJOYSTATE2*>(data));
    return DI_OK;
}

// --- Calls this layer does not provide ------------------------------------------------------------

HRESULT JoystickDevice::GetCapabilities(DIDEVCAPS*)
{
    // Each method from here to the end only reports through NotImplemented and changes no state of
    // the device.
    return NotImplemented("input", "IDirectInputDevice8W::GetCapabilities");
}
HRESULT JoystickDevice::EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW, LPVOID, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::EnumObjects");
}
HRESULT JoystickDevice::GetProperty(REFGUID, LPDIPROPHEADER)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetProperty");
}
HRESULT JoystickDevice::GetDeviceData(DWORD, DIDEVICEOBJECTDATA*, LPDWORD, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetDeviceData");
}
HRESULT JoystickDevice::SetEventNotification(HANDLE)
{
    return NotImplemented("input", "IDirectInputDevice8W::SetEventNotification");
}
HRESULT JoystickDevice::GetObjectInfo(DIDEVICEOBJECTINSTANCEW*, DWORD, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetObjectInfo");
}
HRESULT JoystickDevice::GetDeviceInfo(LPDIDEVICEINSTANCEW)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetDeviceInfo");
}
HRESULT JoystickDevice::RunControlPanel(HWND, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::RunControlPanel");
}
HRESULT JoystickDevice::Initialize(HINSTANCE, DWORD, REFGUID)
{
    return NotImplemented("input", "IDirectInputDevice8W::Initialize");
}
HRESULT JoystickDevice::CreateEffect(REFGUID, const DIEFFECT*, IDirectInputEffect**, IUnknown*)
{
    return NotImplemented("input", "IDirectInputDevice8W::CreateEffect");
}
HRESULT JoystickDevice::EnumEffects(LPDIENUMEFFECTSCALLBACKW, LPVOID, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::EnumEffects");
}
HRESULT JoystickDevice::GetEffectInfo(DIEFFECTINFOW*, REFGUID)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetEffectInfo");
}
HRESULT JoystickDevice::GetForceFeedbackState(LPDWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetForceFeedbackState");
}
HRESULT JoystickDevice::SendForceFeedbackCommand(DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::SendForceFeedbackCommand");
}
HRESULT JoystickDevice::EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK, LPVOID, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::EnumCreatedEffectObjects");
}
HRESULT JoystickDevice::Escape(DIEFFESCAPE*) { return NotImplemented("input", "IDirectInputDevice8W::Escape"); }
HRESULT JoystickDevice::SendDeviceData(DWORD, const DIDEVICEOBJECTDATA*, LPDWORD, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::SendDeviceData");
}
HRESULT JoystickDevice::EnumEffectsInFile(LPCWSTR, LPDIENUMEFFECTSINFILECALLBACK, LPVOID, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::EnumEffectsInFile");
}
HRESULT JoystickDevice::WriteEffectToFile(LPCWSTR, DWORD, DIFILEEFFECT*, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::WriteEffectToFile");
}
HRESULT JoystickDevice::BuildActionMap(DIACTIONFORMATW*, LPCWSTR, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::BuildActionMap");
}
HRESULT JoystickDevice::SetActionMap(DIACTIONFORMATW*, LPCWSTR, DWORD)
{
    return NotImplemented("input", "IDirectInputDevice8W::SetActionMap");
}
HRESULT JoystickDevice::GetImageInfo(DIDEVICEIMAGEINFOHEADERW*)
{
    return NotImplemented("input", "IDirectInputDevice8W::GetImageInfo");
}

}  // namespace platform::input
