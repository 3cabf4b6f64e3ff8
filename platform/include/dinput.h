// DirectInput 8 stand-in: game controllers enumerated, opened and read as DIJOYSTATE2 records.
// Our layer in platform/input/ reads SDL2 joysticks (every joystick is a game controller here, as
// every HID game controller is on Windows, gamepads included). Keyboard and mouse devices, effects,
// buffered data and action maps are not provided: those calls fail with E_NOTIMPL and a line on
// stderr naming them.
#pragma once

#include <windows.h>

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif

// --- Results -----------------------------------------------------------------------------------
#define DI_OK S_OK
#define DI_NOTATTACHED S_FALSE
#define DI_BUFFEROVERFLOW S_FALSE
#define DI_PROPNOEFFECT S_FALSE
#define DI_NOEFFECT S_FALSE
#define DIERR_OLDDIRECTINPUTVERSION static_cast<HRESULT>(0x8007047E)
#define DIERR_BETADIRECTINPUTVERSION static_cast<HRESULT>(0x80070481)
#define DIERR_BADDRIVERVER static_cast<HRESULT>(0x80070077)
#define DIERR_DEVICENOTREG static_cast<HRESULT>(0x80040154)
#define DIERR_NOTFOUND static_cast<HRESULT>(0x80070002)
#define DIERR_OBJECTNOTFOUND static_cast<HRESULT>(0x80070002)
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOINTERFACE E_NOINTERFACE
#define DIERR_GENERIC E_FAIL
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_UNSUPPORTED E_NOTIMPL
#define DIERR_NOTINITIALIZED static_cast<HRESULT>(0x80070015)
#define DIERR_ALREADYINITIALIZED static_cast<HRESULT>(0x800704DF)
#define DIERR_NOAGGREGATION static_cast<HRESULT>(0x80040110)
#define DIERR_OTHERAPPHASPRIO E_ACCESSDENIED
#define DIERR_INPUTLOST static_cast<HRESULT>(0x8007001E)
#define DIERR_ACQUIRED static_cast<HRESULT>(0x800700AA)
#define DIERR_NOTACQUIRED static_cast<HRESULT>(0x8007000C)
#define DIERR_HANDLEEXISTS E_ACCESSDENIED
#define DIERR_UNPLUGGED static_cast<HRESULT>(0x80040209)

// --- Enumeration -------------------------------------------------------------------------------
#define DI8DEVCLASS_ALL 0
#define DI8DEVCLASS_DEVICE 1
#define DI8DEVCLASS_POINTER 2
#define DI8DEVCLASS_KEYBOARD 3
#define DI8DEVCLASS_GAMECTRL 4

#define DIEDFL_ALLDEVICES 0x00000000
#define DIEDFL_ATTACHEDONLY 0x00000001
#define DIEDFL_FORCEFEEDBACK 0x00000100
#define DIEDFL_INCLUDEALIASES 0x00010000
#define DIEDFL_INCLUDEPHANTOMS 0x00020000
#define DIEDFL_INCLUDEHIDDEN 0x00040000

#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1

// Device types: the low byte is the type, the next byte its subtype.
#define DI8DEVTYPE_JOYSTICK 0x14
#define DI8DEVTYPE_GAMEPAD 0x15
#define DI8DEVTYPEJOYSTICK_STANDARD 2
#define DI8DEVTYPEGAMEPAD_STANDARD 2
#define DIDEVTYPE_HID 0x00010000
#define GET_DIDEVICE_TYPE(dwDevType) (LOBYTE(dwDevType))
#define GET_DIDEVICE_SUBTYPE(dwDevType) (HIBYTE(dwDevType))

typedef struct DIDEVICEINSTANCEW {
    DWORD dwSize;
    GUID guidInstance;  // this device, for CreateDevice
    GUID guidProduct;
    DWORD dwDevType;
    WCHAR tszInstanceName[MAX_PATH];
    WCHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
} DIDEVICEINSTANCEW, *LPDIDEVICEINSTANCEW;
typedef const DIDEVICEINSTANCEW* LPCDIDEVICEINSTANCEW;

