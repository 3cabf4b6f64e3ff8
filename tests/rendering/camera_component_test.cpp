// The play camera: its buffers in its object's render data, the rebuild on change, the light view
// that follows it, its camera-map entry and its debug checkbox.
#include <gtest/gtest.h>
#include <DirectXMath.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "game/KestrelScene.h"
#include "rendering/CameraComponent.h"
#include "rendering/LightManager.h"
#include "support/debug_ui_frame.h"
#include "support/fake_application.h"
#include "support/light_registry_scope.h"

using namespace DirectX;
using testing_support::FakeResource;

namespace {

class Camera : public testing::Test {
protected:
    void SetUp() override
    {
        LightManager::GetInstance()->SetDirectionalLight(L"SCENE_DIRECTIONAL", XMFLOAT3(0.5f, 0.5f, 0.5f),
                                                         XMFLOAT3(-0.57f, -0.57f, 0.57f));
        object = std::make_unique<GameObject>(new CharacterData());
        camera = new CameraComponent();
        object->AddComponent(camera);
        app.application->mainCamera = object->characterData;
    }
    void TearDown() override
    {
        if (object) object->Finalize();
    }

    // The play screen's settings (vertical field of view 90 degrees) and first placement.
    void ConfigurePlayCamera()
    {
        camera->nearZ = 0.01f;
        camera->farZ = 1000.0f;
        camera->fov = 0.7853982f;
        camera->width = 960.0f;
        camera->height = 540.0f;
        camera->dirty = true;
        camera->SetPosition(1.5f, 1.2f, 0.0f);
    }

    FakeResource* Buffer(uint32_t index)
    {
        return static_cast<FakeResource*>(object->characterData->GetConstantBuffer(index));
    }
    std::vector<float> Floats(uint32_t index, size_t count)
    {
        std::vector<float> values(count);
        std::memcpy(values.data(), Buffer(index)->Bytes().data(), count * sizeof(float));
        return values;
    }

    testing_support::FakeApplicationScope app;
    testing_support::LightRegistryScope lights;
    std::unique_ptr<GameObject> object;
    CameraComponent* camera = nullptr;
};

TEST_F(Camera, InitializeAddsThreeZeroedBuffersAndMarksItselfDirty)
{
    EXPECT_EQ(object->characterData->constantBufferCount, 3u);
    const UINT64 widths[3] = {256, 256, 256};
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(Buffer(i), nullptr);
        EXPECT_EQ(Buffer(i)->GetDesc().Width, widths[i]);
        EXPECT_EQ(Floats(i, 16), std::vector<float>(16, 0.0f));
    }
    EXPECT_TRUE(camera->dirty);
    EXPECT_EQ(camera->up.y, 1.0f);
    EXPECT_EQ(camera->target.z, 10.0f);
}

TEST_F(Camera, PlayCameraWritesTransposedViewProjectionEyeAndForward)
{
    ConfigurePlayCamera();
    EXPECT_TRUE(object->Update());
    EXPECT_FALSE(camera->dirty);

    // View by hand: forward f = (-1.5, -1.2, 10) / L, right = normalise(up x f), up' = f x right.
    const double length = std::sqrt(1.5 * 1.5 + 1.2 * 1.2 + 100.0);
    const double f[3] = {-1.5 / length, -1.2 / length, 10.0 / length};
    const double rl = std::sqrt(f[2] * f[2] + f[0] * f[0]);
    const double r[3] = {f[2] / rl, 0.0, -f[0] / rl};
    const double u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
    const double eye[3] = {1.5, 1.2, 0.0};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double view[4][4] = {{r[0], u[0], f[0], 0},
                               {r[1], u[1], f[1], 0},
                               {r[2], u[2], f[2], 0},
                               {-dot(r, eye), -dot(u, eye), -dot(f, eye), 1}};
    // Projection: vertical field of view 2 x fov = 90 degrees, so h = 1 and w = 540 / 960.
    const double range = 1000.0 / (1000.0 - 0.01);
    const double projection[4][4] = {{0.5625, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, range, 1}, {0, 0, -range * 0.01, 0}};

    const std::vector<float> viewBuffer = Floats(0, 16);
    const std::vector<float> projectionBuffer = Floats(1, 16);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Both are stored transposed: element (row, column) sits at column * 4 + row.
            EXPECT_NEAR(viewBuffer[column * 4 + row], view[row][column], 1e-5) << row << "," << column;
            EXPECT_NEAR(projectionBuffer[column * 4 + row], projection[row][column], 1e-6) << row << "," << column;
        }
    }
    EXPECT_NEAR(projectionBuffer[2 * 4 + 2], 1.00001f, 1e-6f);
    EXPECT_NEAR(projectionBuffer[2 * 4 + 3], -0.0100001f, 1e-8f);

    EXPECT_EQ(Floats(2, 4), (std::vector<float>{1.5f, 1.2f, 0.0f, 0.0f}));
    EXPECT_NEAR(camera->forward.x, -1.5 / 10.1828, 1e-4);
    EXPECT_NEAR(camera->forward.y, -1.2 / 10.1828, 1e-4);
    EXPECT_NEAR(camera->forward.z, 10.0 / 10.1828, 1e-4);

    // The light view follows: the same as the light computes for this eye and target.
    DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL");
    const XMFLOAT4X4A fromCamera = light->lightView;
    light->UpdateShadowView(XMFLOAT3(1.5f, 1.2f, 0.0f), XMFLOAT3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(std::memcmp(&fromCamera, &light->lightView, sizeof(fromCamera)), 0);
    EXPECT_NE(fromCamera.m[3][3], 0.0f);
}

