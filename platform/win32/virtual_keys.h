// SDL's keys as Windows names them: the virtual-key code, and the set-1 scan code with its
// extended flag that key messages carry in lParam.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>

namespace platform::win32 {

struct KeyCode {
    uint8_t virtualKey = 0;  // 0: a key Windows has no code for
    uint8_t scanCode = 0;
    bool extended = false;
};

// Letters and digits follow the keyboard layout (the key code), as Windows' virtual keys do;
// every other key follows its position (the scan code).
KeyCode KeyCodeFor(SDL_Scancode scancode, SDL_Keycode keycode);

}  // namespace platform::win32
