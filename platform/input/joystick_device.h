// One DirectInput game controller: an SDL joystick read as DIJOYSTATE2 records. Acquisition
// follows DirectInput's rules: a foreground cooperative level acquires only while its window has
// the focus, and losing the focus or the device unacquires it; the next read then reports
// DIERR_INPUTLOST once, and DIERR_NOTACQUIRED after that.
#pragma once

#include "input/joystick_state.h"

#include "win32/unknown_object.h"

#include <dinput.h>

#include <SDL2/SDL.h>

namespace platform::input {

class JoystickDevice final : public UnknownObject<IDirectInputDevice8W> {
public:
    // Takes over one opened reference to joystick.
    explicit JoystickDevice(SDL_Joystick* joystick);

    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, LPVOID context, DWORD flags) override;
    HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) override;
    HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, LPVOID data) override;
    HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, LPDWORD count, DWORD flags) override;
    HRESULT SetDataFormat(LPCDIDATAFORMAT format) override;
    HRESULT SetEventNotification(HANDLE event) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCEW* info, DWORD object, DWORD how) override;
    HRESULT GetDeviceInfo(LPDIDEVICEINSTANCEW info) override;
    HRESULT RunControlPanel(HWND owner, DWORD flags) override;
    HRESULT Initialize(HINSTANCE instance, DWORD version, REFGUID guid) override;
    HRESULT CreateEffect(REFGUID effect, const DIEFFECT* parameters, IDirectInputEffect** created,
                         IUnknown* outer) override;
    HRESULT EnumEffects(LPDIENUMEFFECTSCALLBACKW callback, LPVOID context, DWORD type) override;
    HRESULT GetEffectInfo(DIEFFECTINFOW* info, REFGUID effect) override;
    HRESULT GetForceFeedbackState(LPDWORD state) override;
    HRESULT SendForceFeedbackCommand(DWORD command) override;
    HRESULT EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK callback, LPVOID context,
                                     DWORD flags) override;
    HRESULT Escape(DIEFFESCAPE* escape) override;
    HRESULT Poll() override;
    HRESULT SendDeviceData(DWORD objectDataSize, const DIDEVICEOBJECTDATA* data, LPDWORD count,
                           DWORD flags) override;
    HRESULT EnumEffectsInFile(LPCWSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, LPVOID context,
                              DWORD flags) override;
    HRESULT WriteEffectToFile(LPCWSTR fileName, DWORD count, DIFILEEFFECT* effects, DWORD flags) override;
    HRESULT BuildActionMap(DIACTIONFORMATW* format, LPCWSTR userName, DWORD flags) override;
    HRESULT SetActionMap(DIACTIONFORMATW* format, LPCWSTR userName, DWORD flags) override;
    HRESULT GetImageInfo(DIDEVICEIMAGEINFOHEADERW* info) override;

private:
    ~JoystickDevice() override;

    // Unacquires when the device or the foreground window went away; false when not acquired.
    bool StillAcquired();
    // The axes a DIPH_DEVICE or DIPH_BYOFFSET header names; false when it names none of them.
    HRESULT TargetAxes(const DIPROPHEADER& header, bool (&targets)[kJoystickAxes]) const;

    SDL_Joystick* joystick_ = nullptr;
    bool formatSet_ = false;
    HWND window_ = 0;
    DWORD cooperativeFlags_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool acquired_ = false;
    bool lossPending_ = false;  // lost while acquired, not yet reported
    AxisSettings axes_[kJoystickAxes];
};

}  // namespace platform::input
