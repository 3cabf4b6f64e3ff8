#include <imgui_impl_win32.h>

#include <windows.h>
#include <windowsx.h>

#include <cstdint>

#include "unimplemented.h"

namespace {

// Keypad Enter has the code of Enter; Dear ImGui tells the two apart by this slot past the
// 256 virtual keys.
constexpr int kKeypadEnter = VK_RETURN + 256;

struct Backend {
    HWND window = 0;
    LONGLONG frequency = 0;
    LONGLONG lastTime = 0;
};

Backend* CurrentBackend()
{
    return ImGui::GetCurrentContext() != nullptr ? static_cast<Backend*>(ImGui::GetIO().BackendPlatformUserData)
                                                 : nullptr;
}

bool AnyMouseButtonDown(const ImGuiIO& io)
{
    for (bool down : io.MouseDown) {
        if (down) return true;
    }
    return false;
}

void SetMouseButton(ImGuiIO& io, HWND window, int button, bool down)
{
    // Like Windows programs, keep the mouse while a button is held, so that a drag that leaves the
    // window still ends in it.
    if (down && !AnyMouseButtonDown(io) && GetCapture() == 0) SetCapture(window);
    io.MouseDown[button] = down;
    if (!down && !AnyMouseButtonDown(io) && GetCapture() == window) ReleaseCapture();
}

bool IsDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// Dear ImGui hands windows over as void*: here the window id is the pointer's value.
HWND WindowFromBackendHandle(void* hwnd) { return static_cast<HWND>(reinterpret_cast<intptr_t>(hwnd)); }

}  // namespace

bool ImGui_ImplWin32_Init(void* hwnd)
{
    const HWND window = WindowFromBackendHandle(hwnd);
    ImGuiIO& io = ImGui::GetIO();
    IM_ASSERT(io.BackendPlatformUserData == nullptr && "the platform backend is already initialised");
    LARGE_INTEGER frequency{};
    LARGE_INTEGER now{};
    if (!QueryPerformanceFrequency(&frequency) || !QueryPerformanceCounter(&now)) return false;

    auto* backend = IM_NEW(Backend)();
    backend->window = window;
    backend->frequency = frequency.QuadPart;
    backend->lastTime = now.QuadPart;
    io.BackendPlatformUserData = backend;
    io.BackendPlatformName = "larkdash_win32";

    io.KeyMap[ImGuiKey_Tab] = VK_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = VK_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = VK_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = VK_UP;
    io.KeyMap[ImGuiKey_DownArrow] = VK_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = VK_PRIOR;
    io.KeyMap[ImGuiKey_PageDown] = VK_NEXT;
    io.KeyMap[ImGuiKey_Home] = VK_HOME;
    io.KeyMap[ImGuiKey_End] = VK_END;
    io.KeyMap[ImGuiKey_Insert] = VK_INSERT;
    io.KeyMap[ImGuiKey_Delete] = VK_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = VK_BACK;
    io.KeyMap[ImGuiKey_Space] = VK_SPACE;
    io.KeyMap[ImGuiKey_Enter] = VK_RETURN;
    io.KeyMap[ImGuiKey_Escape] = VK_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = kKeypadEnter;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
    return true;
}

void ImGui_ImplWin32_Shutdown()
{
    Backend* backend = CurrentBackend();
    IM_ASSERT(backend != nullptr && "the platform backend is not initialised");
    ImGuiIO& io = ImGui::GetIO();
    io.BackendPlatformUserData = nullptr;
    io.BackendPlatformName = nullptr;
    IM_DELETE(backend);
}

void ImGui_ImplWin32_NewFrame()
{
    Backend* backend = CurrentBackend();
    IM_ASSERT(backend != nullptr && "ImGui_ImplWin32_Init was not called");
    ImGuiIO& io = ImGui::GetIO();

    RECT client{};
    if (GetClientRect(backend->window, &client)) {
        io.DisplaySize = ImVec2(static_cast<float>(client.right - client.left),
                                static_cast<float>(client.bottom - client.top));
    }
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const float elapsed = static_cast<float>(now.QuadPart - backend->lastTime) / static_cast<float>(backend->frequency);
    // Dear ImGui needs time to pass from one frame to the next, even when the clock stood still.
    io.DeltaTime = elapsed > 0.0f ? elapsed : 1.0e-6f;
    backend->lastTime = now.QuadPart;

    io.KeyCtrl = IsDown(VK_CONTROL);
    io.KeyShift = IsDown(VK_SHIFT);
    io.KeyAlt = IsDown(VK_MENU);
    io.KeySuper = IsDown(VK_LWIN) || IsDown(VK_RWIN);
}

// The window is never scaled here: windows and their messages are in pixels already, as for a
// program that is aware of the display's DPI.
void ImGui_ImplWin32_EnableDpiAwareness() {}

float ImGui_ImplWin32_GetDpiScaleForHwnd(void*) { return 1.0f; }

float ImGui_ImplWin32_GetDpiScaleForMonitor(void*) { return 1.0f; }

void ImGui_ImplWin32_EnableAlphaCompositing(void*)
{
    platform::ReportUnimplemented("win32", "ImGui_ImplWin32_EnableAlphaCompositing",
                                  "blending the window with the desktop is not implemented");
}

// Declared by the program, as Dear ImGui's header asks, so the header needs no <windows.h>.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages also come before the debug interface starts and after it has shut down.
    if (CurrentBackend() == nullptr) return 0;
    ImGuiIO& io = ImGui::GetIO();
    switch (message) {
    case WM_MOUSEMOVE:
        io.MousePos = ImVec2(static_cast<float>(GET_X_LPARAM(lParam)), static_cast<float>(GET_Y_LPARAM(lParam)));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: SetMouseButton(io, window, 0, message == WM_LBUTTONDOWN); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: SetMouseButton(io, window, 1, message == WM_RBUTTONDOWN); return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: SetMouseButton(io, window, 2, message == WM_MBUTTONDOWN); return 0;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        SetMouseButton(io, window, GET_XBUTTON_WPARAM(wParam) == XBUTTON1 ? 3 : 4, message == WM_XBUTTONDOWN);
        return 0;
    case WM_MOUSEWHEEL:
        io.MouseWheel += static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
        return 0;
    case WM_MOUSEHWHEEL:
        io.MouseWheelH += static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: {
        if (wParam >= 256) return 0;
        const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        int key = static_cast<int>(wParam);
        if (key == VK_RETURN && (HIWORD(lParam) & KF_EXTENDED) != 0) key = kKeypadEnter;
        io.KeysDown[key] = down;
        return 0;
    }
    case WM_CHAR:
        if (wParam > 0 && wParam < 0x110000) io.AddInputCharacter(static_cast<unsigned int>(wParam));
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: io.AddFocusEvent(message == WM_SETFOCUS); return 0;
    default: return 0;
    }
}
