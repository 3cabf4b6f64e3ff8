// Win32 stand-in: the types, constants and functions of the Windows API that this program uses,
// implemented over SDL2 and POSIX in platform/win32/. The COM basics (HRESULT, GUID, IUnknown,
// HANDLE, HWND as an integer window id, ...) come from DirectX-Headers' WSL stubs.
#pragma once

#include <unknwn.h>
#include <cstdint>
#include <cstring>

// Pointer-sized, so a message parameter or window procedure result can carry a pointer on a 64-bit
// build as well as a number.
typedef LONG_PTR LRESULT;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
// Each handle kind points to its own incomplete struct, so passing one kind where another is
// expected fails to compile; HMODULE and HINSTANCE are the same type, and so are HICON and
// HCURSOR.
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HICON__ *HICON;
typedef HICON HCURSOR;
typedef struct HBRUSH__ *HBRUSH;
typedef struct HMENU__ *HMENU;
typedef struct HMONITOR__ *HMONITOR;
typedef struct HKL__ *HKL;
// Only the generic shape of an exported function: a caller must cast the result of GetProcAddress
// to the real signature before calling it, as XAudio2Create does through void (*)().
typedef intptr_t (*FARPROC)();
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef DWORD *LPDWORD;
typedef BYTE *LPBYTE;
typedef LONG *LPLONG;
typedef const RECT *LPCRECT;
typedef RECT *LPRECT;
typedef POINT *LPPOINT;
typedef SECURITY_ATTRIBUTES *LPSECURITY_ATTRIBUTES;
typedef uint16_t ATOM;
typedef int16_t SHORT;

#ifndef WINAPI
#define WINAPI
#endif
#define CALLBACK
#define APIENTRY

// The number is cut to 16 bits and becomes the pointer's value. MAKEINTRESOURCEW(32512) is a
// pointer whose value is 32512, and IS_INTRESOURCE accepts it because 32512 >> 16 is 0.
#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
// A resource or export named by number rather than by text: the pointer's value is the number.
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
// The value is widened to uintptr_t first, so a negative LPARAM keeps its low bits. For
// 0x00C80064, LOWORD is 0x64 (100) and HIWORD is 0xC8 (200).
#define LOWORD(l) (static_cast<WORD>(static_cast<uintptr_t>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<uintptr_t>(l) >> 16) & 0xFFFF))
// For 0x1234, LOBYTE is 0x34 and HIBYTE is 0x12.
#define LOBYTE(w) (static_cast<BYTE>(static_cast<uintptr_t>(w) & 0xFF))
#define HIBYTE(w) (static_cast<BYTE>((static_cast<uintptr_t>(w) >> 8) & 0xFF))
// a is the low word and b the high word, each cut to 16 bits. b is widened to DWORD before the
// shift, so a value of 0x8000 or more is not shifted into an int's sign bit. MAKELONG(100, 200) is
// 0x00C80064.
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<WORD>(a)) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// Both go through DWORD, so a LONG with the top bit set is zero-extended: MAKELPARAM(0, 0x8000) is
// 0x80000000, not sign-extended to 64 bits.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))

#define ZeroMemory(destination, length) std::memset((destination), 0, (length))

// Zero and negative values pass through unchanged, so ERROR_SUCCESS gives 0 and an HRESULT is not
// wrapped twice. A positive code keeps its low 16 bits under 0x8007: ERROR_FILE_NOT_FOUND (2)
// becomes 0x80070002. x is evaluated up to twice, so pass no expression with side effects.
#define HRESULT_FROM_WIN32(x) \
    (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                  : static_cast<HRESULT>((static_cast<DWORD>(x) & 0x0000FFFF) | 0x80070000u))

// COM initialisation and the bounded formatting functions of the C runtime come with windows.h.
#include <combaseapi.h>
#include <secure_crt.h>

