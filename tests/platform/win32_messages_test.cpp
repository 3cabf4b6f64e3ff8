/*
 * Checks how the Win32 message layer turns injected SDL events into window messages and how the
 * queue hands them out. SetUp registers a class whose procedure records each message it receives
 * in g_procedureCalls, then creates one hidden window. Each test injects SDL events for that
 * window through InjectSdlEvent, drains the queue with PeekMessageW and compares message, wParam
 * and lParam with the expected values. Other tests cover key state that follows removed messages,
 * painting once the window is shown, the path from close to quit, queue filters and mouse capture.
 * KeyDown and KeyUp build the key lParam bits that the expected key messages use.
 */
#include "support/win32_test.h"
#include "platform/win32/window_registry.h"

#include <windows.h>

#include <SDL2/SDL.h>

#include <vector>

using platform::testing::InjectSdlEvent;
using platform::testing::KeyEvent;
using platform::testing::MouseButtonEvent;
using platform::testing::MouseMotionEvent;
using platform::testing::MouseWheelEvent;
using platform::testing::WindowEvent;

namespace {

// Holds every message that reaches RecordingProcedure, in order. SetUp clears it after creation,
// so creation messages are not counted.
std::vector<UINT> g_procedureCalls;

// Closes through DefWindowProcW and quits with code 7 when destroyed, as a program's main window does.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_procedureCalls.push_back(message);
    if (message == WM_DESTROY) {
        PostQuitMessage(7);
        return 0;
    }
    // Returning 0 without BeginPaint leaves the window invalid, so WM_PAINT comes again each time
    // the queue is empty.
    if (message == WM_PAINT) return 0;  // never validated, as the engine's window
    return DefWindowProcW(window, message, wParam, lParam);
}

// One expected queued message. ExpectMessages also checks that its hwnd is the test window.
struct Expected {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class MessagesTest : public Win32Test {
protected:
    void SetUp() override
    {
        Win32Test::SetUp();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = RecordingProcedure;
        windowClass.lpszClassName = L"Orrerix";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        // The style has no WS_VISIBLE, so the window starts hidden and gets no WM_PAINT until
        // ShowWindow.
        window_ = CreateWindowExW(0, L"Orrerix", L"Larkdash", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 976,
                                  579, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, 0);
        g_procedureCalls.clear();
    }

    // Takes every queued message; the window is hidden, so no WM_PAINT ends the list.
    std::vector<MSG> TakeAll()
    {
        std::vector<MSG> taken;
        MSG msg{};
        while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE) && taken.size() < 100) taken.push_back(msg);
        return taken;
    }

    void ExpectMessages(const std::vector<Expected>& expected, const char* what)
    {
        const std::vector<MSG> taken = TakeAll();
        // An assertion, so the test stops on a size mismatch before the loop below indexes both
        // vectors by the same position.
        ASSERT_EQ(taken.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(testing::Message() << what << ", message " << i);
            EXPECT_EQ(taken[i].hwnd, window_);
            EXPECT_EQ(taken[i].message, expected[i].message);
            EXPECT_EQ(taken[i].wParam, expected[i].wParam);
            EXPECT_EQ(static_cast<uint64_t>(taken[i].lParam), static_cast<uint64_t>(expected[i].lParam));
        }
    }

    // Adds the SDL window's position to a client point. The result is the screen point that wheel
    // messages carry.
    POINT ScreenOf(int x, int y)
    {
        int left = 0;
        int top = 0;
        SDL_GetWindowPosition(platform::FindSdlWindow(window_), &left, &top);
        return POINT{left + x, top + y};
    }

    HWND window_ = 0;
};

// Key lParam: repeat count 1, scan code in bits 16-23, extended key in bit 24.
constexpr LPARAM KeyDown(DWORD scan, bool extended = false) { return 1 | (scan << 16) | (extended ? 1u << 24 : 0); }
// For example, KeyDown(0x1E) is 0x001E0001. KeyUp(0x1E) also sets bit 30 (previous state) and bit
// 31 (transition), which gives 0xC01E0001.
constexpr LPARAM KeyUp(DWORD scan, bool extended = false) { return KeyDown(scan, extended) | 0xC0000000u; }

// One SDL scancode, with the virtual key and scan code its key messages must carry and whether
// they set the extended bit.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    WPARAM virtualKey;
    DWORD scan;
    bool extended;
};

