/*
 * Keeps the HWND-to-SDL-window map behind a mutex, so any thread may look a handle up, and reads
 * the headless switch.
 */
#include "win32/window_registry.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

std::mutex g_registryMutex;
std::unordered_map<HWND, SDL_Window*> g_windows;

}  // namespace

bool IsHeadless()
{
    const char* headless = std::getenv("LARKDASH_HEADLESS");
    // Read on each call. Only the exact value "1" counts, so "true" or "01" do not.
    return headless != nullptr && std::strcmp(headless, "1") == 0;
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
