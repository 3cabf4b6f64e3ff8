// The play camera's controllers on a camera object built as the play screen builds it: the
// flying and third-person controllers and the right-button switch between them.
#include "game/CameraChangerComponent.h"
#include "game/FlyingCameraController.h"
#include "game/ThirdPersonCameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/CharacterData.h"
#include "engine/Input.h"
#include "game/KeyBindComponent.h"
#include "rendering/CameraComponent.h"
#include "support/case_name.h"
#include "support/debug_ui_frame.h"
#include "support/world_fixture.h"

using namespace DirectX;

namespace {

// Builds the camera object the way the play screen does: one CameraComponent, then the flying and
// orbit controllers registered with the changer in that order. Flying is index 0 and orbit is
// index 1, and index 0 starts active. The 960 by 540 viewport is what the mouse cases below are
// measured against.
class CameraControllersTest : public testing_support::WorldFixture {
protected:
    CameraControllersTest()
    {
        cameraObject = MakeObject(new CharacterData());
        camera = new CameraComponent();
        cameraObject->AddComponent(camera);
        flying = new FlyingCameraController();
        orbit = new ThirdPersonCameraController();
        changer = new CameraChangerComponent();
        cameraObject->AddComponent(flying);
        cameraObject->AddComponent(orbit);
        cameraObject->AddComponent(changer);
        // Registration order fixes the indices that right-clicks cycle through and that
        // SetActiveCamera takes.
        changer->AddCamera(flying);
        changer->AddCamera(orbit);
        changer->SetActiveCamera(0);
        camera->width = 960.0f;
        camera->height = 540.0f;
        camera->nearZ = 0.01f;
        camera->farZ = 1000.0f;
        camera->fov = 0.7853982f;
    }

    // The button is Pressed for exactly one frame and then set back to Up. This way a later
    // Frame() in the same test does not see the press again.
    void RightClick()
    {
        input->mouseButtons[1] = ButtonState::Pressed;
        Frame();
        input->mouseButtons[1] = ButtonState::Up;
    }

    // The controllers write the eye position into the object's character data, not into the camera
    // component.
    const XMFLOAT3& Eye() const { return cameraObject->characterData->position; }

