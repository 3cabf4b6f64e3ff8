/*
 * Implements the window calls on top of SDL windows. CreateWindowExW resolves a registered class
 * and creates a hidden SDL window sized to the client area. It records a Window in the shared
 * State and in the HWND registry, and only then sends WM_CREATE and shows the window if WS_VISIBLE
 * was asked. AdjustWindowRect and CreateWindowExW share FrameOf, so outer and client sizes convert
 * exactly both ways. The other calls look the handle up in State and fail with
 * ERROR_INVALID_WINDOW_HANDLE once it is gone.
 */
#include "unimplemented.h"
#include "win32/text.h"
#include "win32/window_registry.h"
#include "win32/window_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

using platform::win32::GetState;
using platform::win32::LookUpWindow;

namespace {

// The frame a window style adds around the client area. Only consistency matters here:
// AdjustWindowRect adds exactly what CreateWindowExW takes away, so a window created from an
// adjusted rectangle has exactly the client size asked for.
struct Frame {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Example: WS_OVERLAPPEDWINDOW has WS_THICKFRAME and all of WS_CAPTION, which gives 8 on the left,
// right and bottom, and 8 + 23 = 31 on top, or 51 with a menu. The caption test needs both bits of
// WS_CAPTION (WS_BORDER and WS_DLGFRAME), so a style with only WS_BORDER gets a 1-pixel border and
// no caption.
Frame FrameOf(DWORD style, bool menu)
{
    int border = 0;
    if ((style & WS_THICKFRAME) != 0) {
        border = 8;
    } else if ((style & WS_DLGFRAME) != 0) {
        border = 3;
    } else if ((style & WS_BORDER) != 0) {
        border = 1;
    }
    const int caption = (style & WS_CAPTION) == WS_CAPTION ? 23 : 0;
    const int menuBar = menu ? 20 : 0;
    return Frame{border, border + caption + menuBar, border, border};
}

constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;

HWND FailCreation(DWORD error)
{
    SetLastError(error);
    return 0;
}

}  // namespace

// Grows the client rectangle outward by the frame. Example: {0, 0, 800, 600} with
// WS_OVERLAPPEDWINDOW and no menu becomes {-8, -31, 808, 608}, an outer size of 816 by 639.
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu)
{
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Frame frame = FrameOf(style, menu != FALSE);
    rect->left -= frame.left;
    rect->top -= frame.top;
    rect->right += frame.right;
    rect->bottom += frame.bottom;
    return TRUE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    // A null name, an unknown name and an unregistered atom all fail here.
    const platform::win32::WindowClass* windowClass = platform::win32::FindClass(className);
    if (windowClass == nullptr) return FailCreation(ERROR_CANNOT_FIND_WND_CLASS);
    if (exStyle != 0) {
        platform::ReportUnimplemented("win32", "CreateWindowExW", "an extended window style is not implemented");
        return FailCreation(ERROR_NOT_SUPPORTED);
    }
    if (parent != 0 || (style & WS_CHILD) != 0 || menu != nullptr) {
        platform::ReportUnimplemented("win32", "CreateWindowExW", "a child window or a menu is not implemented");
        return FailCreation(ERROR_NOT_SUPPORTED);
    }
    if (!platform::win32::EnsureVideo()) return FailCreation(ERROR_NOT_SUPPORTED);

    const Frame frame = FrameOf(style, false);
    const int outerWidth = width == CW_USEDEFAULT ? kDefaultWidth : width;
    // When width is CW_USEDEFAULT, height is ignored and defaulted too. Example: 816 by 639 with
    // WS_OVERLAPPEDWINDOW leaves a client of 816 - 16 = 800 by 639 - 39 = 600. An outer size
    // smaller than the frame still gives a client of at least 1 by 1.
    const int outerHeight = width == CW_USEDEFAULT || height == CW_USEDEFAULT ? kDefaultHeight : height;
    const int clientWidth = std::max(1, outerWidth - frame.left - frame.right);
    const int clientHeight = std::max(1, outerHeight - frame.top - frame.bottom);
    // SDL places the client area; Windows places the outer frame.
    const int clientX = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x + frame.left;
    // Likewise y is ignored when x is CW_USEDEFAULT, and SDL then places the window on both axes.
    const int clientY = x == CW_USEDEFAULT || y == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y + frame.top;

    // Created hidden so that WM_CREATE runs before anything is on screen; ShowWindow shows it
    // afterwards and keeps visible in step.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
    if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
    // The swap chain makes a Vulkan surface on a real window; headless it renders to its own images.
    if (!platform::IsHeadless()) flags |= SDL_WINDOW_VULKAN;
    const std::string title = windowName != nullptr ? platform::WideToUtf8(windowName) : std::string();
    SDL_Window* sdlWindow = SDL_CreateWindow(title.c_str(), clientX, clientY, clientWidth, clientHeight, flags);
    if (sdlWindow == nullptr) {
        std::fprintf(stderr, "CreateWindowExW: SDL_CreateWindow failed: %s\n", SDL_GetError());
        return FailCreation(ERROR_NOT_ENOUGH_MEMORY);
    }
    platform::win32::SetX11WindowClass(sdlWindow, platform::WideToUtf8(windowClass->name));

    platform::win32::State& state = GetState();
    // Each new window takes the next value of a counter that is only ever incremented.
    const HWND handle = state.nextHandle++;
    auto window = std::make_unique<platform::win32::Window>();
    window->handle = handle;
    window->className = windowClass->name;
    window->procedure = windowClass->procedure;
    // WS_VISIBLE is left out of the stored style; it takes effect through the ShowWindow call
    // after WM_CREATE.
    window->style = style & ~WS_VISIBLE;
    window->sdl = sdlWindow;
    window->sdlId = SDL_GetWindowID(sdlWindow);
    // The window is in State and in the registry before WM_CREATE, so the procedure can already
    // pass its handle to other calls.
    state.windows[handle] = std::move(window);
    platform::RegisterWindow(handle, sdlWindow);

    // Carries the outer size after the defaults were applied, but the position as the caller
    // passed it.
    CREATESTRUCTW create{param,      instance, menu,      parent,    outerHeight, outerWidth,
                         y,          x,        static_cast<LONG>(style), windowName,  className, exStyle};
    // A procedure that returns -1 refuses creation: the window is destroyed, WM_DESTROY included,
    // and creation fails.
    if (platform::win32::SendToWindow(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(handle);
        return FailCreation(ERROR_GEN_FAILURE);
    }
    if ((style & WS_VISIBLE) != 0) ShowWindow(handle, SW_SHOW);
    return handle;
}

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND handle, int showCommand)
{
    platform::win32::Window* window = LookUpWindow(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (showCommand == SW_HIDE) {
        SDL_HideWindow(window->sdl);
        window->visible = false;
        return wasVisible;
    }
    SDL_ShowWindow(window->sdl);
    // Every command except SW_HIDE shows the window first. The minimise, maximise and restore
    // commands then change its state; any other command only shows it.
    switch (showCommand) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: SDL_MinimizeWindow(window->sdl); break;
    case SW_SHOWMAXIMIZED: SDL_MaximizeWindow(window->sdl); break;
    case SW_RESTORE: SDL_RestoreWindow(window->sdl); break;
    default: break;
    }
    // A window that becomes visible needs a paint, so it is marked invalid; showing an already
    // visible window leaves the flag alone.
    if (!window->visible) window->invalid = true;
    window->visible = true;
    return wasVisible;
}

