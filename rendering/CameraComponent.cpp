/*
 * Keeps a perspective camera on its owner's render data. Initialize adds three zeroed constant
 * buffers (view, projection, eye) and raises dirty, and so does SetPosition. Update turns dirty
 * into exactly one Rebuild. Rebuild hands the eye, target, up and projection settings to the
 * application, then recomputes forward, writes the eye into buffer 2 and moves the scene light's
 * shadow view. Release drops the camera from the scene's camera map.
 */
#include "rendering/CameraComponent.h"

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/DebugWindow.h"
#include "engine/GameObject.h"
#include "engine/UploadBufferWrites.h"
#include "rendering/CameraMap.h"
#include "rendering/LightManager.h"

using namespace DirectX;

namespace {

CharacterData* OwnerData(const GameComponent& component)
{
    // Null when the component has no owner or the owner has no render data; each caller then skips
    // its render-data work.
    return component.owner == nullptr ? nullptr : component.owner->characterData;
}

}  // namespace

void CameraComponent::Initialize()
{
    up = XMFLOAT3(0.0f, 1.0f, 0.0f);
    target = XMFLOAT3(0.0f, 0.0f, 10.0f);
    if (CharacterData* data = OwnerData(*this)) {
        const XMFLOAT4X4 zeroMatrix{};
        const XMFLOAT4 zeroEye{0.0f, 0.0f, 0.0f, 0.0f};
        data->AddConstantBuffer(sizeof(zeroMatrix), &zeroMatrix);  // view
        data->AddConstantBuffer(sizeof(zeroMatrix), &zeroMatrix);  // projection
        data->AddConstantBuffer(sizeof(zeroEye), &zeroEye);        // eye position
    }
    dirty = true;
}

bool CameraComponent::Update()
{
    if (dirty) {
        // Cleared first. A Rebuild that finds no render data returns early, and it is not tried
        // again until something raises dirty.
        dirty = false;
        Rebuild();
    }

    ComponentDebugWindow("CameraComponent", &showWindow);
    return true;
}

void CameraComponent::Rebuild()
{
    CharacterData* data = OwnerData(*this);
    if (data == nullptr) return;

    // All three carry w = 0, and the eye is written to buffer 2 with that w.
    const XMFLOAT4 eye(data->position.x, data->position.y, data->position.z, 0.0f);
    const XMFLOAT4 targetPoint(target.x, target.y, target.z, 0.0f);
    const XMFLOAT4 upVector(up.x, up.y, up.z, 0.0f);
    if (g_application != nullptr)
        g_application->SetCameraMatrices(fov, &eye, &targetPoint, &upVector, width, height, nearZ, farZ);

    // Example: eye (0, 0, 0) with the default target (0, 0, 10) gives forward (0, 0, 1).
    XMStoreFloat3(&forward, XMVector3Normalize(XMLoadFloat4(&targetPoint) - XMLoadFloat4(&eye)));
    // Only the eye buffer (index 2, the third one Initialize added) is written here; this method
    // leaves buffers 0 and 1 alone.
    WriteUploadBuffer(data->GetConstantBuffer(2), &eye, sizeof(eye));

    // The shadow view follows the camera. Without the scene light there is no shadow view to move.
    if (DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL"))
        light->UpdateShadowView(data->position, target);
}

void CameraComponent::Release()
{
    if (CameraMap* cameras = CurrentCameraMap()) cameras->RemoveCamera(this);
}

void CameraComponent::OnHit(GameObject*, HitAreaBase*) {}

void CameraComponent::SetPosition(float x, float y, float z)
{
    if (CharacterData* data = OwnerData(*this)) {
        data->position = XMFLOAT3(x, y, z);
        data->dirty = true;
    }
    dirty = true;
}
