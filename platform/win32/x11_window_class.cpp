// Kept apart from the other window code: the X11 headers define names (Window, None, Bool, ...)
// that clash with the Windows ones.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <string>

namespace platform::win32 {

// The window class a program registers names its windows to the window manager (WM_CLASS), as
// task bars and window rules on X11 expect.
void SetX11WindowClass(SDL_Window* window, const std::string& className)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    std::string name = className;
    XClassHint hint{name.data(), name.data()};
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
    XFlush(info.info.x11.display);
}

}  // namespace platform::win32