// --- Errors ---------------------------------------------------------------------------------
#define ERROR_SUCCESS 0L
// Win32 error codes, read back through GetLastError and turned into HRESULTs with
// HRESULT_FROM_WIN32. ERROR_MOD_NOT_FOUND (126) becomes 0x8007007E.
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_PATH_NOT_FOUND 3L
#define ERROR_TOO_MANY_OPEN_FILES 4L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_DATA 13L
#define ERROR_BAD_LENGTH 24L
#define ERROR_READ_FAULT 30L
#define ERROR_GEN_FAILURE 31L
#define ERROR_HANDLE_EOF 38L
#define ERROR_NOT_SUPPORTED 50L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_BAD_ARGUMENTS 160L
#define ERROR_FILENAME_EXCED_RANGE 206L
#define ERROR_NOACCESS 998L
#define ERROR_DEVICE_NOT_CONNECTED 1167L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_INVALID_INDEX 1413L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// XAudio2Create reads this right after a failed LoadLibraryExW or GetProcAddress, before any other
// call can change it.
DWORD GetLastError();
void SetLastError(DWORD error);

// --- Kernel objects: events and waits -------------------------------------------------------
#define INFINITE 0xFFFFFFFFu
// Results of the wait functions. WAIT_FAILED and INFINITE share the value 0xFFFFFFFF, but INFINITE
// is only a timeout passed in and WAIT_FAILED only a result.
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
// All bits set, so it differs from a null handle. Compare a result with whichever of the two the
// function returns on failure.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

// manualReset chooses whether a signalled event stays signalled until ResetEvent; initialState
// chooses whether it starts signalled.
HANDLE CreateEventW(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
HANDLE CreateEventA(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
#ifdef UNICODE
// With UNICODE defined, the unsuffixed name means the wide-string version.
#define CreateEvent CreateEventW
#else
#define CreateEvent CreateEventA
#endif
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// The alertable flag is accepted for compatibility with the Win32 signature.
DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL alertable);
BOOL CloseHandle(HANDLE handle);

// --- Modules: the libraries the program loads by name are our own code ---------------------
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800u

// XAudio2Create calls this with LOAD_LIBRARY_SEARCH_SYSTEM32 to load the audio engine by name.
HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE reserved, DWORD flags);
HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryA(LPCSTR fileName);
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE GetModuleHandleA(LPCSTR moduleName);
// Only the program's own path (a null module) is known; it is written with backslashes.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
// procName may be text or, as IS_INTRESOURCE tests, a number carried in the pointer value. A null
// result means the name was not found.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

// --- Text ------------------------------------------------------------------------------------
#define CP_UTF8 65001u

// Only UTF-8 is implemented. A wideCount of -1 converts through the terminator, which is counted;
// a size of 0 asks for the bytes needed. Unpaired surrogates and values past U+10FFFF become U+FFFD.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte, int size,
                        LPCSTR defaultChar, BOOL* usedDefaultChar);

// --- Performance counter and debugger output -------------------------------------------------
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Elapsed seconds are the difference of two counts divided by the frequency: counts 1000 apart at
// a frequency of 1,000,000 are one millisecond.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

// --- Files ----------------------------------------------------------------------------------
#define GENERIC_READ 0x80000000u
// Access rights and sharing modes are bit flags and combine with |.
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
// Creation dispositions are plain values from 1 to 5, not flags, so combining them with | gives a
// different disposition.
#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define OPEN_ALWAYS 4u
#define TRUNCATE_EXISTING 5u
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
// Every bit is set, so FILE_ATTRIBUTE_DIRECTORY also tests true on this value: check for it before
// testing attribute bits.
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u
#define FILE_FLAG_RANDOM_ACCESS 0x10000000u
#define FILE_FLAG_OVERLAPPED 0x40000000u

// Field order and types follow the Win32 structure, which callers fill before passing it to
// CreateFile2.
typedef struct _CREATEFILE2_EXTENDED_PARAMETERS {
    DWORD dwSize;
    DWORD dwFileAttributes;
    DWORD dwFileFlags;
    DWORD dwSecurityQosFlags;
    LPSECURITY_ATTRIBUTES lpSecurityAttributes;
    HANDLE hTemplateFile;
} CREATEFILE2_EXTENDED_PARAMETERS, *LPCREATEFILE2_EXTENDED_PARAMETERS;

