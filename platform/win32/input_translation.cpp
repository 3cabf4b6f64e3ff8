// SDL's events become the window messages Windows would post for the same input.
#include "win32/virtual_keys.h"
#include "win32/window_system.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace platform::win32 {
namespace {

// Splits a generic modifier into its left or right code so that each side is tracked on its own.
// Shift is told apart by scan code (0x36 selects VK_RSHIFT); Ctrl and Alt are told apart by the
// extended flag. Every other key gives 0, which callers read as "no side key".
uint8_t SideKey(const KeyCode& code)
{
    switch (code.virtualKey) {
    case VK_SHIFT: return code.scanCode == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    case VK_CONTROL: return code.extended ? VK_RCONTROL : VK_LCONTROL;
    case VK_MENU: return code.extended ? VK_RMENU : VK_LMENU;
    default: return 0;
    }
}

// Going through int16_t and then WORD keeps a negative coordinate (a point left of or above the
// window) as its low 16 bits, so x = -5 packs as 0xFFFB, and a receiver that reads a signed short
// gets -5 back.
LPARAM PointParam(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)), static_cast<WORD>(static_cast<int16_t>(y)));
}

// The MK_* flags that mouse messages carry in the low word of wParam.
WORD MouseKeyFlags(const KeyStates& keys)
{
    WORD flags = 0;
    if (keys.IsDown(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (keys.IsDown(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (keys.IsDown(VK_SHIFT)) flags |= MK_SHIFT;
    if (keys.IsDown(VK_CONTROL)) flags |= MK_CONTROL;
    if (keys.IsDown(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (keys.IsDown(VK_XBUTTON1)) flags |= MK_XBUTTON1;
    if (keys.IsDown(VK_XBUTTON2)) flags |= MK_XBUTTON2;
    return flags;
}

// Turns window-relative coordinates into screen coordinates by adding the window's position as SDL
// reports it; a window at (100, 50) with the mouse at (10, 20) gives (110, 70).
POINT ScreenPoint(const Window& window, int x, int y)
{
    int left = 0;
    int top = 0;
    SDL_GetWindowPosition(window.sdl, &left, &top);
    return POINT{left + x, top + y};
}

void TranslateKey(const SDL_KeyboardEvent& event)
{
    const Window* window = WindowFromSdlId(event.windowID);
    const KeyCode code = KeyCodeFor(event.keysym.scancode, event.keysym.sym);
    // An event for an unknown window, or for a key with no virtual key, is dropped before
    // translatedKeys changes, so the tracked state never holds a key whose message was not posted.
    if (window == nullptr || code.virtualKey == 0) return;

    KeyStates& keys = GetState().translatedKeys;
    const bool down = event.type == SDL_KEYDOWN;
    const uint8_t sideKey = SideKey(code);
    // The side-specific key is checked when there is one, so holding left Shift does not mark a
    // right Shift press as a repeat. SDL's repeat flag also counts, in case the first press was
    // never seen.
    const bool wasDown = keys.IsDown(sideKey != 0 ? sideKey : code.virtualKey) || (down && event.repeat != 0);
    // Alt and Ctrl are read both before and after Apply so that pressing Alt (altAfter) and
    // releasing it (altBefore) both count as system keys.
    const bool altBefore = keys.IsDown(VK_MENU);
    const bool controlBefore = keys.IsDown(VK_CONTROL);
    const KeyChange change{code.virtualKey, sideKey, down};
    keys.Apply(change);
    const bool altAfter = keys.IsDown(VK_MENU);
    const bool controlAfter = keys.IsDown(VK_CONTROL);

    // Keys typed with Alt (and Alt itself, and F10) are system keys, unless Ctrl takes part:
    // Ctrl+Alt is how AltGr reaches programs.
    const bool system = (altBefore || altAfter || code.virtualKey == VK_F10) && !(controlBefore || controlAfter);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // KF_* flags are defined for the high word of lParam, so the scan code and the flags are built
    // together here and shifted into place below; scan code 0x1E with no flags gives lParam
    // 0x001E0001.
    DWORD flags = code.scanCode;
    if (code.extended) flags |= KF_EXTENDED;
    if (altAfter) flags |= KF_ALTDOWN;
    if (wasDown || !down) flags |= KF_REPEAT;  // the key was down before this message
    if (!down) flags |= KF_UP;
    const DWORD lParam = 1u | (flags << 16);  // repeat count 1
    // The change travels with the message. PeekMessageW applies it to state.keys only when the
    // message is removed, so GetKeyState follows the messages already retrieved, while
    // translatedKeys runs ahead with every SDL event seen.
    Post(window->handle, message, code.virtualKey, static_cast<LPARAM>(lParam), change, event.timestamp);
}

void TranslateMotion(const SDL_MouseMotionEvent& event)
{
    const Window* window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    State& state = GetState();
    // The cursor is stored in screen coordinates, while the message carries window-relative ones.
    state.cursor = ScreenPoint(*window, event.x, event.y);
    Post(window->handle, WM_MOUSEMOVE, MouseKeyFlags(state.translatedKeys), PointParam(event.x, event.y), {},
         event.timestamp);
}

void TranslateButton(const SDL_MouseButtonEvent& event)
{
    const Window* window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    UINT message = 0;
    uint8_t key = 0;
    WORD xButton = 0;
    switch (event.button) {
    case SDL_BUTTON_LEFT: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; key = VK_LBUTTON; break;
    case SDL_BUTTON_RIGHT: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; key = VK_RBUTTON; break;
    case SDL_BUTTON_MIDDLE: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; key = VK_MBUTTON; break;
    // xButton goes into the high word of wParam; it is the only way a receiver of the shared
    // WM_XBUTTON messages can tell X1 from X2.
    case SDL_BUTTON_X1: message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP; key = VK_XBUTTON1; xButton = XBUTTON1; break;
    case SDL_BUTTON_X2: message = down ? WM_XBUTTONDOWN : WM_XBUTTONUP; key = VK_XBUTTON2; xButton = XBUTTON2; break;
    default: return;
    }
    State& state = GetState();
    const KeyChange change{key, 0, down};
    // Applying the change before MouseKeyFlags means the flags already include a button just
    // pressed and leave out one just released.
    state.translatedKeys.Apply(change);
    state.cursor = ScreenPoint(*window, event.x, event.y);
    // Double clicks are never reported: no window class here asks for them (CS_DBLCLKS).
    Post(window->handle, message, MAKEWPARAM(MouseKeyFlags(state.translatedKeys), xButton),
         PointParam(event.x, event.y), change, event.timestamp);
}

// Uses SDL's fractional amount when it has one and whole notches otherwise, and negates the amount
// for a flipped wheel. One notch equals WHEEL_DELTA (120): precise 0.5 gives lround(60) = 60, and
// whole 2 flipped gives -240.
int WheelDelta(float precise, Sint32 whole, bool flipped)
{
    const float amount = (precise != 0.0f ? precise : static_cast<float>(whole)) * (flipped ? -1.0f : 1.0f);
    return static_cast<int>(std::lround(amount * WHEEL_DELTA));
}

void TranslateWheel(const SDL_MouseWheelEvent& event)
{
    const Window* window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    State& state = GetState();
    const bool flipped = event.direction == SDL_MOUSEWHEEL_FLIPPED;
    // Wheel messages carry the cursor in screen coordinates, unlike the other mouse messages.
    state.cursor = ScreenPoint(*window, event.mouseX, event.mouseY);
    const LPARAM where = PointParam(state.cursor.x, state.cursor.y);
    const WORD keys = MouseKeyFlags(state.translatedKeys);
    // Each axis gets its own message, posted only when its rounded delta is nonzero, so precise
    // 0.004 (0.48 before rounding) posts nothing. A negative delta keeps its low 16 bits: -120
    // becomes 0xFF88.
    if (const int delta = WheelDelta(event.preciseY, event.y, flipped); delta != 0) {
        Post(window->handle, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), where, {}, event.timestamp);
    }
    if (const int delta = WheelDelta(event.preciseX, event.x, flipped); delta != 0) {
        Post(window->handle, WM_MOUSEHWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), where, {}, event.timestamp);
    }
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    Window* window = WindowFromSdlId(event.windowID);
    if (window == nullptr) return;
    State& state = GetState();
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Post(window->handle, WM_CLOSE, 0, 0, {}, event.timestamp); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // WM_SETFOCUS carries the window that held focus before, so the message is posted before
        // state.focus changes; the other order would pass the window itself.
        Post(window->handle, WM_SETFOCUS, static_cast<WPARAM>(state.focus), 0, {}, event.timestamp);
        state.focus = window->handle;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Post(window->handle, WM_KILLFOCUS, 0, 0, {}, event.timestamp);
        // Focus is cleared only if this window still holds it, so a late focus-lost event does not
        // erase focus that another window has already gained.
        if (state.focus == window->handle) state.focus = 0;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Whatever was uncovered or resized must be painted again.
        window->invalid = true;
        break;
    default: break;
    }
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_MOUSEMOTION: TranslateMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
    case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    // Unlisted event types post nothing and change no state.
    default: break;  // SDL_QUIT among them: only WM_CLOSE ends a window's life
    }
}

void PumpSdlEvents()
{
    // Without video there are no SDL windows and no events. Otherwise every pending event is
    // drained on each call, which PeekMessageW makes before it searches the queue.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) TranslateSdlEvent(event);
}

}  // namespace platform::win32