BOOL DestroyWindow(HWND handle)
{
    platform::win32::Window* window = LookUpWindow(handle);
    // The destroying flag makes a second DestroyWindow, such as one made by the procedure during
    // WM_DESTROY, fail instead of starting a nested teardown.
    if (window == nullptr || window->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // As on Windows: hidden first, then told while its handle still works.
    window->destroying = true;
    window->visible = false;
    SDL_HideWindow(window->sdl);
    platform::win32::State& state = GetState();
    if (state.capture == handle) ReleaseCapture();
    platform::win32::SendToWindow(handle, WM_DESTROY, 0, 0);

    // Looked up again because WM_DESTROY ran the program's code; when the handle is already gone,
    // nothing is left to remove.
    window = LookUpWindow(handle);
    if (window == nullptr) return TRUE;
    // Messages still queued for the handle are dropped, so none reaches a window that no longer
    // exists.
    std::erase_if(state.queue, [handle](const platform::win32::QueuedMessage& queued) { return queued.msg.hwnd == handle; });
    if (state.focus == handle) state.focus = 0;
    platform::UnregisterWindow(handle);
    // The SDL window goes to the retired list, hidden and not destroyed, for the reason given in
    // State.
    state.retiredSdlWindows.push_back(window->sdl);
    state.windows.erase(handle);
    return TRUE;
}

BOOL GetClientRect(HWND handle, LPRECT rect)
{
    const platform::win32::Window* window = LookUpWindow(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (rect == nullptr) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    int width = 0;
    int height = 0;
    // The SDL window's size is the client area, as CreateWindowExW sized it, so the rectangle
    // starts at 0, 0.
    SDL_GetWindowSize(window->sdl, &width, &height);
    *rect = RECT{0, 0, width, height};
    return TRUE;
}

LONG_PTR GetWindowLongPtrW(HWND handle, int index)
{
    const platform::win32::Window* window = LookUpWindow(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // Only the user data and the procedure are kept per window; any other index reports itself and
    // fails.
    switch (index) {
    case GWLP_USERDATA: return window->userData;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(window->procedure);
    default:
        platform::ReportUnimplemented("win32", "GetWindowLongPtrW", "this index is not implemented");
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value)
{
    platform::win32::Window* window = LookUpWindow(handle);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A previous value of 0 is told from a failure by the last error, which is cleared here.
    SetLastError(ERROR_SUCCESS);
    LONG_PTR previous = 0;
    switch (index) {
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
    case GWLP_WNDPROC:
        // A null procedure is refused because SendToWindow calls the stored procedure without
        // checking it.
        if (value == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        previous = reinterpret_cast<LONG_PTR>(window->procedure);
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
    default:
        platform::ReportUnimplemented("win32", "SetWindowLongPtrW", "this index is not implemented");
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    platform::win32::Window* window = LookUpWindow(handle);
    if (window == nullptr) return 0;
    switch (message) {
    // By default, closing destroys the window; a procedure that handles WM_CLOSE itself can
    // refuse.
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_PAINT:
        // What BeginPaint and EndPaint would do: the window is up to date until it is invalidated.
        window->invalid = false;
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the window when no window manager took it first.
        if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN) != 0) platform::win32::SendToWindow(handle, WM_CLOSE, 0, 0);
        return 0;
    default: return 0;
    }
}