// Some keys share a virtual key and differ only in scan code or extended bit. Both Shifts give
// VK_SHIFT with different scan codes. Right Ctrl uses left Ctrl's scan code plus the extended bit,
// and keypad Enter uses Return's scan code plus that bit.
constexpr KeyCase kKeys[] = {
    {"A", SDL_SCANCODE_A, 'A', 0x1E, false},
    {"W", SDL_SCANCODE_W, 'W', 0x11, false},
    {"S", SDL_SCANCODE_S, 'S', 0x1F, false},
    {"D", SDL_SCANCODE_D, 'D', 0x20, false},
    {"Z", SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {"0", SDL_SCANCODE_0, '0', 0x0B, false},
    {"1", SDL_SCANCODE_1, '1', 0x02, false},
    {"9", SDL_SCANCODE_9, '9', 0x0A, false},
    {"Space", SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {"Return", SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {"Escape", SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {"Tab", SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {"Left", SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {"Right", SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {"Up", SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {"Down", SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {"Delete", SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {"F1", SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {"F5", SDL_SCANCODE_F5, VK_F5, 0x3F, false},
    {"F11", SDL_SCANCODE_F11, VK_F11, 0x57, false},
    {"F12", SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {"left Shift", SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {"right Shift", SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {"left Ctrl", SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {"right Ctrl", SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {"left Windows", SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {"keypad 7", SDL_SCANCODE_KP_7, VK_NUMPAD7, 0x47, false},
    {"minus", SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
};

TEST_F(MessagesTest, KeysBecomeKeyMessagesWithVirtualKeyAndScanCode)
{
    // Each key is pressed, released and checked before the next one, so a mismatch is reported
    // under that key's name.
    for (const KeyCase& key : kKeys) {
        InjectSdlEvent(KeyEvent(window_, key.scancode, true));
        InjectSdlEvent(KeyEvent(window_, key.scancode, false));
        ExpectMessages({{WM_KEYDOWN, key.virtualKey, KeyDown(key.scan, key.extended)},
                        {WM_KEYUP, key.virtualKey, KeyUp(key.scan, key.extended)}},
                       key.name);
    }
}

TEST_F(MessagesTest, LettersFollowTheKeyboardLayout)
{
    // On a French layout the key in the place of Q types A.
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_Q, SDLK_a, true));
    // The virtual key follows the SDL key code, while the scan code stays that of the physical
    // key, 0x10. That gives lParam 0x00100001.
    ExpectMessages({{WM_KEYDOWN, 'A', KeyDown(0x10)}}, "A on the Q key");
}

TEST_F(MessagesTest, HeldKeyRepeatsAsKeyDownWithThePreviousStateBit)
{
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_SPACE, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_SPACE, true, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_SPACE, true, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_SPACE, false));
    // Repeats set bit 30, previous state down, so 0x00390001 becomes 0x40390001. The release also
    // sets bit 31, which gives 0xC0390001.
    ExpectMessages({{WM_KEYDOWN, VK_SPACE, 0x00390001},
                    {WM_KEYDOWN, VK_SPACE, 0x40390001},
                    {WM_KEYDOWN, VK_SPACE, 0x40390001},
                    {WM_KEYUP, VK_SPACE, 0xC0390001}},
                   "Space held");
}

TEST_F(MessagesTest, AltCombinationsAreSystemKeysUnlessCtrlTakesPart)
{
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_LALT, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_X, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_X, false));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_LALT, false));
    // While Alt is held, keys come as WM_SYSKEYDOWN and WM_SYSKEYUP with bit 29 set: 0x202D0001
    // for X down and 0xE02D0001 for X up. Alt's own press has bit 29 set. Its release has bit 29
    // clear, 0xC0380001, because Alt is no longer held.
    ExpectMessages({{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
                    {WM_SYSKEYDOWN, 'X', 0x202D0001},
                    {WM_SYSKEYUP, 'X', 0xE02D0001},
                    {WM_SYSKEYUP, VK_MENU, 0xC0380001}},
                   "Alt+X");

    // AltGr reaches programs as Ctrl+Alt: ordinary key messages.
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_LCTRL, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_RALT, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_E, true));
    // With Ctrl held, Alt and E come as plain key messages. Right Alt carries the extended bit,
    // 0x21380001, and E still has bit 29 because Alt is down, 0x20120001.
    ExpectMessages({{WM_KEYDOWN, VK_CONTROL, 0x001D0001},
                    {WM_KEYDOWN, VK_MENU, 0x21380001},
                    {WM_KEYDOWN, 'E', 0x20120001}},
                   "Ctrl+Alt+E");
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_E, false));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_LCTRL, false));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_RALT, false));
    // Ctrl is released before right Alt, so the Alt release is a WM_SYSKEYUP again. Bit 29 is
    // clear and the extended bit stays, which gives 0xC1380001.
    ExpectMessages({{WM_KEYUP, 'E', 0xE0120001}, {WM_KEYUP, VK_CONTROL, 0xE01D0001}, {WM_SYSKEYUP, VK_MENU, 0xC1380001}},
                   "releasing Ctrl+Alt+E");

    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_F10, true));
    // F10 comes as a system key even without Alt, so its lParam has bit 29 clear.
    ExpectMessages({{WM_SYSKEYDOWN, VK_F10, 0x00440001}}, "F10 alone");
}

TEST_F(MessagesTest, KeyStateFollowsTheMessagesTakenNotTheInputAhead)
{
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_RSHIFT, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_A, true));
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0) << "a message only looked at changes nothing";

    ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));
    // Removing the right Shift message updates the key state. A negative GetKeyState value means
    // the high bit is set, so the key is down: VK_SHIFT and VK_RSHIFT are down, VK_LSHIFT is not.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_LSHIFT), 0);
    EXPECT_EQ(GetKeyState('A'), 0) << "its message is still queued";

    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_RSHIFT, false));
    // Taking every message applies both the A press and the Shift release. A stays down because no
    // release was injected for it.
    TakeAll();
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    EXPECT_LT(GetKeyState('A'), 0);
}