TEST_F(Camera, FirstUpdateLooksFromTheOwnerTowardsTheDefaultTarget)
{
    camera->fov = 0.7853982f;
    camera->width = 960.0f;
    camera->height = 540.0f;
    camera->nearZ = 0.01f;
    camera->farZ = 1000.0f;
    object->Update();
    // From the origin towards (0, 0, 10) with up (0, 1, 0): the identity view.
    const std::vector<float> viewBuffer = Floats(0, 16);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(viewBuffer[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
    EXPECT_EQ(camera->forward.z, 1.0f);
}

TEST_F(Camera, CleanFrameTouchesNoBufferAndNoLightView)
{
    ConfigurePlayCamera();
    object->Update();
    DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL");
    auto* lightView = static_cast<FakeResource*>(light->lightViewBuffer.Get());
    const int maps[4] = {Buffer(0)->mapCount, Buffer(1)->mapCount, Buffer(2)->mapCount, lightView->mapCount};

    object->Update();
    EXPECT_EQ(Buffer(0)->mapCount, maps[0]);
    EXPECT_EQ(Buffer(1)->mapCount, maps[1]);
    EXPECT_EQ(Buffer(2)->mapCount, maps[2]);
    EXPECT_EQ(lightView->mapCount, maps[3]);

    // A moved target and a raised flag rebuild everything in the next update.
    camera->target = XMFLOAT3(0.0f, 0.0f, 20.0f);
    camera->dirty = true;
    object->Update();
    EXPECT_GT(Buffer(0)->mapCount, maps[0]);
    EXPECT_GT(Buffer(2)->mapCount, maps[2]);
    EXPECT_GT(lightView->mapCount, maps[3]);
}

TEST_F(Camera, EyeOnTheTargetGivesZeroForward)
{
    camera->SetPosition(0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(object->characterData->dirty);
    object->Update();
    EXPECT_EQ(camera->forward.x, 0.0f);
    EXPECT_EQ(camera->forward.y, 0.0f);
    EXPECT_EQ(camera->forward.z, 0.0f);
}

// The matrices go to the application's main camera record, whatever record the camera belongs to.
TEST_F(Camera, MatricesGoToTheApplicationsMainCamera)
{
    app.application->mainCamera = nullptr;
    ConfigurePlayCamera();
    object->Update();
    EXPECT_EQ(Floats(0, 16), std::vector<float>(16, 0.0f));
    EXPECT_EQ(Floats(1, 16), std::vector<float>(16, 0.0f));
    // The rest of the rebuild still runs.
    EXPECT_EQ(Floats(2, 4), (std::vector<float>{1.5f, 1.2f, 0.0f, 0.0f}));
}

// Without the scene light there is no light view to move; the camera still works.
TEST_F(Camera, MissingSceneLightIsSkipped)
{
    testing_support::LightRegistryScope::Clear();
    ConfigurePlayCamera();
    EXPECT_TRUE(object->Update());
    EXPECT_EQ(Floats(2, 4), (std::vector<float>{1.5f, 1.2f, 0.0f, 0.0f}));
}

TEST_F(Camera, ReleaseDropsOnlyItsOwnCameraMapEntry)
{
    auto* scene = new KestrelScene();
    app.application->scene.reset(scene);
    CameraComponent other;
    scene->cameras[L"MainCamera"] = camera;
    scene->cameras[L"TitleCamera"] = &other;

    object->Finalize();
    object.reset();
    EXPECT_EQ(scene->cameras.count(L"MainCamera"), 0u);
    EXPECT_EQ(scene->GetCamera(L"TitleCamera"), &other);
}

// The checkbox sits in the shared window "Window"; while ticked, an empty 400 x 500 window named
// after the component is shown.
TEST_F(Camera, DebugCheckboxOpensAnEmptyWindow)
{
    testing_support::DebugUiFrame ui;
    struct Shown {
        bool window, component;
    };
    auto frame = [&](bool ticked) {
        camera->showWindow = ticked;
        ui.Next();
        object->Update();
        ImGuiWindow* own = ImGui::FindWindowByName("CameraComponent");
        const Shown shown{ui.Shown("Window"), ui.Shown("CameraComponent")};
        if (shown.component) {
            EXPECT_EQ(own->Size.x, 400.0f);
            EXPECT_EQ(own->Size.y, 500.0f);
            EXPECT_EQ(own->DC.CursorPos.y, own->DC.CursorStartPos.y);  // nothing inside
        }
        return shown;
    };
    const Shown closed = frame(false);
    EXPECT_TRUE(closed.window);
    EXPECT_FALSE(closed.component);
    const Shown open = frame(true);
    EXPECT_TRUE(open.window);
    EXPECT_TRUE(open.component);
    EXPECT_FALSE(frame(false).component);
}

}  // namespace
