/*
 * Turns SDL key identities into Windows key data. A fixed table pairs each SDL scancode listed
 * with its virtual key, set-1 scan code and extended flag. On first use it is spread into an array
 * indexed by scancode, so KeyCodeFor finds a key with one index. KeyCodeFor then takes the virtual
 * key of letters and digits from the layout-dependent keycode, and keeps the scan code and
 * extended flag from the key's position.
 */
#include "win32/virtual_keys.h"

#include <windows.h>

#include <array>

namespace platform::win32 {
namespace {

// One table row: the SDL position and the Windows data it stands for. Rows are read only while the
// array is built.
struct Entry {
    SDL_Scancode scancode;
    KeyCode code;
};

// Names the third field of KeyCode in the rows below; rows without it keep the default false.
constexpr bool kExtended = true;

// Keys with no row here get an all-zero KeyCode, virtual key 0. Some scan codes appear twice, and
// only the extended flag tells the pair apart: Return and keypad Enter both give VK_RETURN with
// 0x1C, left and right Ctrl both give 0x1D, and End and keypad 1 both give 0x4F. Backslash and the
// non-US hash key have identical row data. Ctrl, Shift and Alt give the generic virtual key on
// both sides, while the two GUI keys keep distinct ones.
constexpr Entry kKeys[] = {
    {SDL_SCANCODE_A, {'A', 0x1E}}, {SDL_SCANCODE_B, {'B', 0x30}}, {SDL_SCANCODE_C, {'C', 0x2E}},
    {SDL_SCANCODE_D, {'D', 0x20}}, {SDL_SCANCODE_E, {'E', 0x12}}, {SDL_SCANCODE_F, {'F', 0x21}},
    {SDL_SCANCODE_G, {'G', 0x22}}, {SDL_SCANCODE_H, {'H', 0x23}}, {SDL_SCANCODE_I, {'I', 0x17}},
    {SDL_SCANCODE_J, {'J', 0x24}}, {SDL_SCANCODE_K, {'K', 0x25}}, {SDL_SCANCODE_L, {'L', 0x26}},
    {SDL_SCANCODE_M, {'M', 0x32}}, {SDL_SCANCODE_N, {'N', 0x31}}, {SDL_SCANCODE_O, {'O', 0x18}},
    {SDL_SCANCODE_P, {'P', 0x19}}, {SDL_SCANCODE_Q, {'Q', 0x10}}, {SDL_SCANCODE_R, {'R', 0x13}},
    {SDL_SCANCODE_S, {'S', 0x1F}}, {SDL_SCANCODE_T, {'T', 0x14}}, {SDL_SCANCODE_U, {'U', 0x16}},
    {SDL_SCANCODE_V, {'V', 0x2F}}, {SDL_SCANCODE_W, {'W', 0x11}}, {SDL_SCANCODE_X, {'X', 0x2D}},
    {SDL_SCANCODE_Y, {'Y', 0x15}}, {SDL_SCANCODE_Z, {'Z', 0x2C}},

    {SDL_SCANCODE_1, {'1', 0x02}}, {SDL_SCANCODE_2, {'2', 0x03}}, {SDL_SCANCODE_3, {'3', 0x04}},
    {SDL_SCANCODE_4, {'4', 0x05}}, {SDL_SCANCODE_5, {'5', 0x06}}, {SDL_SCANCODE_6, {'6', 0x07}},
    {SDL_SCANCODE_7, {'7', 0x08}}, {SDL_SCANCODE_8, {'8', 0x09}}, {SDL_SCANCODE_9, {'9', 0x0A}},
    {SDL_SCANCODE_0, {'0', 0x0B}},

    {SDL_SCANCODE_RETURN, {VK_RETURN, 0x1C}}, {SDL_SCANCODE_ESCAPE, {VK_ESCAPE, 0x01}},
    {SDL_SCANCODE_BACKSPACE, {VK_BACK, 0x0E}}, {SDL_SCANCODE_TAB, {VK_TAB, 0x0F}},
    {SDL_SCANCODE_SPACE, {VK_SPACE, 0x39}}, {SDL_SCANCODE_MINUS, {VK_OEM_MINUS, 0x0C}},
    {SDL_SCANCODE_EQUALS, {VK_OEM_PLUS, 0x0D}}, {SDL_SCANCODE_LEFTBRACKET, {VK_OEM_4, 0x1A}},
    {SDL_SCANCODE_RIGHTBRACKET, {VK_OEM_6, 0x1B}}, {SDL_SCANCODE_BACKSLASH, {VK_OEM_5, 0x2B}},
    {SDL_SCANCODE_NONUSHASH, {VK_OEM_5, 0x2B}}, {SDL_SCANCODE_SEMICOLON, {VK_OEM_1, 0x27}},
    {SDL_SCANCODE_APOSTROPHE, {VK_OEM_7, 0x28}}, {SDL_SCANCODE_GRAVE, {VK_OEM_3, 0x29}},
    {SDL_SCANCODE_COMMA, {VK_OEM_COMMA, 0x33}}, {SDL_SCANCODE_PERIOD, {VK_OEM_PERIOD, 0x34}},
    {SDL_SCANCODE_SLASH, {VK_OEM_2, 0x35}}, {SDL_SCANCODE_NONUSBACKSLASH, {VK_OEM_102, 0x56}},
    {SDL_SCANCODE_CAPSLOCK, {VK_CAPITAL, 0x3A}},

    {SDL_SCANCODE_F1, {VK_F1, 0x3B}}, {SDL_SCANCODE_F2, {VK_F2, 0x3C}}, {SDL_SCANCODE_F3, {VK_F3, 0x3D}},
    {SDL_SCANCODE_F4, {VK_F4, 0x3E}}, {SDL_SCANCODE_F5, {VK_F5, 0x3F}}, {SDL_SCANCODE_F6, {VK_F6, 0x40}},
    {SDL_SCANCODE_F7, {VK_F7, 0x41}}, {SDL_SCANCODE_F8, {VK_F8, 0x42}}, {SDL_SCANCODE_F9, {VK_F9, 0x43}},
    {SDL_SCANCODE_F10, {VK_F10, 0x44}}, {SDL_SCANCODE_F11, {VK_F11, 0x57}}, {SDL_SCANCODE_F12, {VK_F12, 0x58}},
    {SDL_SCANCODE_F13, {VK_F13, 0x64}}, {SDL_SCANCODE_F14, {VK_F14, 0x65}}, {SDL_SCANCODE_F15, {VK_F15, 0x66}},
    {SDL_SCANCODE_F16, {VK_F16, 0x67}}, {SDL_SCANCODE_F17, {VK_F17, 0x68}}, {SDL_SCANCODE_F18, {VK_F18, 0x69}},
    {SDL_SCANCODE_F19, {VK_F19, 0x6A}}, {SDL_SCANCODE_F20, {VK_F20, 0x6B}}, {SDL_SCANCODE_F21, {VK_F21, 0x6C}},
    {SDL_SCANCODE_F22, {VK_F22, 0x6D}}, {SDL_SCANCODE_F23, {VK_F23, 0x6E}}, {SDL_SCANCODE_F24, {VK_F24, 0x76}},

    {SDL_SCANCODE_PRINTSCREEN, {VK_SNAPSHOT, 0x37, kExtended}}, {SDL_SCANCODE_SCROLLLOCK, {VK_SCROLL, 0x46}},
    {SDL_SCANCODE_PAUSE, {VK_PAUSE, 0x45}}, {SDL_SCANCODE_INSERT, {VK_INSERT, 0x52, kExtended}},
    {SDL_SCANCODE_HOME, {VK_HOME, 0x47, kExtended}}, {SDL_SCANCODE_PAGEUP, {VK_PRIOR, 0x49, kExtended}},
    {SDL_SCANCODE_DELETE, {VK_DELETE, 0x53, kExtended}}, {SDL_SCANCODE_END, {VK_END, 0x4F, kExtended}},
    {SDL_SCANCODE_PAGEDOWN, {VK_NEXT, 0x51, kExtended}}, {SDL_SCANCODE_RIGHT, {VK_RIGHT, 0x4D, kExtended}},
    {SDL_SCANCODE_LEFT, {VK_LEFT, 0x4B, kExtended}}, {SDL_SCANCODE_DOWN, {VK_DOWN, 0x50, kExtended}},
    {SDL_SCANCODE_UP, {VK_UP, 0x48, kExtended}},

    {SDL_SCANCODE_NUMLOCKCLEAR, {VK_NUMLOCK, 0x45, kExtended}}, {SDL_SCANCODE_KP_DIVIDE, {VK_DIVIDE, 0x35, kExtended}},
    {SDL_SCANCODE_KP_MULTIPLY, {VK_MULTIPLY, 0x37}}, {SDL_SCANCODE_KP_MINUS, {VK_SUBTRACT, 0x4A}},
    {SDL_SCANCODE_KP_PLUS, {VK_ADD, 0x4E}}, {SDL_SCANCODE_KP_ENTER, {VK_RETURN, 0x1C, kExtended}},
    {SDL_SCANCODE_KP_1, {VK_NUMPAD1, 0x4F}}, {SDL_SCANCODE_KP_2, {VK_NUMPAD2, 0x50}},
    {SDL_SCANCODE_KP_3, {VK_NUMPAD3, 0x51}}, {SDL_SCANCODE_KP_4, {VK_NUMPAD4, 0x4B}},
    {SDL_SCANCODE_KP_5, {VK_NUMPAD5, 0x4C}}, {SDL_SCANCODE_KP_6, {VK_NUMPAD6, 0x4D}},
    {SDL_SCANCODE_KP_7, {VK_NUMPAD7, 0x47}}, {SDL_SCANCODE_KP_8, {VK_NUMPAD8, 0x48}},
    {SDL_SCANCODE_KP_9, {VK_NUMPAD9, 0x49}}, {SDL_SCANCODE_KP_0, {VK_NUMPAD0, 0x52}},
    {SDL_SCANCODE_KP_PERIOD, {VK_DECIMAL, 0x53}}, {SDL_SCANCODE_APPLICATION, {VK_APPS, 0x5D, kExtended}},

    {SDL_SCANCODE_LCTRL, {VK_CONTROL, 0x1D}}, {SDL_SCANCODE_RCTRL, {VK_CONTROL, 0x1D, kExtended}},
    {SDL_SCANCODE_LSHIFT, {VK_SHIFT, 0x2A}}, {SDL_SCANCODE_RSHIFT, {VK_SHIFT, 0x36}},
    {SDL_SCANCODE_LALT, {VK_MENU, 0x38}}, {SDL_SCANCODE_RALT, {VK_MENU, 0x38, kExtended}},
    {SDL_SCANCODE_LGUI, {VK_LWIN, 0x5B, kExtended}}, {SDL_SCANCODE_RGUI, {VK_RWIN, 0x5C, kExtended}},

    {SDL_SCANCODE_MUTE, {VK_VOLUME_MUTE, 0x20, kExtended}}, {SDL_SCANCODE_VOLUMEDOWN, {VK_VOLUME_DOWN, 0x2E, kExtended}},
    {SDL_SCANCODE_VOLUMEUP, {VK_VOLUME_UP, 0x30, kExtended}},
    {SDL_SCANCODE_AUDIONEXT, {VK_MEDIA_NEXT_TRACK, 0x19, kExtended}},
    {SDL_SCANCODE_AUDIOPREV, {VK_MEDIA_PREV_TRACK, 0x10, kExtended}},
    {SDL_SCANCODE_AUDIOSTOP, {VK_MEDIA_STOP, 0x24, kExtended}},
    {SDL_SCANCODE_AUDIOPLAY, {VK_MEDIA_PLAY_PAUSE, 0x22, kExtended}},
    {SDL_SCANCODE_AC_SEARCH, {VK_BROWSER_SEARCH, 0x65, kExtended}},
    {SDL_SCANCODE_AC_HOME, {VK_BROWSER_HOME, 0x32, kExtended}},
    {SDL_SCANCODE_AC_BACK, {VK_BROWSER_BACK, 0x6A, kExtended}},
    {SDL_SCANCODE_AC_FORWARD, {VK_BROWSER_FORWARD, 0x69, kExtended}},
    {SDL_SCANCODE_AC_STOP, {VK_BROWSER_STOP, 0x68, kExtended}},
    {SDL_SCANCODE_AC_REFRESH, {VK_BROWSER_REFRESH, 0x67, kExtended}},
    {SDL_SCANCODE_AC_BOOKMARKS, {VK_BROWSER_FAVORITES, 0x66, kExtended}},
    {SDL_SCANCODE_MAIL, {VK_LAUNCH_MAIL, 0x6C, kExtended}},
    {SDL_SCANCODE_MEDIASELECT, {VK_LAUNCH_MEDIA_SELECT, 0x6D, kExtended}},
    {SDL_SCANCODE_SLEEP, {VK_SLEEP, 0x5F, kExtended}},
};

// Built once, on the first call, by the lambda. A function-local static is initialised only once,
// even when first calls run at the same time. Every slot that no row names stays value-initialised
// to the all-zero KeyCode.
const std::array<KeyCode, SDL_NUM_SCANCODES>& ByScancode()
{
    static const std::array<KeyCode, SDL_NUM_SCANCODES> table = [] {
        std::array<KeyCode, SDL_NUM_SCANCODES> byScancode{};
        // A scancode listed twice would keep the data of its last row.
        for (const Entry& entry : kKeys) byScancode[entry.scancode] = entry.code;
        return byScancode;
    }();
    return table;
}

}  // namespace

KeyCode KeyCodeFor(SDL_Scancode scancode, SDL_Keycode keycode)
{
    // A scancode outside the array, a negative one included, yields the all-zero KeyCode instead
    // of an out-of-range read.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return {};
    KeyCode code = ByScancode()[scancode];
    // Example on a French AZERTY layout: the key at SDL_SCANCODE_Q reports keycode SDLK_a, so the
    // virtual key becomes 'A' while the scan code stays 0x10 from the Q row. A letter keycode on a
    // scancode with no row gets a virtual key but keeps scan code 0.
    if (keycode >= SDLK_a && keycode <= SDLK_z) {
        code.virtualKey = static_cast<uint8_t>('A' + (keycode - SDLK_a));
    } else if (keycode >= SDLK_0 && keycode <= SDLK_9) {
        code.virtualKey = static_cast<uint8_t>(keycode);
    }
    return code;
}

}  // namespace platform::win32
