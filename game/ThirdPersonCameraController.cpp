#include "game/ThirdPersonCameraController.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/CharacterData.h"
#include "engine/DebugWindow.h"
#include "engine/Input.h"
#include "game/CameraControllerSupport.h"
#include "game/KeyBindComponent.h"
#include "game/SceneAccess.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kStartDistance = 1.5f;
constexpr float kMinDistance = 0.3f;
constexpr float kMaxDistance = 2.0f;
constexpr int kPadAxisHorizontal = 2;
constexpr int kPadAxisVertical = 3;

}  // namespace

void ThirdPersonCameraController::Initialize()
{
    keyBind = SceneKeyBind();
    camera = FindCameraComponent(owner);
    hDeg = 0.0f;
    vDeg = 0.0f;
    distance = kStartDistance;
}

bool ThirdPersonCameraController::Update()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (camera == nullptr || data == nullptr) return true;

    const float width = camera->width;
    const float height = camera->height;
    const int device = keyBind == nullptr ? 0 : keyBind->activeDevice;
    // A camera without a size has no middle row or reference column: the angles stay.
    const bool sized = width > 0.0f && height > 0.0f;
    if (sized && device == 0) {
        const Input* input = g_application == nullptr ? nullptr : g_application->input.get();
        if (input != nullptr) {
            const float halfHeight = height * 0.5f;
            const float eighthWidth = width / 8.0f;
            vDeg = static_cast<float>(static_cast<int>(static_cast<float>(input->mouseY) - halfHeight)) / halfHeight * 90.0f;
            hDeg = static_cast<float>(static_cast<int>(static_cast<float>(input->mouseX) - eighthWidth)) / eighthWidth * 90.0f;
        }
    } else if (sized && keyBind != nullptr) {
        vDeg += static_cast<float>(keyBind->GetAxis(device, kPadAxisVertical)) / (height * 0.5f) * 90.0f;
        hDeg += static_cast<float>(keyBind->GetAxis(device, kPadAxisHorizontal)) / (width * 0.25f) * 90.0f;
        if (hDeg < -180.0f) {
            hDeg += 360.0f;
        } else if (hDeg > 180.0f) {
            hDeg -= 360.0f;
        }
    }
    // Straight above or below the target the view would have no side axis.
    vDeg = std::clamp(vDeg, -kMaxPitchDegrees, kMaxPitchDegrees);

    const float h = hDeg * kDegreesToRadians;
    const float v = vDeg * kDegreesToRadians;
    const float cosV = std::cos(v);
    const DirectX::XMFLOAT3& target = camera->target;
    data->position = DirectX::XMFLOAT3(target.x + distance * cosV * std::sin(h), target.y + distance * -std::sin(v),
                                       target.z + distance * cosV * std::cos(h));
    data->dirty = true;
    camera->dirty = true;

    ComponentDebugWindow("ThirdPersonCameraController", &showWindow, [this] {
        // A value typed into the slider (Ctrl+click) is held in range too: at no distance the eye
        // would sit on the target and the view would have no direction.
        ImGui::SliderFloat("Distance", &distance, kMinDistance, kMaxDistance, "%.3f", ImGuiSliderFlags_AlwaysClamp);
        ImGui::SliderFloat("vDeg", &vDeg, -1000.0f, 1000.0f, "%.3f");
        ImGui::SliderFloat("hDeg", &hDeg, -1000.0f, 1000.0f, "%.3f");
    });
    return true;
}
