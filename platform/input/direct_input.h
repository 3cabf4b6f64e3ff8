// The DirectInput object: enumerates SDL's joysticks as game controllers and opens them.
#pragma once

#include "win32/unknown_object.h"

#include <dinput.h>

#include <SDL2/SDL.h>

namespace platform::input {

class DirectInput final : public UnknownObject<IDirectInput8W> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override;

    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8W** device, IUnknown* outer) override;
    HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, LPVOID context, DWORD flags) override;
    HRESULT GetDeviceStatus(REFGUID instance) override;
    HRESULT RunControlPanel(HWND owner, DWORD flags) override;
    HRESULT Initialize(HINSTANCE instance, DWORD version) override;
    HRESULT FindDevice(REFGUID deviceClass, LPCWSTR name, GUID* instance) override;
    HRESULT EnumDevicesBySemantics(LPCWSTR userName, DIACTIONFORMATW* format, LPDIENUMDEVICESBYSEMANTICSCBW callback,
                                   LPVOID context, DWORD flags) override;
    HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback, DICONFIGUREDEVICESPARAMSW* parameters, DWORD flags,
                             LPVOID context) override;

private:
    ~DirectInput() override = default;

};

// The instance GUID under which enumeration reports the SDL joystick with this instance id, and
// back; false when the GUID is not one of ours.
GUID InstanceGuid(SDL_JoystickID instanceId);
bool InstanceIdFromGuid(REFGUID guid, SDL_JoystickID* instanceId);

}  // namespace platform::input
