/*
 * Rebuilds a directional light's shadow view from a camera's eye and target. It stores the view on
 * the CPU and writes its transpose into the light's view buffer.
 */
#include "rendering/DirectionalLight.h"

#include "engine/UploadBufferWrites.h"

using namespace DirectX;

void DirectionalLight::UpdateShadowView(const XMFLOAT3& eye, const XMFLOAT3& target)
{
    const XMVECTOR eyeVector = XMLoadFloat3(&eye);
    const XMVECTOR targetVector = XMLoadFloat3(&target);
    const float distance = XMVectorGetX(XMVector3Length(targetVector - eyeVector));
    // A zero direction normalises to zero, which puts the light's eye on the target.
    const XMVECTOR direction = XMVector3Normalize(XMLoadFloat4(&lightDirection));
    // Example: an eye 5 units from the target with direction (0, -1, 0) puts the light's eye 100
    // units straight above the target.
    const XMVECTOR lightEye = targetVector - direction * distance * 20.0f;
    const XMMATRIX view =
        XMMatrixLookToLH(lightEye, targetVector - lightEye, XMVectorSet(0.0f, 1.0f, 0.0f, 0.0f));
    XMStoreFloat4x4(&lightView, view);
    WriteTransposedMatrix(lightViewBuffer.Get(), view);
}
