// The window procedure: which messages write the input state and how, which reach the debug
// interface, and the releases that must not be lost (Alt held, focus lost).
#include "engine/Application.h"

#include "engine/Input.h"
#include "support/win32_test.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_impl_win32.h>

#include <memory>
#include <vector>

namespace {

// One window message as the procedure receives it; both parameters default to zero, so a case can
// name just the message, as in {WM_LBUTTONDOWN}.
struct Message {
    UINT message;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// An application with only its input block, on a window of the application's class.
class ApplicationWindowTest : public Win32Test {
protected:
    // The input block is created before the window so that the window procedure already has
    // somewhere to write when creation sends its first messages; the assertion stops the test if
    // no window was made.
    void SetUp() override
    {
        Win32Test::SetUp();
        app_.input = std::make_unique<Input>();
        window_ = app_.CreateMainWindow(nullptr);
        ASSERT_NE(window_, 0);
    }

    // Only the debug-interface test creates an ImGui context, so the backend is shut down and the
    // context destroyed only when one exists, and in that order, before the base fixture's own
    // teardown.
    void TearDown() override
    {
        if (ImGui::GetCurrentContext() != nullptr) {
            ImGui_ImplWin32_Shutdown();
            ImGui::DestroyContext();
        }
        Win32Test::TearDown();
    }

    // Calls the static window procedure directly with the fixture's window, so each message is
    // handled at once and its result returned, with no message queue in between.
    LRESULT Send(const Message& m) { return Application::WindowProc(window_, m.message, m.wParam, m.lParam); }
    // The list form also expects every message to be reported as handled, a result of 0.
    void Send(const std::vector<Message>& messages)
    {
        for (const Message& m : messages) EXPECT_EQ(Send(m), 0);
    }

    Application app_{L"Larkdash"};
    HWND window_ = 0;
};

// The window's user data points back at the application, which is how the static procedure finds
// it; the frame is 16 wider and 39 taller than the 960 by 540 client area, 976 by 579.
TEST_F(ApplicationWindowTest, CreationMakesTheApplicationTheWindowsUserData)
{
    EXPECT_EQ(GetWindowLongPtrW(window_, GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&app_));
    EXPECT_EQ(g_mainWindow, window_);
    // The client area, not the frame, has the application's size.
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_, &client));
    EXPECT_EQ(client.right - client.left, 960);
    EXPECT_EQ(client.bottom - client.top, 540);
    EXPECT_EQ(g_windowRect.right - g_windowRect.left, 976);
    EXPECT_EQ(g_windowRect.bottom - g_windowRect.top, 579);
}

// Read from the cases, a key is 0 up, 1 held, 2 released and 3 pressed: from 0 a key-down gives 3,
// a second key-down turns that 3 into 1, and a key-up gives 2.
TEST_F(ApplicationWindowTest, KeyMessagesWriteTheKeyState)
{
    struct Case {
        const char* what;
        uint8_t before;
        std::vector<Message> messages;
        uint8_t after;
    };
    const Case cases[] = {
        {"a press reads pressed", 0, {{WM_KEYDOWN, 'W'}}, 3},
        {"a press after a release reads pressed", 2, {{WM_KEYDOWN, 'W'}}, 3},
        {"a repeat of a held key leaves it held", 1, {{WM_KEYDOWN, 'W'}, {WM_KEYDOWN, 'W'}}, 1},
        {"a second key-down before any frame reads held", 0, {{WM_KEYDOWN, 'W'}, {WM_KEYDOWN, 'W'}}, 1},
        {"pressed and let go before a frame reads released", 0, {{WM_KEYDOWN, 'W'}, {WM_KEYUP, 'W'}}, 2},
        {"let go and pressed again reads pressed", 1, {{WM_KEYUP, 'W'}, {WM_KEYDOWN, 'W'}}, 3},
        {"a key let go while Alt is down reads released", 1, {{WM_SYSKEYUP, 'W'}}, 2},
        {"a key pressed while Alt is down is not the game's", 0, {{WM_SYSKEYDOWN, 'W'}}, 0},
    };
    // Each case writes its own starting value first, so no case depends on what the one before it
    // left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app_.input->keys['W'] = c.before;
        for (const Message& m : c.messages) Send(m);
        EXPECT_EQ(app_.input->keys['W'], c.after);
    }
}

// The whole table is copied before and compared after, so a stray write anywhere is caught, not
// only at the codes that were sent.
TEST_F(ApplicationWindowTest, AKeyCodeBeyondTheTableChangesNothing)
{
    const std::vector<uint8_t> before(std::begin(app_.input->keys), std::end(app_.input->keys));
    Send({{WM_KEYDOWN, 256}, {WM_KEYUP, 300}, {WM_SYSKEYUP, 1000}});
    EXPECT_EQ(std::vector<uint8_t>(std::begin(app_.input->keys), std::end(app_.input->keys)), before);
}