typedef BOOL (*LPDIENUMDEVICESCALLBACKW)(LPCDIDEVICEINSTANCEW instance, LPVOID context);

// --- Data formats and the joystick state --------------------------------------------------------
typedef struct _DIOBJECTDATAFORMAT {
    const GUID* pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
} DIOBJECTDATAFORMAT, *LPDIOBJECTDATAFORMAT;
typedef const DIOBJECTDATAFORMAT* LPCDIOBJECTDATAFORMAT;

typedef struct _DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;  // bytes of the record GetDeviceState fills
    DWORD dwNumObjs;
    LPDIOBJECTDATAFORMAT rgodf;
} DIDATAFORMAT, *LPDIDATAFORMAT;
typedef const DIDATAFORMAT* LPCDIDATAFORMAT;

#define DIDF_ABSAXIS 0x00000001
#define DIDF_RELAXIS 0x00000002

// The predefined format of DIJOYSTATE2 records; SetDataFormat accepts this one object.
extern const DIDATAFORMAT c_dfDIJoystick2;

// Axes in the device's range (0 to 65535 unless SetProperty changed it); hats in hundredths of a
// degree clockwise from up, 0xFFFFFFFF when centred or absent; buttons down when bit 7 is set.
typedef struct DIJOYSTATE2 {
    LONG lX;
    LONG lY;
    LONG lZ;
    LONG lRx;
    LONG lRy;
    LONG lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4];
    BYTE rgbButtons[128];
    LONG lVX;
    LONG lVY;
    LONG lVZ;
    LONG lVRx;
    LONG lVRy;
    LONG lVRz;
    LONG rglVSlider[2];
    LONG lAX;
    LONG lAY;
    LONG lAZ;
    LONG lARx;
    LONG lARy;
    LONG lARz;
    LONG rglASlider[2];
    LONG lFX;
    LONG lFY;
    LONG lFZ;
    LONG lFRx;
    LONG lFRy;
    LONG lFRz;
    LONG rglFSlider[2];
} DIJOYSTATE2, *LPDIJOYSTATE2;
static_assert(sizeof(DIJOYSTATE2) == 272, "DIJOYSTATE2 is 272 bytes");

// Byte offsets into the joystick state, as SetProperty's DIPH_BYOFFSET names an object.
#define DIJOFS_X 0
#define DIJOFS_Y 4
#define DIJOFS_Z 8
#define DIJOFS_RX 12
#define DIJOFS_RY 16
#define DIJOFS_RZ 20
#define DIJOFS_SLIDER(n) (24 + (n) * 4)
#define DIJOFS_POV(n) (32 + (n) * 4)
#define DIJOFS_BUTTON(n) (48 + (n))

// --- Cooperative levels ------------------------------------------------------------------------
#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008
#define DISCL_NOWINKEY 0x00000010

// --- Properties --------------------------------------------------------------------------------
typedef struct DIPROPHEADER {
    DWORD dwSize;        // of the whole property structure
    DWORD dwHeaderSize;  // sizeof(DIPROPHEADER)
    DWORD dwObj;         // 0 for the device, else an offset (DIPH_BYOFFSET)
    DWORD dwHow;
} DIPROPHEADER, *LPDIPROPHEADER;
typedef const DIPROPHEADER* LPCDIPROPHEADER;

#define DIPH_DEVICE 0
#define DIPH_BYOFFSET 1
#define DIPH_BYID 2
#define DIPH_BYUSAGE 3

typedef struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
} DIPROPDWORD, *LPDIPROPDWORD;
typedef const DIPROPDWORD* LPCDIPROPDWORD;

typedef struct DIPROPRANGE {
    DIPROPHEADER diph;
    LONG lMin;
    LONG lMax;
} DIPROPRANGE, *LPDIPROPRANGE;
typedef const DIPROPRANGE* LPCDIPROPRANGE;