// Only these two classes are declared. FileStandardInfo fills a FILE_STANDARD_INFO.
typedef enum _FILE_INFO_BY_HANDLE_CLASS {
    FileBasicInfo = 0,
    FileStandardInfo = 1,
} FILE_INFO_BY_HANDLE_CLASS;

typedef struct _FILE_STANDARD_INFO {
    LARGE_INTEGER AllocationSize;
    // The file's size in bytes.
    LARGE_INTEGER EndOfFile;
    DWORD NumberOfLinks;
    BOOLEAN DeletePending;
    BOOLEAN Directory;
} FILE_STANDARD_INFO, *PFILE_STANDARD_INFO;

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    // Offset is the low half and OffsetHigh the high half of a 64-bit byte position: (OffsetHigh
    // << 32) + Offset.
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// Paths are UTF-32 wide strings relative to the working directory; '\' and '/' both separate. A
// byte of a Linux name that is not UTF-8 is written as U+DC80..U+DCFF (see win32/text.h).
HANDLE CreateFile2(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, DWORD creationDisposition,
                   LPCREATEFILE2_EXTENDED_PARAMETERS parameters);
// size is the byte size of the structure info points to, for example sizeof(FILE_STANDARD_INFO)
// for FileStandardInfo.
BOOL GetFileInformationByHandleEx(HANDLE file, FILE_INFO_BY_HANDLE_CLASS infoClass, LPVOID info, DWORD size);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// FILE_ATTRIBUTE_DIRECTORY for a directory, FILE_ATTRIBUTE_NORMAL for anything else that exists.
DWORD GetFileAttributesW(LPCWSTR fileName);

// 100-nanosecond intervals since 1 January 1601 (UTC).
typedef struct _FILETIME {
    // Join the halves as (UINT64(dwHighDateTime) << 32) | dwLowDateTime. Unix seconds are (that
    // value − 116444736000000000) / 10,000,000.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// GetFileExMaxInfoLevel is one past the last level, not a level.
typedef enum _GET_FILEEX_INFO_LEVELS {
    GetFileExInfoStandard = 0,
    GetFileExMaxInfoLevel = 1,
} GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;   // the status change time here: Linux keeps no creation time
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    // The size is (UINT64(nFileSizeHigh) << 32) | nFileSizeLow. A 5 GiB file has a high part of 1
    // and a low part of 0x40000000.
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

// The attributes, times and size of the file or folder (GetFileExInfoStandard only).
BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS infoLevel, LPVOID information);
// CreateFile2 and the other path functions resolve relative paths against the directory set here.
BOOL SetCurrentDirectoryW(LPCWSTR pathName);

// --- Window classes and windows ---------------------------------------------------------------
#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u
#define CS_OWNDC 0x0020u

// WS_OVERLAPPED is 0, so style & WS_OVERLAPPED is always false; test for the absence of WS_POPUP
// and WS_CHILD instead.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// Combined, the bits are 0x00CF0000.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

// INT_MIN, a value that no real coordinate or size uses.
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))
#define GWLP_WNDPROC (-4)
// A pointer-sized slot the program can set with SetWindowLongPtrW and read back with
// GetWindowLongPtrW.
#define GWLP_USERDATA (-21)

// Some names share a value (SW_NORMAL and SW_SHOWNORMAL, SW_MAXIMIZE and SW_SHOWMAXIMIZED), so a
// switch over them can list only one of each.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define IDC_ARROW MAKEINTRESOURCEW(32512)

typedef struct tagWNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXW;

