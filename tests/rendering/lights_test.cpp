// The light registry: ambient and directional lights with their constant buffers, and the light
// view that follows a camera's target.
#include <gtest/gtest.h>
#include <DirectXMath.h>

#include <cmath>
#include <cstring>

#include "rendering/LightManager.h"
#include "support/fake_application.h"
#include "support/light_registry_scope.h"

using namespace DirectX;
using testing_support::FakeResource;

namespace {

class Lights : public testing::Test {
protected:
    // Declared first so the lights go before the device.
    testing_support::FakeApplicationScope app;
    testing_support::LightRegistryScope lights;

    LightManager& registry() { return *LightManager::GetInstance(); }

    static std::vector<float> Floats(ID3D12Resource* buffer, size_t count)
    {
        auto& bytes = static_cast<FakeResource*>(buffer)->Bytes();
        std::vector<float> values(count);
        std::memcpy(values.data(), bytes.data(), count * sizeof(float));
        return values;
    }
    static UINT64 Width(ID3D12Resource* buffer) { return buffer->GetDesc().Width; }
};

TEST_F(Lights, AmbientLightHoldsItsColourWithAlphaOne)
{
    registry().SetAmbientLight(L"SCENE_AMBIENT", XMFLOAT3(0.4f, 0.4f, 0.4f));
    AmbientLight* light = registry().GetAmbientLight(L"SCENE_AMBIENT");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(Width(light->ambientBuffer.Get()), 256u);
    EXPECT_EQ(Floats(light->ambientBuffer.Get(), 4), (std::vector<float>{0.4f, 0.4f, 0.4f, 1.0f}));

    // Setting it again rewrites the same buffer.
    ID3D12Resource* buffer = light->ambientBuffer.Get();
    registry().SetAmbientLight(L"SCENE_AMBIENT", XMFLOAT3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(registry().GetAmbientLight(L"SCENE_AMBIENT"), light);
    EXPECT_EQ(light->ambientBuffer.Get(), buffer);
    EXPECT_EQ(Floats(buffer, 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 1.0f}));
    EXPECT_EQ(app.device.requests.size(), 1u);
}

TEST_F(Lights, DirectionalLightStoresItsDirectionUnnormalisedAndKeepsItsViewWhenSetAgain)
{
    registry().SetDirectionalLight(L"SCENE_DIRECTIONAL", XMFLOAT3(0.5f, 0.5f, 0.5f), XMFLOAT3(-0.57f, -0.57f, 0.57f));
    DirectionalLight* light = registry().GetDirectionalLight(L"SCENE_DIRECTIONAL");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(Width(light->lightBuffer.Get()), 256u);
    EXPECT_EQ(Width(light->lightViewBuffer.Get()), 256u);
    EXPECT_EQ(Floats(light->lightBuffer.Get(), 8),
              (std::vector<float>{0.5f, 0.5f, 0.5f, 0.0f, -0.57f, -0.57f, 0.57f, 0.0f}));
    EXPECT_EQ(Floats(light->lightViewBuffer.Get(), 16), std::vector<float>(16, 0.0f));

    light->UpdateShadowView(XMFLOAT3(0.0f, 0.0f, 0.0f), XMFLOAT3(0.0f, 0.0f, 10.0f));
    const XMFLOAT4X4A view = light->lightView;
    const std::vector<float> viewBytes = Floats(light->lightViewBuffer.Get(), 16);

    registry().SetDirectionalLight(L"SCENE_DIRECTIONAL", XMFLOAT3(1.0f, 0.9f, 0.8f), XMFLOAT3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(registry().GetDirectionalLight(L"SCENE_DIRECTIONAL"), light);
    EXPECT_EQ(Floats(light->lightBuffer.Get(), 8),
              (std::vector<float>{1.0f, 0.9f, 0.8f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(std::memcmp(&light->lightView, &view, sizeof(view)), 0);
    EXPECT_EQ(Floats(light->lightViewBuffer.Get(), 16), viewBytes);
}

TEST_F(Lights, LookupsAreByKindAndNeverCreate)
{
    registry().SetAmbientLight(L"SCENE_AMBIENT", XMFLOAT3(0.4f, 0.4f, 0.4f));
    EXPECT_EQ(registry().GetDirectionalLight(L"SCENE_AMBIENT"), nullptr);
    EXPECT_EQ(registry().GetAmbientLight(L"scene_ambient"), nullptr);
    EXPECT_EQ(registry().GetAmbientLight(L"SCENE_DIRECTIONAL"), nullptr);
    EXPECT_EQ(registry().ambientLights.size(), 1u);
    EXPECT_TRUE(registry().directionalLights.empty());

    // One name may be an ambient and a directional light at once.
    registry().SetDirectionalLight(L"SCENE_AMBIENT", XMFLOAT3(1, 1, 1), XMFLOAT3(0, 0, 1));
    EXPECT_NE(registry().GetDirectionalLight(L"SCENE_AMBIENT"), nullptr);
    EXPECT_NE(registry().GetAmbientLight(L"SCENE_AMBIENT"), nullptr);
}

// A light without buffers (the device refused them) still keeps its values and can move its view.
TEST_F(Lights, FailedBufferCreationLeavesUsableRecords)
{
    app.device.failCreation = E_OUTOFMEMORY;
    registry().SetAmbientLight(L"A", XMFLOAT3(0.4f, 0.4f, 0.4f));
    registry().SetDirectionalLight(L"D", XMFLOAT3(0.5f, 0.5f, 0.5f), XMFLOAT3(1, 0, 0));
    ASSERT_NE(registry().GetAmbientLight(L"A"), nullptr);
    DirectionalLight* light = registry().GetDirectionalLight(L"D");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->lightBuffer, nullptr);
    EXPECT_FLOAT_EQ(light->lightColor.x, 0.5f);
    light->UpdateShadowView(XMFLOAT3(0, 0, 0), XMFLOAT3(0, 0, 10));
    EXPECT_FLOAT_EQ(light->lightView.m[3][2], 200.0f);
}

// Light views for known cameras, worked out by hand: rows are (right, up, forward) columns and the
// translation row holds -eye projected on each axis.
struct ShadowViewCase {
    const char* name;
    XMFLOAT3 direction, eye, target;
    float expected[4][4];
};

const ShadowViewCase kShadowViewCases[] = {
    // d = 10; light eye (-200, 0, 10) looking along +x: right (0, 0, -1), up (0, 1, 0).
    {"along +x", {1, 0, 0}, {0, 0, 0}, {0, 0, 10},
     {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {10, 0, 200, 1}}},
    // The direction's length does not matter.
    {"along +x, length 2", {2, 0, 0}, {0, 0, 0}, {0, 0, 10},
     {{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {10, 0, 200, 1}}},
    // d = 5; light eye (0, 0, -95) looking along +z: the identity rotation.
    {"along +z", {0, 0, 1}, {0, 0, 0}, {0, 0, 5},
     {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 95, 1}}},
    // d = 3 from eye (4, 1, 2) to target (4, 1, 5); light eye (4, 1, 65) looking along -z:
    // right (-1, 0, 0), up (0, 1, 0), forward (0, 0, -1).
    {"along -z off the origin", {0, 0, -3}, {4, 1, 2}, {4, 1, 5},
     {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {4, -1, 65, 1}}},
    // A zero direction puts the light's eye on the target: the view collapses to zero, no NaN.
    {"zero direction", {0, 0, 0}, {0, 0, 0}, {0, 0, 10},
     {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}},
};

TEST_F(Lights, ShadowViewFollowsTheTargetAgainstTheLightDirection)
{
    for (const ShadowViewCase& c : kShadowViewCases) {
        SCOPED_TRACE(c.name);
        registry().SetDirectionalLight(L"SCENE_DIRECTIONAL", XMFLOAT3(0.5f, 0.5f, 0.5f), c.direction);
        DirectionalLight* light = registry().GetDirectionalLight(L"SCENE_DIRECTIONAL");
        light->UpdateShadowView(c.eye, c.target);
        const std::vector<float> buffer = Floats(light->lightViewBuffer.Get(), 16);
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                EXPECT_NEAR(light->lightView.m[r][col], c.expected[r][col], 1e-4f) << r << "," << col;
                // The buffer holds the transpose.
                EXPECT_EQ(buffer[col * 4 + r], light->lightView.m[r][col]) << r << "," << col;
            }
        }
    }
}

// The scene's own light and the play camera's first placement: the target lands on the view's
// axis at 20 times the camera distance, and the light's eye at the origin.
TEST_F(Lights, SceneLightViewPutsTheTargetOnTheAxis)
{
    registry().SetDirectionalLight(L"SCENE_DIRECTIONAL", XMFLOAT3(0.5f, 0.5f, 0.5f), XMFLOAT3(-0.57f, -0.57f, 0.57f));
    DirectionalLight* light = registry().GetDirectionalLight(L"SCENE_DIRECTIONAL");
    const XMFLOAT3 eye(1.5f, 1.2f, 0.0f), target(0.0f, 0.0f, 10.0f);
    light->UpdateShadowView(eye, target);

    const double d = std::sqrt(1.5 * 1.5 + 1.2 * 1.2 + 10.0 * 10.0);  // 10.1828...
    const double n = 1.0 / std::sqrt(3.0);                            // each component of the unit direction
    const double lightEye[3] = {0.0 + n * d * 20.0, 0.0 + n * d * 20.0, 10.0 - n * d * 20.0};
    // By hand: forward = (-n, -n, n); right = normalise(up x forward) = (1, 0, 1) / sqrt 2;
    // up' = forward x right = (-1, 2, 1) / sqrt 6.
    const double s2 = std::sqrt(2.0), s6 = std::sqrt(6.0);
    const double right[3] = {1 / s2, 0, 1 / s2}, up[3] = {-1 / s6, 2 / s6, 1 / s6}, forward[3] = {-n, -n, n};
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double expected[4][4] = {
        {right[0], up[0], forward[0], 0},
        {right[1], up[1], forward[1], 0},
        {right[2], up[2], forward[2], 0},
        {-dot(right, lightEye), -dot(up, lightEye), -dot(forward, lightEye), 1},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(light->lightView.m[r][c], expected[r][c], 2e-4) << r << "," << c;

    const XMVECTOR targetInView =
        XMVector3TransformCoord(XMLoadFloat3(&target), XMLoadFloat4x4(&light->lightView));
    EXPECT_NEAR(XMVectorGetX(targetInView), 0.0f, 1e-3f);
    EXPECT_NEAR(XMVectorGetY(targetInView), 0.0f, 1e-3f);
    EXPECT_NEAR(XMVectorGetZ(targetInView), 20.0 * d, 1e-2);
}

}  // namespace
