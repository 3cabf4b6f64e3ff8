/*
 * Drives the Dear ImGui Win32 backend against a real window whose client area is 960 x 540. It
 * covers frame setup from the client size, a virtual clock and the modifier keys, mouse and key
 * messages handed straight to the message handler, DPI scale, alpha compositing, and messages
 * after shutdown. SetUp makes the window, switches to the virtual performance counter, creates a
 * context and initialises the backend. TearDown undoes only what is still alive, because one test
 * shuts the backend down and destroys the context itself.
 */
#include "support/win32_test.h"

#include <imgui_impl_win32.h>

// Declared by the caller, as Dear ImGui's header asks.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace {

class ImGuiWin32Test : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"Orrerix";
        RegisterClassExW(&windowClass);
        // AdjustWindowRect grows the rectangle by the frame, so the client area rather than the
        // outer size is 960 x 540, which NewFrame then reports as DisplaySize.
        RECT rect{0, 0, 960, 540};
        AdjustWindowRect(&rect, WS_OVERLAPPEDWINDOW, FALSE);
        window_ = CreateWindowExW(0, L"Orrerix", L"Larkdash", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  rect.right - rect.left, rect.bottom - rect.top, 0, nullptr, nullptr, nullptr);
        // With the virtual counter, time moves only when a test advances it, so DeltaTime can be
        // checked exactly.
        platform::testing::UseVirtualPerformanceCounter();
        ImGui::CreateContext();
        // A null IniFilename keeps ImGui from loading or saving its settings file between tests.
        ImGui::GetIO().IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplWin32_Init(BackendWindow(window_)));
    }

    void TearDown() override
    {
        // The guard lets MessagesWithoutTheDebugInterfaceAreIgnored, which has already shut down
        // and destroyed everything, reach TearDown without a second shutdown.
        if (ImGui::GetCurrentContext() != nullptr) {
            if (ImGui::GetIO().BackendPlatformUserData != nullptr) ImGui_ImplWin32_Shutdown();
            ImGui::DestroyContext();
        }
        Win32Test::TearDown();
    }

    // Bypasses the message queue: the handler runs at once, so io already reflects the message
    // when Send returns.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ImGui_ImplWin32_WndProcHandler(window_, message, wParam, lParam);
    }

    HWND window_ = 0;
};

TEST_F(ImGuiWin32Test, NewFrameTakesClientSizeTimeAndModifiers)
{
    platform::testing::AdvancePerformanceCounterSeconds(1.0 / 60.0);
    platform::testing::InjectSdlEvent(platform::testing::KeyEvent(window_, SDL_SCANCODE_LCTRL, true));
    MSG msg{};
    // Draining the queue delivers the injected Ctrl press before NewFrame reads the modifier keys.
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) {
    }

    ImGui_ImplWin32_NewFrame();
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.DisplaySize.x, 960.0f);
    EXPECT_EQ(io.DisplaySize.y, 540.0f);
    EXPECT_NEAR(io.DeltaTime, 1.0f / 60.0f, 1e-6f);
    EXPECT_TRUE(io.KeyCtrl);
    EXPECT_FALSE(io.KeyShift);

    ImGui_ImplWin32_NewFrame();
    EXPECT_GT(io.DeltaTime, 0.0f) << "a clock that stood still still gives time";
}

TEST_F(ImGuiWin32Test, MouseMessagesMoveAndPressAndCaptureWhileHeld)
{
    ImGuiIO& io = ImGui::GetIO();
    // -20 is packed as the WORD 0xFFEC, and the expected -20.0f shows that y is read back as
    // signed.
    EXPECT_EQ(Send(WM_MOUSEMOVE, 0, MAKELPARAM(100, static_cast<WORD>(-20))), 0);
    EXPECT_EQ(io.MousePos.x, 100.0f);
    EXPECT_EQ(io.MousePos.y, -20.0f);

    Send(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_EQ(GetCapture(), window_);
    // X2 maps to MouseDown[4]. Capture stays while any button is held and is released only after
    // the last one goes up.
    Send(WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), 0);
    EXPECT_TRUE(io.MouseDown[4]);
    Send(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetCapture(), window_) << "X2 is still held";
    Send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0);
    EXPECT_FALSE(io.MouseDown[0]);
    EXPECT_FALSE(io.MouseDown[4]);
    EXPECT_EQ(GetCapture(), 0);

    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0);
    EXPECT_EQ(io.MouseWheel, -2.0f);
}

TEST_F(ImGuiWin32Test, KeyMessagesSetTheKeysOfTheKeyMap)
{
    ImGuiIO& io = ImGui::GetIO();
    EXPECT_EQ(io.KeyMap[ImGuiKey_Space], VK_SPACE);
    Send(WM_KEYDOWN, VK_SPACE, 0x00390001);
    EXPECT_TRUE(io.KeysDown[VK_SPACE]);
    Send(WM_KEYUP, VK_SPACE, 0xC0390001);
    EXPECT_FALSE(io.KeysDown[VK_SPACE]);

    Send(WM_KEYDOWN, VK_RETURN, 0x011C0001);
    // Bit 24 of lParam, the extended-key flag, is set here and not in the Space messages, which
    // moves the key to the keypad Enter slot.
    EXPECT_TRUE(io.KeysDown[io.KeyMap[ImGuiKey_KeyPadEnter]]) << "Enter on the keypad is extended";
    EXPECT_FALSE(io.KeysDown[VK_RETURN]);

    EXPECT_EQ(Send(WM_KEYDOWN, 300, 0), 0) << "codes past 255 are ignored";
}

TEST_F(ImGuiWin32Test, WindowsAreNeverScaledAndAlphaCompositingIsRefusedAloud)
{
    ImGui_ImplWin32_EnableDpiAwareness();
    // Even after DPI awareness is asked for, the scale for the window and for a null monitor is 1.
    EXPECT_EQ(ImGui_ImplWin32_GetDpiScaleForHwnd(BackendWindow(window_)), 1.0f);
    EXPECT_EQ(ImGui_ImplWin32_GetDpiScaleForMonitor(nullptr), 1.0f);

    testing::internal::CaptureStderr();
    ImGui_ImplWin32_EnableAlphaCompositing(BackendWindow(window_));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "win32: ImGui_ImplWin32_EnableAlphaCompositing: blending the window with the desktop is not "
              "implemented\n");
}

TEST_F(ImGuiWin32Test, MessagesWithoutTheDebugInterfaceAreIgnored)
{
    ImGui_ImplWin32_Shutdown();
    EXPECT_EQ(Send(WM_LBUTTONDOWN, MK_LBUTTON, 0), 0);
    EXPECT_FALSE(ImGui::GetIO().MouseDown[0]);
    ImGui::DestroyContext();
    EXPECT_EQ(Send(WM_DESTROY, 0, 0), 0);
}

}  // namespace
