// Maps the integer HWNDs handed to the program onto SDL windows, so that the other stand-ins
// (the swap chain's surface, input focus) can reach the real window behind a handle.
#pragma once

#include <windows.h>

struct SDL_Window;

namespace platform {

// True when there is no display to draw on (no DISPLAY and no WAYLAND_DISPLAY, or empty ones):
// windows then live on SDL's offscreen driver and swap chains keep their images for readback.
bool IsHeadless();

void RegisterWindow(HWND window, SDL_Window* sdlWindow);
void UnregisterWindow(HWND window);
SDL_Window* FindSdlWindow(HWND window);   // nullptr for an unknown or destroyed handle

}  // namespace platform
