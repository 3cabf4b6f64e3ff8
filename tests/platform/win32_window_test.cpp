/*
 * Checks window classes and window creation in the Win32 layer, used the way the engine uses them.
 * SetUp clears the two globals and registers a class whose StoringProcedure copies lpCreateParams
 * into GWLP_USERDATA on WM_CREATE and records each message with the user data it saw.
 * g_failCreation makes WM_CREATE refuse creation. CreateMainWindow sizes the window with
 * AdjustWindowRect so the client area is 960 by 540. Tests read the results back through Win32
 * calls and through the SDL window that platform::FindSdlWindow returns.
 */
#include "support/win32_test.h"
#include "platform/win32/window_registry.h"

#include <windows.h>

#include <SDL2/SDL.h>

#include <vector>

namespace {

// One record for each message StoringProcedure receives, in order.
struct Delivered {
    UINT message;
    LONG_PTR userData;  // the window's GWLP_USERDATA when the message arrived
    void* createParam;  // lpCreateParams of WM_CREATE
};
std::vector<Delivered> g_delivered;
bool g_failCreation = false;

LRESULT StoringProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    void* param = nullptr;
    if (message == WM_CREATE) {
        param = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        // Stored before the record below is made, so the WM_CREATE record already shows the
        // parameter as user data.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(param));
    }
    g_delivered.push_back({message, GetWindowLongPtrW(window, GWLP_USERDATA), param});
    // Returning -1 from WM_CREATE makes CreateWindowExW fail, and the window is destroyed, which
    // sends WM_DESTROY.
    if (message == WM_CREATE && g_failCreation) return -1;
    return DefWindowProcW(window, message, wParam, lParam);
}

class WindowTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        g_delivered.clear();
        g_failCreation = false;
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = StoringProcedure;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = L"Orrerix";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
    }

    // Created as the engine creates its window: for a client area of 960 x 540.
    HWND CreateMainWindow(void* param)
    {
        RECT rect{0, 0, 960, 540};
        // AdjustWindowRect grows the rect outward by the WS_OVERLAPPEDWINDOW frame and makes left
        // and top negative. right - left and bottom - top are then the outer size that leaves
        // exactly 960 by 540 inside.
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        return CreateWindowExW(0, L"Orrerix", L"Larkdash", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               rect.right - rect.left, rect.bottom - rect.top, 0, nullptr, nullptr, param);
    }
};

TEST_F(WindowTest, CreationSendsWmCreateWithTheParameterBeforeReturning)
{
    int application = 0;
    const HWND window = CreateMainWindow(&application);
    ASSERT_NE(window, 0);

    // Exactly one message, WM_CREATE, is delivered before CreateWindowExW returns.
    ASSERT_EQ(g_delivered.size(), 1u);
    EXPECT_EQ(g_delivered[0].message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(g_delivered[0].createParam, &application);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&application));
}

TEST_F(WindowTest, AdjustedWindowHasExactlyTheRequestedClientArea)
{
    const HWND window = CreateMainWindow(nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 960);
    EXPECT_EQ(client.bottom, 540);

    RECT adjusted{0, 0, 960, 540};
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_GT(adjusted.right - adjusted.left, 960) << "a framed window is larger than its client area";
}

TEST_F(WindowTest, WindowStartsHiddenAndResizableAndShowsOnRequest)
{
    const HWND window = CreateMainWindow(nullptr);
    SDL_Window* sdlWindow = platform::FindSdlWindow(window);
    ASSERT_NE(sdlWindow, nullptr);
    // The style has no WS_VISIBLE, so the window starts hidden. The sizing frame of
    // WS_OVERLAPPEDWINDOW makes it resizable.
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_STREQ(SDL_GetWindowTitle(sdlWindow), "Larkdash");

    // ShowWindow returns whether the window was visible before the call: FALSE the first time and
    // TRUE when repeated.
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "it was not visible before";
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_SHOWN, 0u);
    EXPECT_TRUE(ShowWindow(window, SW_SHOWDEFAULT));
}

TEST_F(WindowTest, DestroyedWindowIsToldWhileItsDataStillWorksAndThenIsGone)
{
    int application = 0;
    const HWND window = CreateMainWindow(&application);
    ASSERT_TRUE(DestroyWindow(window));

    // WM_DESTROY is the last message, and the user data is still readable when it arrives. After
    // that, GetClientRect fails on the handle, no SDL window is linked to it, and a second
    // DestroyWindow fails.
    ASSERT_EQ(g_delivered.back().message, static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(g_delivered.back().userData, reinterpret_cast<LONG_PTR>(&application));
    RECT client{};
    EXPECT_FALSE(GetClientRect(window, &client));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(platform::FindSdlWindow(window), nullptr);
    EXPECT_FALSE(DestroyWindow(window));
}

TEST_F(WindowTest, CreationRefusedByWmCreateDestroysTheWindow)
{
    g_failCreation = true;
    EXPECT_EQ(CreateMainWindow(nullptr), 0);
    // The refused WM_CREATE is followed by WM_DESTROY, both are recorded, and CreateWindowExW
    // returns 0.
    ASSERT_EQ(g_delivered.size(), 2u);
    EXPECT_EQ(g_delivered[1].message, static_cast<UINT>(WM_DESTROY));
}

TEST_F(WindowTest, UserDataStartsAtZeroAndSettingReturnsThePreviousValue)
{
    WNDCLASSEXW plain{};
    plain.cbSize = sizeof(plain);
    plain.lpfnWndProc = DefWindowProcW;
    plain.lpszClassName = L"Plain";
    ASSERT_NE(RegisterClassExW(&plain), 0);
    const HWND window = CreateWindowExW(0, L"plain", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, nullptr, nullptr,
                                        nullptr);
    ASSERT_NE(window, 0) << "class names ignore case";

    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 0);
    // SetWindowLongPtrW returns the value it replaces: 0 first, then 42.
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(SetWindowLongPtrW(window, GWLP_USERDATA, 43), 42);
    EXPECT_EQ(GetWindowLongPtrW(window, GWLP_USERDATA), 43);
}

TEST_F(WindowTest, ClassAndWindowErrors)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = StoringProcedure;
    windowClass.lpszClassName = L"ORRERIX";
    // "ORRERIX" clashes with the "Orrerix" class from SetUp, since case is ignored.
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    // cbSize must match the structure size, so 0 is refused.
    windowClass.cbSize = 0;
    windowClass.lpszClassName = L"Other";
    EXPECT_EQ(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    EXPECT_EQ(CreateWindowExW(0, L"Missing", L"", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    // None of the failed calls reached StoringProcedure.
    EXPECT_TRUE(g_delivered.empty());
}

}  // namespace
