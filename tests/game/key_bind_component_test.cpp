/*
 * Tests that KeyBindComponent turns action and axis numbers into reads of the application's Input:
 * keyboard keys, mouse buttons and movement, the wheel, pads and game-controller slots. The
 * fixture creates an Application with its own Input and publishes it in g_application before
 * AddComponent runs Initialize. That is how the component finds its Input. Frame mirrors the frame
 * loop: Input polls, the bindings update, the test's checks run, and Input ages the frame. Pressed
 * and Released states therefore last only until the next EndFrame.
 */
#include "support/input_test.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "game/KeyBindComponent.h"

#include <SDL2/SDL.h>

#include <memory>

using platform::testing::VirtualGamepad;

namespace {

class KeyBindTest : public InputDevicesTest {
protected:
    void SetUp() override
    {
        InputDevicesTest::SetUp();
        application_ = std::make_unique<Application>(L"test");
        application_->input = std::make_unique<Input>();
        g_application = application_.get();
        input_ = application_->input.get();
        // Allocated with new and handed to object_, which owns it from here. TearDown's Finalize
        // releases it.
        keyBind_ = new KeyBindComponent();
        object_.AddComponent(keyBind_);  // runs Initialize
    }

    void TearDown() override
    {
        // The object is finalised while the application and its Input still exist. The global is
        // cleared before the application is destroyed.
        object_.Finalize();
        g_application = nullptr;
        application_.reset();
        InputDevicesTest::TearDown();
    }

    // One frame as the loop runs it: poll, the key bindings update first, the test reads, age.
    template <class Check>
    void Frame(Check check)
    {
        // The bindings update after the poll and before the check, so mouse movement is measured
        // between this frame's sample and the previous one.
        input_->Update();
        keyBind_->Update();
        check();
        input_->EndFrame();
    }

    std::unique_ptr<Application> application_;
    Input* input_ = nullptr;
    GameObject object_{nullptr};
    KeyBindComponent* keyBind_ = nullptr;
};

TEST_F(KeyBindTest, InitializeBindsTheKeyboardOnlyAndReadsTheApplicationsInput)
{
    EXPECT_EQ(keyBind_->input, input_);
    EXPECT_EQ(keyBind_->activeDevice, 0);
    ASSERT_EQ(keyBind_->bindings.size(), 1u);
    const KeyBindSet& keyboard = *keyBind_->bindings.at(0);
    // The 0x20 bound to action 10 is the VK_SPACE that the per-action test presses for that
    // action.
    const std::unordered_map<int, int> expectedButtons = {{0, 0x41}, {1, 0x44}, {2, 0x57}, {3, 0x53},
                                                          {8, 12},   {9, 13},   {10, 0x20}, {11, 13}};
    const std::unordered_map<int, int> expectedAxes = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 7}};
    EXPECT_EQ(keyboard.buttonMap, expectedButtons);
    EXPECT_EQ(keyboard.axisMap, expectedAxes);
}

TEST(KeyBindWithoutApplicationTest, EveryQueryAnswersFalseOrZero)
{
    ASSERT_EQ(g_application, nullptr);
    KeyBindComponent keyBind;
    keyBind.Initialize();
    // With no application, Update still returns true, and both button and axis queries answer
    // false and zero.
    EXPECT_TRUE(keyBind.Update());
    EXPECT_FALSE(keyBind.IsAction(0, ButtonQuery::Held, 2));
    EXPECT_FALSE(keyBind.IsAction(0, ButtonQuery::Held, 13));
    EXPECT_EQ(keyBind.GetAxis(0, 2), 0);
    EXPECT_EQ(keyBind.GetAxis(0, 4), 0);
}

TEST_F(KeyBindTest, EachKeyboardActionReadsItsKey)
{
    struct Case {
        int action;
        int key;
    };
    // Actions 8 and 9 keep the pad defaults, which on the keyboard are virtual keys 12 and 13; an
    // action without a binding reads key 0.
    const Case cases[] = {{0, 0x41}, {1, 0x44}, {2, 0x57}, {3, 0x53}, {10, VK_SPACE},
                          {8, 12},   {9, 13},   {11, 13},  {5, 0},    {99, 0}};
    for (const Case& c : cases) {
        input_->keys[c.key] = ButtonState::Pressed;
        EXPECT_TRUE(keyBind_->IsAction(0, ButtonQuery::Pressed, c.action)) << "action " << c.action;
        EXPECT_TRUE(keyBind_->IsAction(0, ButtonQuery::Held, c.action)) << "action " << c.action;
        EXPECT_FALSE(keyBind_->IsAction(0, ButtonQuery::Released, c.action)) << "action " << c.action;
        input_->keys[c.key] = ButtonState::Released;
        EXPECT_TRUE(keyBind_->IsAction(0, ButtonQuery::Released, c.action)) << "action " << c.action;
        // A query value outside Pressed, Held and Released answers false, even for a key that has
        // just been released.
        EXPECT_FALSE(keyBind_->IsAction(0, static_cast<ButtonQuery>(3), c.action)) << "action " << c.action;
        input_->keys[c.key] = ButtonState::Up;
        EXPECT_FALSE(keyBind_->IsAction(0, ButtonQuery::Held, c.action)) << "action " << c.action;
    }
    // Space is not action 8's key: the other actions stay quiet.
    input_->keys[VK_SPACE] = ButtonState::Pressed;
    EXPECT_FALSE(keyBind_->IsAction(0, ButtonQuery::Pressed, 8));
    EXPECT_FALSE(keyBind_->IsAction(0, ButtonQuery::Pressed, 2));
}

