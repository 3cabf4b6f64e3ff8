#include "win32/window_registry.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

std::mutex g_registryMutex;
std::unordered_map<HWND, SDL_Window*> g_windows;

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool IsHeadless()
{
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

void RegisterWindow(HWND window, SDL_Window* sdlWindow)
{
    std::lock_guard lock(g_registryMutex);
    g_windows[window] = sdlWindow;
}

void UnregisterWindow(HWND window)
{
    std::lock_guard lock(g_registryMutex);
    g_windows.erase(window);
}

SDL_Window* FindSdlWindow(HWND window)
{
    std::lock_guard lock(g_registryMutex);
    auto found = g_windows.find(window);
    return found == g_windows.end() ? nullptr : found->second;
}

}  // namespace platform
