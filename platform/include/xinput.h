// XInput 1.4 stand-in: the state and vibration of up to four gamepads by user index. The functions
// live in the library "xinput1_4.dll", whose import library binds them by ordinal; here that
// library is our own layer in platform/input/, built on SDL2's game controllers.
#pragma once

#include <windows.h>

#define XUSER_MAX_COUNT 4
#define XUSER_INDEX_ANY 0x000000FF

// Bits of XINPUT_GAMEPAD::wButtons.
#define XINPUT_GAMEPAD_DPAD_UP 0x0001
#define XINPUT_GAMEPAD_DPAD_DOWN 0x0002
#define XINPUT_GAMEPAD_DPAD_LEFT 0x0004
#define XINPUT_GAMEPAD_DPAD_RIGHT 0x0008
#define XINPUT_GAMEPAD_START 0x0010
#define XINPUT_GAMEPAD_BACK 0x0020
#define XINPUT_GAMEPAD_LEFT_THUMB 0x0040
#define XINPUT_GAMEPAD_RIGHT_THUMB 0x0080
#define XINPUT_GAMEPAD_LEFT_SHOULDER 0x0100
#define XINPUT_GAMEPAD_RIGHT_SHOULDER 0x0200
#define XINPUT_GAMEPAD_A 0x1000
#define XINPUT_GAMEPAD_B 0x2000
#define XINPUT_GAMEPAD_X 0x4000
#define XINPUT_GAMEPAD_Y 0x8000

// The dead zones XInput recommends; XInput itself reports raw values.
#define XINPUT_GAMEPAD_LEFT_THUMB_DEADZONE 7849
#define XINPUT_GAMEPAD_RIGHT_THUMB_DEADZONE 8689
#define XINPUT_GAMEPAD_TRIGGER_THRESHOLD 30

// Thumbsticks: -32768 to 32767, x to the right and y up. Triggers: 0 to 255.
typedef struct _XINPUT_GAMEPAD {
    WORD wButtons;
    BYTE bLeftTrigger;
    BYTE bRightTrigger;
    SHORT sThumbLX;
    SHORT sThumbLY;
    SHORT sThumbRX;
    SHORT sThumbRY;
} XINPUT_GAMEPAD, *PXINPUT_GAMEPAD;

typedef struct _XINPUT_STATE {
    DWORD dwPacketNumber;  // changes whenever the gamepad's state does
    XINPUT_GAMEPAD Gamepad;
} XINPUT_STATE, *PXINPUT_STATE;

// Left motor: low frequency; right motor: high frequency. 0 to 65535 each.
typedef struct _XINPUT_VIBRATION {
    WORD wLeftMotorSpeed;
    WORD wRightMotorSpeed;
} XINPUT_VIBRATION, *PXINPUT_VIBRATION;

// The ordinals under which "xinput1_4.dll" exports its functions.
#define XINPUT_ORDINAL_GET_STATE 2
#define XINPUT_ORDINAL_SET_STATE 3

typedef DWORD (*XInputGetStateProc)(DWORD userIndex, XINPUT_STATE* state);
typedef DWORD (*XInputSetStateProc)(DWORD userIndex, XINPUT_VIBRATION* vibration);

namespace xinput_import {

// Resolves one export of "xinput1_4.dll" by ordinal on first use, as the import library's thunk
// does at load time; the library stays loaded for the life of the process. Null, with the Win32
// error in *error, when the library or the export is missing.
template <class Proc>
Proc Resolve(WORD ordinal, DWORD* error)
{
    HMODULE module = LoadLibraryW(L"xinput1_4.dll");
    if (module == nullptr) {
        *error = GetLastError();
        return nullptr;
    }
    // Function pointers are converted through void (*)(), the type that stands for any function.
    Proc proc = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    if (proc == nullptr) *error = GetLastError();
    return proc;
}

}  // namespace xinput_import

// ERROR_SUCCESS with the state of the gamepad at userIndex (0 to 3); ERROR_DEVICE_NOT_CONNECTED
// when none is there; ERROR_BAD_ARGUMENTS for another index or a null state.
inline DWORD XInputGetState(DWORD userIndex, XINPUT_STATE* state)
{
    static DWORD error = ERROR_SUCCESS;
    static const XInputGetStateProc proc = xinput_import::Resolve<XInputGetStateProc>(XINPUT_ORDINAL_GET_STATE, &error);
    if (proc == nullptr) return error != ERROR_SUCCESS ? error : ERROR_PROC_NOT_FOUND;
    return proc(userIndex, state);
}

// Sets both motors of the gamepad at userIndex; they keep turning until the next call.
inline DWORD XInputSetState(DWORD userIndex, XINPUT_VIBRATION* vibration)
{
    static DWORD error = ERROR_SUCCESS;
    static const XInputSetStateProc proc = xinput_import::Resolve<XInputSetStateProc>(XINPUT_ORDINAL_SET_STATE, &error);
    if (proc == nullptr) return error != ERROR_SUCCESS ? error : ERROR_PROC_NOT_FOUND;
    return proc(userIndex, vibration);
}