TEST_F(MessagesTest, MouseInputBecomesMouseMessages)
{
    // Wheel messages carry screen coordinates, while move and button messages carry client ones,
    // so the wheel point is converted with ScreenOf.
    const POINT wheelAt = ScreenOf(30, 40);
    const LPARAM wheelPoint = MAKELPARAM(wheelAt.x, wheelAt.y);
    InjectSdlEvent(MouseMotionEvent(window_, 10, 20));
    InjectSdlEvent(MouseMotionEvent(window_, -5, -7));  // outside, while captured
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_LEFT, true, 1, 2));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_RIGHT, true, 1, 2));
    InjectSdlEvent(MouseMotionEvent(window_, 3, 4));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_LEFT, false, 1, 2));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_RIGHT, false, 1, 2));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_MIDDLE, true, 5, 6));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_MIDDLE, false, 5, 6));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_X1, true, 7, 8));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_X1, false, 7, 8));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_X2, true, 7, 8));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_X2, false, 7, 8));
    InjectSdlEvent(MouseWheelEvent(window_, 0, 1, 30, 40));
    InjectSdlEvent(MouseWheelEvent(window_, 0, -2, 30, 40));
    InjectSdlEvent(MouseWheelEvent(window_, 1, 0, 30, 40));
    // wParam holds the MK_ flags of the buttons still down after the event, so the left release
    // reports only MK_RBUTTON. Negative coordinates keep their 16-bit form: -5 and -7 become
    // 0xFFFB and 0xFFF9. X-button messages name the button in the high word. The wheel gives 120
    // per step, so -2 steps is -240 as a WORD.
    ExpectMessages({{WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)},
                    {WM_MOUSEMOVE, 0, MAKELPARAM(0xFFFB, 0xFFF9)},
                    {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 2)},
                    {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(1, 2)},
                    {WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(3, 4)},
                    {WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(1, 2)},
                    {WM_RBUTTONUP, 0, MAKELPARAM(1, 2)},
                    {WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 6)},
                    {WM_MBUTTONUP, 0, MAKELPARAM(5, 6)},
                    {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON1, XBUTTON1), MAKELPARAM(7, 8)},
                    {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(7, 8)},
                    {WM_XBUTTONDOWN, MAKEWPARAM(MK_XBUTTON2, XBUTTON2), MAKELPARAM(7, 8)},
                    {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(7, 8)},
                    {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), wheelPoint},
                    {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), wheelPoint},
                    {WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), wheelPoint}},
                   "mouse");
}

TEST_F(MessagesTest, WindowManagerRequestsAndFocusBecomeMessages)
{
    // Focus gained, focus lost and close become WM_SETFOCUS, WM_KILLFOCUS and WM_CLOSE, with both
    // parameters 0.
    InjectSdlEvent(WindowEvent(window_, SDL_WINDOWEVENT_FOCUS_GAINED));
    InjectSdlEvent(WindowEvent(window_, SDL_WINDOWEVENT_FOCUS_LOST));
    InjectSdlEvent(WindowEvent(window_, SDL_WINDOWEVENT_CLOSE));
    ExpectMessages({{WM_SETFOCUS, 0, 0}, {WM_KILLFOCUS, 0, 0}, {WM_CLOSE, 0, 0}}, "window events");
}