#define DIPROPAXISMODE_ABS 0
#define DIPROPAXISMODE_REL 1
#define DIPROPRANGE_NOMIN static_cast<LONG>(0x80000000)
#define DIPROPRANGE_NOMAX static_cast<LONG>(0x7FFFFFFF)

// The predefined properties are numbers, not GUIDs of their own: MAKEDIPROP(n) names entry n of a
// table that the layer recognises by address.
namespace dinput_properties {
inline const GUID kTable[32] = {};
}  // namespace dinput_properties
#define MAKEDIPROP(prop) (dinput_properties::kTable[(prop)])
#define DIPROP_BUFFERSIZE MAKEDIPROP(1)
#define DIPROP_AXISMODE MAKEDIPROP(2)
#define DIPROP_GRANULARITY MAKEDIPROP(3)
#define DIPROP_RANGE MAKEDIPROP(4)
#define DIPROP_DEADZONE MAKEDIPROP(5)  // 0 to 10000: the part of the range around the centre that reads as centred
#define DIPROP_SATURATION MAKEDIPROP(6)
#define DIPROP_FFGAIN MAKEDIPROP(7)
#define DIPROP_FFLOAD MAKEDIPROP(8)
#define DIPROP_AUTOCENTER MAKEDIPROP(9)
#define DIPROP_CALIBRATIONMODE MAKEDIPROP(10)

// --- Interfaces --------------------------------------------------------------------------------
// Types of the calls this layer does not provide; they appear only in those calls' signatures.
struct DIDEVCAPS;
struct DIDEVICEOBJECTDATA;
struct DIDEVICEOBJECTINSTANCEW;
struct DIEFFECT;
struct DIEFFECTINFOW;
struct DIEFFESCAPE;
struct DIFILEEFFECT;
struct DIACTIONFORMATW;
struct DIDEVICEIMAGEINFOHEADERW;
struct DICONFIGUREDEVICESPARAMSW;
struct IDirectInputEffect;
struct IDirectInputDevice8W;
typedef BOOL (*LPDIENUMDEVICEOBJECTSCALLBACKW)(const DIDEVICEOBJECTINSTANCEW*, LPVOID);
typedef BOOL (*LPDIENUMEFFECTSCALLBACKW)(const DIEFFECTINFOW*, LPVOID);
typedef BOOL (*LPDIENUMCREATEDEFFECTOBJECTSCALLBACK)(IDirectInputEffect*, LPVOID);
typedef BOOL (*LPDIENUMEFFECTSINFILECALLBACK)(const DIFILEEFFECT*, LPVOID);
typedef BOOL (*LPDIENUMDEVICESBYSEMANTICSCBW)(LPCDIDEVICEINSTANCEW, IDirectInputDevice8W*, DWORD, DWORD, LPVOID);
typedef BOOL (*LPDICONFIGUREDEVICESCALLBACK)(IUnknown*, LPVOID);