TEST_F(ApplicationWindowTest, MouseButtonMessagesWriteTheButtonStates)
{
    struct Case {
        const char* what;
        std::vector<Message> messages;
        std::vector<uint8_t> buttons;  // left, right, middle, X1, X2
    };
    const Case cases[] = {
        {"left down", {{WM_LBUTTONDOWN}}, {3, 0, 0, 0, 0}},
        {"left down twice stays pressed", {{WM_LBUTTONDOWN}, {WM_LBUTTONDOWN}}, {3, 0, 0, 0, 0}},
        {"left down and up before a frame", {{WM_LBUTTONDOWN}, {WM_LBUTTONUP}}, {2, 0, 0, 0, 0}},
        {"right and middle", {{WM_RBUTTONDOWN}, {WM_MBUTTONDOWN}, {WM_MBUTTONUP}}, {0, 3, 2, 0, 0}},
        {"X1 down, X2 up", {{WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1)}, {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2)}},
         {0, 0, 0, 3, 2}},
        {"an unknown X button", {{WM_XBUTTONDOWN, MAKEWPARAM(0, 3)}, {WM_XBUTTONDOWN, MAKEWPARAM(0, 0)}},
         {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every button is reset before each case, because the cases expect all five states and not
        // only the ones they touch.
        std::fill(std::begin(app_.input->mouseButtons), std::end(app_.input->mouseButtons), 0);
        Send(c.messages);
        EXPECT_EQ(std::vector<uint8_t>(std::begin(app_.input->mouseButtons), std::end(app_.input->mouseButtons)),
                  c.buttons);
    }
}

TEST_F(ApplicationWindowTest, MouseMovesAndTheWheelWriteSignedPositions)
{
    // The coordinates are signed 16-bit words, so a low word of 0xFFFB must read as -5 and not as
    // 65531.
    Send({{WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-5), 700)}});
    EXPECT_EQ(app_.input->mouseX, -5);
    EXPECT_EQ(app_.input->mouseY, 700);

    // The wheel delta -120 from wParam's high word is multiplied by lParam's signed coordinates:
    // -120 times -2 gives 240, and -120 times 3 gives -360.
    Send({{WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(static_cast<WORD>(-2), 3)}});
    EXPECT_EQ(app_.input->wheelX, 240);
    EXPECT_EQ(app_.input->wheelY, -360);
}

// Held (1), pressed (3) and released (2) keys all end released (2), an up key such as 'D' stays 0,
// and the held right button, index 1, is released too.
TEST_F(ApplicationWindowTest, LosingTheFocusReleasesWhatIsDown)
{
    app_.input->keys['W'] = 1;
    app_.input->keys['A'] = 3;
    app_.input->keys['S'] = 2;
    app_.input->mouseButtons[1] = 1;
    Send(Message{WM_KILLFOCUS});
    EXPECT_EQ(app_.input->keys['W'], 2);
    EXPECT_EQ(app_.input->keys['A'], 2);
    EXPECT_EQ(app_.input->keys['S'], 2);
    EXPECT_EQ(app_.input->keys['D'], 0);
    EXPECT_EQ(app_.input->mouseButtons[1], 2);
}

TEST_F(ApplicationWindowTest, OnlyTheHandledMessagesReachTheDebugInterface)
{
    ImGui::CreateContext();
    ASSERT_TRUE(ImGui_ImplWin32_Init(BackendWindow(window_)));
    ImGuiIO& io = ImGui::GetIO();

    // Had WM_CHAR reached ImGui, 'x' would be queued as a character; had the Alt+F10 key-down
    // reached it, F10 would read as down.
    Send(Message{WM_CHAR, 'x'});
    Send(Message{WM_SYSKEYDOWN, VK_F10});
    EXPECT_TRUE(io.InputQueueCharacters.empty());
    EXPECT_FALSE(io.KeysDown[VK_F10]);

    // A button press, a key-down and a move are forwarded, and the position arrives as floats, 12
    // and 34.
    Send({{WM_LBUTTONDOWN}, {WM_KEYDOWN, VK_TAB}, {WM_MOUSEMOVE, 0, MAKELPARAM(12, 34)}});
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_TRUE(io.KeysDown[VK_TAB]);
    EXPECT_EQ(io.MousePos.x, 12.0f);
    EXPECT_EQ(io.MousePos.y, 34.0f);

    // A release while Alt is down reaches it too, so neither side keeps the key held.
    Send(Message{WM_SYSKEYUP, VK_TAB});
    EXPECT_FALSE(io.KeysDown[VK_TAB]);
}

}  // namespace