TEST_F(KeyBindTest, AKeyHeldForThreeFramesIsPressedInTheFirstOnly)
{
    input_->keys[0x57] = ButtonState::Pressed;  // WM_KEYDOWN of W before the first frame
    // The Pressed state set before the first frame is aged by that frame's EndFrame. The later
    // frames see only Held.
    const bool pressed[] = {true, false, false};
    for (int frame = 0; frame < 3; ++frame) {
        Frame([&] {
            EXPECT_EQ(keyBind_->IsAction(0, ButtonQuery::Pressed, 2), pressed[frame]) << "frame " << frame;
            EXPECT_TRUE(keyBind_->IsAction(0, ButtonQuery::Held, 2)) << "frame " << frame;
        });
    }
    input_->keys[0x57] = ButtonState::Released;  // WM_KEYUP
    Frame([&] { EXPECT_TRUE(keyBind_->IsAction(0, ButtonQuery::Released, 2)); });
    // Released also lasts one frame: the next EndFrame ages it away.
    Frame([&] { EXPECT_FALSE(keyBind_->IsAction(0, ButtonQuery::Released, 2)); });
}

TEST_F(KeyBindTest, MouseActionsReadTheMouseButtonsOnEveryDevice)
{
    struct Case {
        int action;
        int button;
    };
    // Actions 12, 13 and 14 read mouse buttons 1, 0 and 2. The device number is ignored for them,
    // even 42 and -1.
    const Case cases[] = {{12, 1}, {13, 0}, {14, 2}};
    for (const Case& c : cases) {
        input_->mouseButtons[c.button] = ButtonState::Pressed;
        for (int device : {0, 2, 3, 8, 42, -1}) {
            EXPECT_TRUE(keyBind_->IsAction(device, ButtonQuery::Pressed, c.action))
                << "action " << c.action << " device " << device;
        }
        input_->mouseButtons[c.button] = ButtonState::Up;
        EXPECT_FALSE(keyBind_->IsAction(3, ButtonQuery::Held, c.action)) << "action " << c.action;
    }
}

TEST_F(KeyBindTest, ADeviceWithoutBindingsAnswersFalseAndZeroExceptForTheMouse)
{
    input_->keys[VK_SPACE] = ButtonState::Pressed;
    input_->mouseButtons[1] = ButtonState::Pressed;
    VirtualGamepad pad;
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    Frame([&] {
        EXPECT_FALSE(keyBind_->IsAction(2, ButtonQuery::Pressed, 10));
        // Device 1 is pad 0, and device 2 is a further device. The fixture binds neither, so the
        // held pad's button and stick read false and zero. Mouse action 12 still answers through
        // device 2.
        EXPECT_FALSE(keyBind_->IsAction(1, ButtonQuery::Pressed, 10)) << "pad 0 has no bindings either";
        EXPECT_TRUE(keyBind_->IsAction(2, ButtonQuery::Pressed, 12));
        for (int axis = 0; axis < 8; ++axis) {
            EXPECT_EQ(keyBind_->GetAxis(2, axis), 0) << axis;
            EXPECT_EQ(keyBind_->GetAxis(1, axis), 0) << axis;
        }
    });
}

TEST_F(KeyBindTest, MouseMovementSinceThePreviousFrameIsAxesTwoAndThree)
{
    // The sample starts at (0, 0), so the first frame's movement is the cursor position.
    struct Step {
        int x, y;
        int dx, dy;
    };
    // Axes 2 and 3 are the change since the previous frame's sample. From (130, 40) to (-20, 55)
    // that gives -150 and 15.
    const Step steps[] = {{100, 40, 100, 40}, {130, 40, 30, 0}, {130, 40, 0, 0}, {-20, 55, -150, 15}};
    for (const Step& step : steps) {
        input_->mouseX = step.x;
        input_->mouseY = step.y;
        Frame([&] {
            EXPECT_EQ(keyBind_->GetAxis(0, 2), step.dx) << step.x << ", " << step.y;
            EXPECT_EQ(keyBind_->GetAxis(0, 3), step.dy) << step.x << ", " << step.y;
        });
    }
}