// One opened device. The methods are in the order of the Windows interface.
struct IDirectInputDevice8W : public IUnknown {
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT EnumObjects(LPDIENUMDEVICEOBJECTSCALLBACKW callback, LPVOID context, DWORD flags) = 0;
    virtual HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
    virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, LPVOID data) = 0;
    virtual HRESULT GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data, LPDWORD count, DWORD flags) = 0;
    virtual HRESULT SetDataFormat(LPCDIDATAFORMAT format) = 0;
    virtual HRESULT SetEventNotification(HANDLE event) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCEW* info, DWORD object, DWORD how) = 0;
    virtual HRESULT GetDeviceInfo(LPDIDEVICEINSTANCEW info) = 0;
    virtual HRESULT RunControlPanel(HWND owner, DWORD flags) = 0;
    virtual HRESULT Initialize(HINSTANCE instance, DWORD version, REFGUID guid) = 0;
    virtual HRESULT CreateEffect(REFGUID effect, const DIEFFECT* parameters, IDirectInputEffect** created,
                                 IUnknown* outer) = 0;
    virtual HRESULT EnumEffects(LPDIENUMEFFECTSCALLBACKW callback, LPVOID context, DWORD type) = 0;
    virtual HRESULT GetEffectInfo(DIEFFECTINFOW* info, REFGUID effect) = 0;
    virtual HRESULT GetForceFeedbackState(LPDWORD state) = 0;
    virtual HRESULT SendForceFeedbackCommand(DWORD command) = 0;
    virtual HRESULT EnumCreatedEffectObjects(LPDIENUMCREATEDEFFECTOBJECTSCALLBACK callback, LPVOID context,
                                             DWORD flags) = 0;
    virtual HRESULT Escape(DIEFFESCAPE* escape) = 0;
    virtual HRESULT Poll() = 0;
    virtual HRESULT SendDeviceData(DWORD objectDataSize, const DIDEVICEOBJECTDATA* data, LPDWORD count,
                                   DWORD flags) = 0;
    virtual HRESULT EnumEffectsInFile(LPCWSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, LPVOID context,
                                      DWORD flags) = 0;
    virtual HRESULT WriteEffectToFile(LPCWSTR fileName, DWORD count, DIFILEEFFECT* effects, DWORD flags) = 0;
    virtual HRESULT BuildActionMap(DIACTIONFORMATW* format, LPCWSTR userName, DWORD flags) = 0;
    virtual HRESULT SetActionMap(DIACTIONFORMATW* format, LPCWSTR userName, DWORD flags) = 0;
    virtual HRESULT GetImageInfo(DIDEVICEIMAGEINFOHEADERW* info) = 0;
};

__CRT_UUID_DECL(IDirectInputDevice8W, 0x54D41081, 0xDC15, 0x4833, 0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79)

// The DirectInput object: enumerates devices and opens them.
struct IDirectInput8W : public IUnknown {
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8W** device, IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD deviceClass, LPDIENUMDEVICESCALLBACKW callback, LPVOID context,
                                DWORD flags) = 0;
    virtual HRESULT GetDeviceStatus(REFGUID instance) = 0;
    virtual HRESULT RunControlPanel(HWND owner, DWORD flags) = 0;
    virtual HRESULT Initialize(HINSTANCE instance, DWORD version) = 0;
    virtual HRESULT FindDevice(REFGUID deviceClass, LPCWSTR name, GUID* instance) = 0;
    virtual HRESULT EnumDevicesBySemantics(LPCWSTR userName, DIACTIONFORMATW* format,
                                           LPDIENUMDEVICESBYSEMANTICSCBW callback, LPVOID context,
                                           DWORD flags) = 0;
    virtual HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback, DICONFIGUREDEVICESPARAMSW* parameters,
                                     DWORD flags, LPVOID context) = 0;
};

__CRT_UUID_DECL(IDirectInput8W, 0xBF798031, 0x483A, 0x4DA2, 0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00)

typedef IDirectInput8W* LPDIRECTINPUT8W;
typedef IDirectInputDevice8W* LPDIRECTINPUTDEVICE8W;

inline constexpr IID IID_IDirectInput8W = {0xBF798031, 0x483A, 0x4DA2, {0xAA, 0x99, 0x5D, 0x64, 0xED, 0x36, 0x97, 0x00}};
inline constexpr IID IID_IDirectInputDevice8W = {
    0x54D41081, 0xDC15, 0x4833, {0xA4, 0x1B, 0x74, 0x8F, 0x73, 0xA3, 0x81, 0x79}};

#ifdef UNICODE
typedef IDirectInput8W IDirectInput8;
typedef IDirectInputDevice8W IDirectInputDevice8;
#define IID_IDirectInput8 IID_IDirectInput8W
#define IID_IDirectInputDevice8 IID_IDirectInputDevice8W
typedef DIDEVICEINSTANCEW DIDEVICEINSTANCE;
#endif

// Creates the DirectInput object. version must be DIRECTINPUT_VERSION (0x0800), iid
// IID_IDirectInput8W; aggregation is not supported.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* out, IUnknown* outer);