TEST_F(MessagesTest, NothingIsPaintedBeforeTheWindowIsShownThenPaintComesWheneverTheQueueIsEmpty)
{
    MSG msg{};
    // The window is still hidden, so an empty queue returns nothing.
    EXPECT_FALSE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));

    ShowWindow(window_, SW_SHOWDEFAULT);
    // Each dispatch reaches RecordingProcedure, which does not validate the window, so the next
    // peek on an empty queue yields WM_PAINT again. Three rounds record three paints.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
        EXPECT_EQ(msg.hwnd, window_);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(g_procedureCalls, std::vector<UINT>(3, WM_PAINT));

    // PostWindowMessage queues the message directly, with no SDL event.
    platform::testing::PostWindowMessage(window_, WM_KEYDOWN, 'W', 0x00110001);
    ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN)) << "queued messages come before WM_PAINT";
    ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
}

TEST_F(MessagesTest, ValidatedWindowIsPaintedAgainOnlyWhenUncovered)
{
    ShowWindow(window_, SW_SHOWDEFAULT);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));
    // DefWindowProcW validates the window for WM_PAINT. After that, an empty queue yields nothing.
    DefWindowProcW(window_, WM_PAINT, 0, 0);
    EXPECT_FALSE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));

    // An expose event makes the window invalid again, so WM_PAINT returns.
    InjectSdlEvent(WindowEvent(window_, SDL_WINDOWEVENT_EXPOSED));
    ASSERT_TRUE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
}

TEST_F(MessagesTest, CloseDestroysTheWindowAndQuitComesBeforeAnyFurtherPaint)
{
    ShowWindow(window_, SW_SHOWDEFAULT);
    InjectSdlEvent(WindowEvent(window_, SDL_WINDOWEVENT_CLOSE));

    std::vector<UINT> taken;
    MSG msg{};
    // The loop stops at WM_QUIT before dispatching it, and the cap of 10 bounds it. Dispatching
    // WM_CLOSE reaches DefWindowProcW, which destroys the window, and RecordingProcedure answers
    // WM_DESTROY by posting quit code 7.
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE) && taken.size() < 10) {
        taken.push_back(msg.message);
        if (msg.message == WM_QUIT) break;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(taken, (std::vector<UINT>{WM_CLOSE, WM_QUIT}));
    EXPECT_EQ(msg.wParam, 7u) << "the exit code";
    EXPECT_EQ(g_procedureCalls, (std::vector<UINT>{WM_CLOSE, WM_DESTROY})) << "WM_DESTROY is sent within the close";
    EXPECT_FALSE(PeekMessageW(&msg, 0, 0, 0, PM_REMOVE)) << "the quit is taken once and the window is gone";
}

TEST_F(MessagesTest, AltF4ClosesTheWindow)
{
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_LALT, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_F4, true));
    MSG msg{};
    while (PeekMessageW(&msg, 0, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchMessageW(&msg);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(g_procedureCalls, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_CLOSE, WM_DESTROY}));
}

TEST_F(MessagesTest, FiltersSelectByWindowAndRange)
{
    platform::testing::PostWindowMessage(window_, WM_KEYDOWN, 'A', 0);
    // This message is posted with window 0, so it belongs to no window.
    platform::testing::PostWindowMessage(0, WM_USER, 1, 2);
    platform::testing::PostWindowMessage(window_, WM_MOUSEMOVE, 0, 0);
    MSG msg{};
    // The mouse range skips the key message posted earlier, which stays in the queue.
    ASSERT_TRUE(PeekMessageW(&msg, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, -1, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER)) << "-1 asks for messages of no window";
    EXPECT_EQ(msg.hwnd, 0);
    // Filtering by window_ returns the key message that is left.
    ASSERT_TRUE(PeekMessageW(&msg, window_, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(MessagesTest, CaptureIsKeptUntilReleased)
{
    EXPECT_EQ(GetCapture(), 0);
    // SetCapture returns the window that held the capture before, none here. ReleaseCapture clears
    // it again.
    EXPECT_EQ(SetCapture(window_), 0);
    EXPECT_EQ(GetCapture(), window_);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), 0);
    SetCapture(window_);
    DestroyWindow(window_);
    EXPECT_EQ(GetCapture(), 0) << "a destroyed window loses the capture";
}

}  // namespace