// Field order follows Win32: cy comes before cx and y before x. lpCreateParams carries the param
// given to CreateWindowExW.
typedef struct tagCREATESTRUCTW {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTW;

ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR cursorName);
// Grows a client rectangle to the window rectangle needed for the given style, so a window can be
// sized by its drawing area.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL ShowWindow(HWND window, int showCommand);
BOOL DestroyWindow(HWND window);
BOOL GetClientRect(HWND window, LPRECT rect);
// SetWindowLongPtrW returns the slot's previous value.
LONG_PTR GetWindowLongPtrW(HWND window, int index);
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// --- Messages -------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SIZE 0x0005
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_SETCURSOR 0x0020
// The FIRST and LAST pairs bound the key and mouse message ranges, for use as filterMin and
// filterMax in PeekMessageW.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_KEYLAST 0x0109
#define WM_COMMAND 0x0111
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEHWHEEL 0x020E
#define WM_MOUSELAST 0x020E
// Program-defined messages take values from WM_USER up, so they do not collide with the codes
// above.
#define WM_USER 0x0400

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// Key state flags in the wParam of mouse messages.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define MK_XBUTTON1 0x0020
#define MK_XBUTTON2 0x0040
#define XBUTTON1 0x0001
#define XBUTTON2 0x0002
// One wheel notch. A delta of 240 is two notches, and a smooth wheel may report fractions of 120.
#define WHEEL_DELTA 120

// Flags in the high word of a key message's lParam.
#define KF_EXTENDED 0x0100
// Test them against HIWORD(lParam): KF_UP is set for a release, KF_REPEAT when the key was already
// down.
#define KF_DLGMODE 0x0800
#define KF_MENUMODE 0x1000
#define KF_ALTDOWN 0x2000
#define KF_REPEAT 0x4000
#define KF_UP 0x8000

// Through short, so turning down gives a negative delta: a high word of 0xFF88 reads as −120.
#define GET_WHEEL_DELTA_WPARAM(w) (static_cast<short>(HIWORD(w)))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))
// Compare the result with XBUTTON1 or XBUTTON2 to tell which extra button changed.
#define GET_XBUTTON_WPARAM(w) (HIWORD(w))

typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

// With PM_REMOVE the message is taken off the queue; with PM_NOREMOVE it stays to be read again.
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
void PostQuitMessage(int exitCode);

// --- Keyboard and mouse state ---------------------------------------------------------------
SHORT GetKeyState(int virtualKey);
// While a window holds the capture, mouse input keeps going to it, so a drag can be followed
// outside its client area.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// Virtual-key codes; letters and digits are their upper-case ASCII codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_XBUTTON1 0x05
#define VK_XBUTTON2 0x06
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
// Generic modifier codes. VK_LSHIFT through VK_RMENU tell the left key from the right.
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
#define VK_SLEEP 0x5F
// Keypad digit n is VK_NUMPAD0 + n, so VK_NUMPAD7 is 0x67.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// VK_Fn is VK_F1 + n − 1, so VK_F12 is 0x70 + 11 = 0x7B.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
#define VK_BROWSER_BACK 0xA6
#define VK_BROWSER_FORWARD 0xA7
#define VK_BROWSER_REFRESH 0xA8
#define VK_BROWSER_STOP 0xA9
#define VK_BROWSER_SEARCH 0xAA
#define VK_BROWSER_FAVORITES 0xAB
#define VK_BROWSER_HOME 0xAC
#define VK_VOLUME_MUTE 0xAD
#define VK_VOLUME_DOWN 0xAE
#define VK_VOLUME_UP 0xAF
#define VK_MEDIA_NEXT_TRACK 0xB0
#define VK_MEDIA_PREV_TRACK 0xB1
#define VK_MEDIA_STOP 0xB2
#define VK_MEDIA_PLAY_PAUSE 0xB3
#define VK_LAUNCH_MAIL 0xB4
#define VK_LAUNCH_MEDIA_SELECT 0xB5
#define VK_LAUNCH_APP1 0xB6
#define VK_LAUNCH_APP2 0xB7
// The characters on the VK_OEM keys depend on the keyboard layout; only the key position is fixed.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF
#define VK_OEM_102 0xE2