TEST_F(KeyBindTest, WheelAxesKeepTheLastWheelValuesAndOtherKeyboardAxesAreZero)
{
    input_->wheelX = 120 * 300;
    input_->wheelY = -120 * 200;
    for (int frame = 0; frame < 3; ++frame) {
        Frame([&] {
            // Axis 4 reads the vertical wheel value and axis 5 the horizontal one. Nothing clears
            // them between frames, so all three frames see the same totals.
            EXPECT_EQ(keyBind_->GetAxis(0, 4), -120 * 200) << "frame " << frame;
            EXPECT_EQ(keyBind_->GetAxis(0, 5), 120 * 300) << "frame " << frame;
            for (int axis : {0, 1, 6, -1}) EXPECT_EQ(keyBind_->GetAxis(0, axis), 0) << axis;
        });
    }
}

TEST_F(KeyBindTest, PadDevicesReadButtonsAndAnalogValuesThroughTheirBindings)
{
    // The game binds only the keyboard; a set for pad 0 exercises the pad rules with the defaults.
    keyBind_->bindings[1] = std::make_unique<KeyBindSet>();
    // Pad axis 9 is bound to value index 8, one past a pad's eight values, so it reads 0.
    keyBind_->bindings[1]->axisMap[9] = 8;  // outside a pad's eight values
    VirtualGamepad pad;
    pad.SetButton(SDL_CONTROLLER_BUTTON_A, true);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, -20000);
    pad.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000);  // passes: x is outside the dead zone
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTX, 100);
    pad.SetAxis(SDL_CONTROLLER_AXIS_RIGHTY, 100);
    pad.SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Frame([&] {
        EXPECT_TRUE(keyBind_->IsAction(1, ButtonQuery::Pressed, 8));   // A
        EXPECT_TRUE(keyBind_->IsAction(1, ButtonQuery::Pressed, 10));  // A
        EXPECT_FALSE(keyBind_->IsAction(1, ButtonQuery::Held, 9));     // B
        EXPECT_EQ(keyBind_->GetAxis(1, 0), -20000);
        // The y value is negated: 3000 from SDL reads as -3000.
        EXPECT_EQ(keyBind_->GetAxis(1, 1), -3000);  // XInput's y points up
        EXPECT_EQ(keyBind_->GetAxis(1, 2), 0);      // the right stick is inside its dead zone
        EXPECT_EQ(keyBind_->GetAxis(1, 3), 0);
        // A fully pressed right trigger, 32767 from SDL, reads as 255.
        EXPECT_EQ(keyBind_->GetAxis(1, 4), 255);
        EXPECT_EQ(keyBind_->GetAxis(1, 9), 0);
        EXPECT_EQ(keyBind_->GetAxis(1, 7), -20000) << "an unbound axis reads index 0";
    });
    // Once the pad is unplugged, its button and trigger read false and zero on the next frame.
    pad.Unplug();
    Frame([&] {
        EXPECT_FALSE(keyBind_->IsAction(1, ButtonQuery::Held, 8));
        EXPECT_EQ(keyBind_->GetAxis(1, 4), 0);
    });
}

TEST_F(KeyBindTest, GameControllerDevicesReadTheirSlotsAxesWhetherOrNotAControllerIsThere)
{
    keyBind_->bindings[6] = std::make_unique<KeyBindSet>();
    keyBind_->bindings[6]->axisMap[5] = 31;
    keyBind_->bindings[6]->axisMap[6] = 32;
    input_->joystickAxes[1][3] = 1234;
    input_->joystickAxes[1][31] = -77;
    input_->joystickButtons[1][12] = ButtonState::Pressed;
    // These reads happen outside Frame, straight from the fields set above. Device 6 reads slot
    // 1's axes. Axis 2 reads index 3 by default, axis 5 reads the bound index 31, and the unset
    // index 32 gives 0. Device 9 reads 0.
    EXPECT_EQ(keyBind_->GetAxis(6, 2), 1234);
    EXPECT_EQ(keyBind_->GetAxis(6, 5), -77);
    EXPECT_EQ(keyBind_->GetAxis(6, 6), 0);
    EXPECT_EQ(keyBind_->GetAxis(9, 2), 0);
    // Buttons need a controller in the slot.
    EXPECT_FALSE(keyBind_->IsAction(6, ButtonQuery::Pressed, 8));
}

}  // namespace
