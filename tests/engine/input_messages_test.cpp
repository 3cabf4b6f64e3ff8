// Keyboard and mouse input through the message queue and the application's window procedure into
// the input block: key messages frame by frame with the ageing between frames, and the window
// system's own events.
#include "support/input_test.h"

#include "engine/Application.h"
#include "engine/Input.h"

#include <memory>
#include <vector>

using platform::testing::InjectSdlEvent;
using platform::testing::KeyEvent;
using platform::testing::MouseButtonEvent;
using platform::testing::MouseMotionEvent;
using platform::testing::PostWindowMessage;

namespace {

// One window message as posted to the test window; a list of these makes up the messages of one
// frame.
struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class InputMessagesTest : public InputDevicesTest {
protected:
    void SetUp() override
    {
        InputDevicesTest::SetUp();
        application_ = std::make_unique<Application>(L"test");
        application_->input = std::make_unique<Input>();
        input_ = application_->input.get();
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Application::WindowProc;
        windowClass.lpszClassName = L"InputMessages";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        // The application goes in as the creation parameter, and the class routes every message to
        // Application::WindowProc, which updates the input block set on the application above.
        window_ = CreateWindowExW(0, L"InputMessages", L"test", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320,
                                  240, 0, nullptr, nullptr, application_.get());
        ASSERT_NE(window_, 0);
    }

    void TearDown() override
    {
        // The window is destroyed and its remaining messages are dispatched while the application
        // still exists, so no message reaches the window procedure after the application is gone.
        DestroyWindow(window_);
        Drain();
        application_.reset();
        InputDevicesTest::TearDown();
    }

    // Delivers the messages through the queue, as the message loop would, up to the next frame.
    void Deliver(const std::vector<Message>& messages)
    {
        for (const Message& m : messages) PostWindowMessage(window_, m.message, m.wParam, m.lParam);
        Drain();
    }

    void Drain()
    {
        MSG msg{};
        // The cap of 1000 messages keeps a queue that keeps refilling from hanging the test.
        for (int taken = 0; taken < 1000 && PeekMessageW(&msg, 0, 0, 0, PM_REMOVE); ++taken) {
            // Stopping at WM_PAINT ends the drain where the message loop would draw a frame.
            if (msg.message == WM_PAINT) break;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    std::unique_ptr<Application> application_;
    Input* input_ = nullptr;
    HWND window_ = 0;
};

constexpr WPARAM kKey = 0x41;  // A
// kRepeat differs from kDown only in bit 30 of lParam, which Win32 sets when the key was already
// down; kUp also sets bit 31, the transition bit.
const Message kDown{WM_KEYDOWN, kKey, 0x001E0001};
const Message kRepeat{WM_KEYDOWN, kKey, 0x401E0001};
const Message kUp{WM_KEYUP, kKey, static_cast<LPARAM>(0xC01E0001u)};

TEST_F(InputMessagesTest, KeyMessagesBetweenFramesGiveTheStateEachFrameReads)
{
    struct Case {
        const char* name;
        std::vector<std::vector<Message>> frames;  // the messages before each frame
        std::vector<uint8_t> states;               // what each frame reads
    };
    // In the raw values read here, 3 is pressed, 1 held, 2 released and 0 up. A down and an up in
    // one frame read released, an up then a down read pressed again, and a repeat in the press's
    // own frame already reads held.
    const Case cases[] = {
        {"press and hold", {{kDown}, {}, {}}, {3, 1, 1}},
        {"press and release", {{kDown}, {kUp}, {}}, {3, 2, 0}},
        {"down and up before a frame", {{kDown, kUp}, {}}, {2, 0}},
        {"held, released and pressed again before a frame", {{kDown}, {kUp, kDown}, {}}, {3, 3, 1}},
        {"repeats of a held key", {{kDown, kRepeat}, {kRepeat, kRepeat}, {kRepeat}, {kUp}}, {1, 1, 1, 2}},
        {"a repeat in a later frame", {{kDown}, {kRepeat}, {kUp}}, {3, 1, 2}},
        {"a key-up of a key that was never down", {{kUp}, {}}, {2, 0}},
        {"a release through WM_SYSKEYUP", {{kDown}, {{WM_SYSKEYUP, kKey, 0}}, {}}, {3, 2, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from an up key, so the state one case leaves does not carry into the
        // next.
        input_->keys[kKey] = 0;
        for (size_t frame = 0; frame < c.frames.size(); ++frame) {
            Deliver(c.frames[frame]);
            EXPECT_EQ(input_->keys[kKey], c.states[frame]) << c.name << ", frame " << frame;
            // The state is aged before the next frame's messages, as the frame loop does.
            input_->EndFrame();
        }
    }
}

TEST_F(InputMessagesTest, KeysAndTheMouseOfTheWindowSystemReachTheInputBlock)
{
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_W, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_SPACE, true));
    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_SPACE, false));
    InjectSdlEvent(MouseMotionEvent(window_, 130, 45));
    InjectSdlEvent(MouseButtonEvent(window_, SDL_BUTTON_RIGHT, true, 130, 45));
    Drain();
    EXPECT_EQ(input_->keys['W'], 3);
    // Space went down and up before the one drain, so it reads released (2) rather than pressed.
    EXPECT_EQ(input_->keys[VK_SPACE], 2);
    EXPECT_EQ(input_->mouseX, 130);
    EXPECT_EQ(input_->mouseY, 45);
    // The right button lands at index 1 of mouseButtons.
    EXPECT_EQ(input_->mouseButtons[1], 3);
    input_->EndFrame();

    InjectSdlEvent(KeyEvent(window_, SDL_SCANCODE_W, true, true));  // auto-repeat
    Drain();
    // An auto-repeat after the ageing reads held (1), not pressed again.
    EXPECT_EQ(input_->keys['W'], 1);
}

}  // namespace
