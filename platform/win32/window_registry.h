// Maps the integer HWNDs handed to the program onto SDL windows, so that the other stand-ins
// (the swap chain's surface, input focus) can reach the real window behind a handle.
#pragma once

#include <windows.h>

struct SDL_Window;

namespace platform {

// True when the program asked to run without a display (LARKDASH_HEADLESS=1, as test programs and
// benchmarks set it): windows then live on SDL's offscreen driver and swap chains keep their images
// for readback. A missing display alone never means headless: the first window then ends the
// program with one line saying there is no display.
bool IsHeadless();

void RegisterWindow(HWND window, SDL_Window* sdlWindow);
void UnregisterWindow(HWND window);
SDL_Window* FindSdlWindow(HWND window);   // nullptr for an unknown or destroyed handle

}  // namespace platform