    GameObject* cameraObject = nullptr;
    CameraComponent* camera = nullptr;
    FlyingCameraController* flying = nullptr;
    ThirdPersonCameraController* orbit = nullptr;
    CameraChangerComponent* changer = nullptr;
};

// The flying controller puts the eye at the target plus (0, 3, -2): a target at height 1.2 gives
// an eye at (0, 4.2, -2). The target itself is left unchanged.
TEST_F(CameraControllersTest, TheFlyingCameraIsActiveFirstAndSitsAboveAndBehindItsTarget)
{
    EXPECT_EQ(flying->camera, camera);
    EXPECT_EQ(orbit->camera, camera);
    EXPECT_TRUE(flying->active);
    EXPECT_FALSE(orbit->active);
    // A first frame runs before the target is set. Both dirty flags are then cleared, so the
    // checks after the second frame show that the controller raised them again in that frame.
    Frame();
    camera->target = XMFLOAT3(0.0f, 1.2f, 0.0f);
    camera->dirty = false;
    cameraObject->characterData->dirty = false;
    Frame();
    EXPECT_FLOAT_EQ(Eye().x, 0.0f);
    EXPECT_FLOAT_EQ(Eye().y, 4.2f);
    EXPECT_FLOAT_EQ(Eye().z, -2.0f);
    EXPECT_TRUE(cameraObject->characterData->dirty);
    EXPECT_TRUE(camera->dirty);
    EXPECT_FLOAT_EQ(camera->target.y, 1.2f);
}

TEST_F(CameraControllersTest, RightClicksSwitchBetweenTheControllers)
{
    // Odd clicks select the orbit at index 1, and even clicks return to flying at index 0. Exactly
    // one controller is active after each click.
    for (int click = 1; click <= 4; ++click) {
        RightClick();
        const bool orbiting = click % 2 == 1;
        EXPECT_EQ(changer->activeIndex, orbiting ? 1 : 0) << "click " << click;
        EXPECT_EQ(orbit->active, orbiting);
        EXPECT_EQ(flying->active, !orbiting);
        // Holding the button switches nothing more.
        input->mouseButtons[1] = ButtonState::Held;
        Frame();
        EXPECT_EQ(changer->activeIndex, orbiting ? 1 : 0);
    }
}

// 2 is one past the last index and -1 is below the first. Both calls leave index 0 and its active
// flags as they were.
TEST_F(CameraControllersTest, SetActiveCameraIgnoresIndicesOutOfRange)
{
    changer->SetActiveCamera(2);
    changer->SetActiveCamera(-1);
    EXPECT_EQ(changer->activeIndex, 0);
    EXPECT_TRUE(flying->active);
    EXPECT_FALSE(orbit->active);
}

TEST_F(CameraControllersTest, ARightClickWithNoControllersChangesNothing)
{
    changer->Release();
    // After Release, the index is set to -1 by hand, so any attempt to step to another controller
    // would show up as a changed index.
    changer->activeIndex = -1;
    RightClick();
    EXPECT_EQ(changer->activeIndex, -1);
}

TEST_F(CameraControllersTest, TheOrbitWindowShowsOnlyWhileTheOrbitIsActiveAndTicked)
{
    // showWindow is set while flying is active. The first frame shows that this flag alone does
    // not draw the window.
    orbit->showWindow = true;
    {
        testing_support::DebugUiFrame ui;
        Frame();
        EXPECT_FALSE(testing_support::DebugUiFrame::Shown("ThirdPersonCameraController"));
    }
    RightClick();
    {
        testing_support::DebugUiFrame ui;
        Frame();
        EXPECT_TRUE(testing_support::DebugUiFrame::Shown("ThirdPersonCameraController"));
    }
}

// One cursor pixel and the angles and eye offset expected from it; the offset's distance is the
// orbit's 1.5.
struct MouseCase {
    int32_t x, y;
    float hDeg, vDeg;
    XMFLOAT3 offset;  // camera position minus target, at distance 1.5
};

class ThirdPersonMouseTest : public CameraControllersTest, public testing::WithParamInterface<MouseCase> {};

TEST_P(ThirdPersonMouseTest, TheCursorSetsTheAnglesAndTheCameraOrbitsItsTarget)
{
    RightClick();
    ASSERT_TRUE(orbit->active);
    const MouseCase& c = GetParam();
    input->mouseX = c.x;
    input->mouseY = c.y;
    // A target away from the origin shows that the eye offset is measured from the target.
    camera->target = XMFLOAT3(2.0f, 1.2f, -3.0f);
    Frame();
    EXPECT_FLOAT_EQ(orbit->hDeg, c.hDeg);
    EXPECT_NEAR(orbit->vDeg, c.vDeg, 1e-4f);
    EXPECT_NEAR(Eye().x - 2.0f, c.offset.x, 1e-4f);
    EXPECT_NEAR(Eye().y - 1.2f, c.offset.y, 1e-4f);
    EXPECT_NEAR(Eye().z + 3.0f, c.offset.z, 1e-4f);
}

// Angles are read from the tables: hDeg = (x - 120) * 0.75 and vDeg = (y - 270) / 3. For example,
// 405 gives 45, which puts the eye 1.5·sin45 ≈ 1.06 below and 1.06 behind. Positive vDeg lowers
// the eye. At 959, 539 the angle 629.25 acts like -90.75, giving x ≈ -0.0087.
INSTANTIATE_TEST_SUITE_P(
    Cursor, ThirdPersonMouseTest,
    testing::Values(MouseCase{120, 270, 0.0f, 0.0f, {0.0f, 0.0f, 1.5f}},
                    MouseCase{240, 270, 90.0f, 0.0f, {1.5f, 0.0f, 0.0f}},
                    MouseCase{0, 270, -90.0f, 0.0f, {-1.5f, 0.0f, 0.0f}},
                    MouseCase{120, 405, 0.0f, 45.0f, {0.0f, -1.0606602f, 1.0606602f}},
                    // The bottom-right pixel: no wrap of the horizontal angle.
                    MouseCase{959, 539, 629.25f, 89.666664f, {-0.008726f, -1.4999746f, -0.0001142f}}));

// The top row would put the camera straight above its target, where the view has no side axis:
// the vertical angle stops short of it, so the view matrix stays regular wherever the target is.
TEST_F(CameraControllersTest, TheTopRowKeepsTheCameraJustShortOfStraightAbove)
{
    // The first click turns on the orbit. A look-at matrix that stays regular is a rigid
    // transform, so the absolute value of its determinant is 1; a degenerate side axis would break
    // that.
    RightClick();
    for (int32_t x : {0, 120, 480, 959}) {
        for (const XMFLOAT3 target : {XMFLOAT3(0.0f, 1.2f, 0.0f), XMFLOAT3(40.0f, 1.2f, 40.0f), XMFLOAT3(-60.0f, 8.0f, 300.0f)}) {
            input->mouseX = x;
            input->mouseY = 0;
            camera->target = target;
            Frame();
            EXPECT_GT(orbit->vDeg, -90.0f);
            EXPECT_NEAR(Eye().y - target.y, 1.5f, 1e-3f);
            const XMVECTOR eye = XMLoadFloat3(&Eye());
            const XMVECTOR look = XMLoadFloat3(&target);
            const XMMATRIX view = XMMatrixLookAtLH(eye, look, XMVectorSet(0.0f, 1.0f, 0.0f, 0.0f));
            EXPECT_NEAR(std::fabs(XMVectorGetX(XMMatrixDeterminant(view))), 1.0f, 1e-3f)
                << "mouse x " << x << ", target x " << target.x;
        }
    }
}

// A value typed into the "Distance" slider (Ctrl+click, then the text) through the debug interface:
// whatever is typed, the camera stays between 0.3 and 2.0 units from its target, so the view
// matrix keeps an inverse.
struct TypedDistanceCase {
    // name labels the generated test through CaseName(); text is what gets typed; distance is the
    // value expected after the slider clamps it.
    const char* name;
    const char* text;
    float distance;
};

class TypedDistanceTest : public CameraControllersTest, public testing::WithParamInterface<TypedDistanceCase> {};

TEST_P(TypedDistanceTest, StaysInTheSlidersRange)
{
    RightClick();
    ASSERT_TRUE(orbit->active);
    orbit->showWindow = true;
    input->mouseX = 120;
    input->mouseY = 270;
    const XMFLOAT3 target(2.0f, 1.2f, -3.0f);
    camera->target = target;

    testing_support::DebugUiFrame ui;
    Frame();
    // A second frame is drawn so the window exists and has a layout before it is looked up and
    // measured.
    ui.Next();
    Frame();
    // The distance slider is the window's first item.
    const ImGuiWindow* window = ImGui::FindWindowByName("ThirdPersonCameraController");
    ASSERT_NE(window, nullptr);
    // The aim point is 20 pixels into the first row, at half a frame height, which is inside the
    // distance slider.
    const ImVec2 slider(window->DC.CursorStartPos.x + 20.0f, window->DC.CursorStartPos.y + ImGui::GetFrameHeight() * 0.5f);
    // In Dear ImGui, Ctrl+click on a slider turns it into a text field, and the next frame
    // receives the typed characters.
    ui.Next([&](ImGuiIO& io) {
        io.MousePos = slider;
        io.MouseDown[0] = true;
        io.KeyCtrl = true;
    });
    Frame();
    ui.Next([](ImGuiIO& io) {
        io.MouseDown[0] = false;
        io.KeyCtrl = false;
        io.AddInputCharactersUTF8(GetParam().text);
    });
    Frame();
    // The typed values are clamped to the slider's range: "0" and "-2.5" become 0.3, and "9"
    // becomes 2.0.
    EXPECT_FLOAT_EQ(orbit->distance, GetParam().distance);

    // One more frame lets the controller place the eye at the new distance before that distance is
    // measured.
    ui.Next();
    Frame();
    const XMVECTOR eye = XMLoadFloat3(&Eye());
    const XMVECTOR look = XMLoadFloat3(&target);
    EXPECT_NEAR(XMVectorGetX(XMVector3Length(eye - look)), GetParam().distance, 1e-5f);
    const XMMATRIX view = XMMatrixLookAtLH(eye, look, XMVectorSet(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(std::fabs(XMVectorGetX(XMMatrixDeterminant(view))), 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedDistanceTest,
                         testing::Values(TypedDistanceCase{"Zero", "0", 0.3f}, TypedDistanceCase{"Negative", "-2.5", 0.3f},
                                         TypedDistanceCase{"InRange", "0.75", 0.75f},
                                         TypedDistanceCase{"AboveTheTop", "9", 2.0f}),
                         CaseName());

class ThirdPersonPadTest : public CameraControllersTest {
protected:
    void SetUp() override
    {
        // A fresh KeyBindSet on device 1, made the active device, lets the pad's thumb axes drive
        // the orbit.
        keyBind->bindings[1] = std::make_unique<KeyBindSet>();
        keyBind->activeDevice = 1;
        RightClick();
        ASSERT_TRUE(orbit->active);
    }

    // Right thumb x and y of pad 0 (axes 2 and 3 of device 1) for one frame.
    void Steer(int32_t x, int32_t y)
    {
        input->padConnected[0] = 1;
        input->padAnalog[0][3] = x;
        input->padAnalog[0][4] = y;
        Frame();
    }
};

TEST_F(ThirdPersonPadTest, TheAxesTurnTheAnglesRelativeToWhereTheyAre)
{
    // Per frame, 24 on the x axis turns hDeg by 9 and 27 on the y axis turns vDeg by 9. The second
    // identical frame adds the same amount again, reaching 18.
    Steer(24, 27);
    EXPECT_FLOAT_EQ(orbit->hDeg, 9.0f);
    EXPECT_FLOAT_EQ(orbit->vDeg, 9.0f);
    Steer(24, 27);
    EXPECT_FLOAT_EQ(orbit->hDeg, 18.0f);
    EXPECT_FLOAT_EQ(orbit->vDeg, 18.0f);
}

TEST_F(ThirdPersonPadTest, TheHorizontalAngleWrapsOnceAndTheVerticalStopsShortOfStraightDown)
{
    orbit->hDeg = 170.0f;
    orbit->vDeg = 85.0f;
    // 48 adds 18: 170 + 18 = 188, which wraps once to -172. 60 adds 20: 85 + 20 = 105, which is
    // clamped to kMaxPitchDegrees.
    Steer(48, 60);
    EXPECT_FLOAT_EQ(orbit->hDeg, -172.0f);
    EXPECT_FLOAT_EQ(orbit->vDeg, ThirdPersonCameraController::kMaxPitchDegrees);
    EXPECT_LT(orbit->vDeg, 90.0f);

    orbit->vDeg = -85.0f;
    // -60 subtracts 20 from -85, giving -105, which is clamped to the negative limit.
    Steer(0, -60);
    EXPECT_FLOAT_EQ(orbit->vDeg, -ThirdPersonCameraController::kMaxPitchDegrees);
}

}  // namespace
