// The state behind the window functions: registered classes, live windows, the message queue and
// the keyboard state, all owned by the one thread that creates windows and pumps messages (as
// the window thread on Windows). Nothing here is locked.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform::win32 {

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
};

struct Window {
    HWND handle = 0;
    std::wstring className;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    LONG_PTR userData = 0;
    bool visible = false;
    bool invalid = true;      // has something to repaint; only WM_PAINT through DefWindowProcW validates
    bool destroying = false;  // WM_DESTROY is being delivered
};

// A key (or mouse button) going down or up. The modifiers are reported as the generic key
// (VK_SHIFT) with the side that moved (VK_LSHIFT); the generic key is down while either side is.
struct KeyChange {
    uint8_t key = 0;  // 0: none
    uint8_t sideKey = 0;
    bool down = false;
};

// The state of every virtual key as GetKeyState reports it: bit 7 down, bit 0 toggled (flips on
// each press, as Caps Lock's light does).
class KeyStates {
public:
    bool IsDown(int virtualKey) const;
    SHORT AsShort(int virtualKey) const;
    void Apply(const KeyChange& change);
    void Clear() { states_.fill(0); }

private:
    void Set(int virtualKey, bool down);

    std::array<uint8_t, 256> states_{};
};

struct QueuedMessage {
    MSG msg{};
    KeyChange change;  // input messages bring this change to GetKeyState when they are taken
};

struct State {
    std::vector<WindowClass> classes;
    std::map<HWND, std::unique_ptr<Window>> windows;
    HWND nextHandle = 1;
    std::deque<QueuedMessage> queue;
    bool quitPosted = false;
    int quitCode = 0;
    KeyStates translatedKeys;  // input as far as it has been turned into messages
    KeyStates keys;            // input as far as the program has taken its messages
    HWND capture = 0;
    HWND focus = 0;
    POINT cursor{};  // last known screen position of the mouse
    // Destroyed windows keep their SDL window, hidden, until the process ends: a swap chain may
    // still present to it while the program shuts down, as a DXGI swap chain outlives its HWND.
    std::vector<SDL_Window*> retiredSdlWindows;
};

State& GetState();

const WindowClass* FindClass(LPCWSTR nameOrAtom);
Window* LookUpWindow(HWND window);
Window* WindowFromSdlId(uint32_t sdlId);

// Calls the window procedure at once, as SendMessage does; 0 for an unknown window.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, KeyChange change = {}, DWORD time = 0);
DWORD MessageTime();

// Starts SDL's video: the offscreen driver when headless (false, with a line on stderr, when it
// cannot start), otherwise the driver of the display named by DISPLAY or else WAYLAND_DISPLAY.
// With no display, or one that cannot be opened, it ends the program with one line saying so.
bool EnsureVideo();
// Turns every pending SDL event into queued messages.
void PumpSdlEvents();
void TranslateSdlEvent(const SDL_Event& event);
void SetX11WindowClass(SDL_Window* window, const std::string& className);

}  // namespace platform::win32
