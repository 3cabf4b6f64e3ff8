/*
 * Builds and keeps the draw state of one object. Constant buffers are made through the global
 * application into a slot vector. The pipeline is looked up in the application's main-pass group.
 * The world matrix and its inverse are cached and rebuilt only after a placement change.
 */
#include "engine/CharacterData.h"

#include "engine/Application.h"
#include "engine/PipelineGroup.h"

using namespace DirectX;

namespace {

// pi/180 in single precision.
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

HRESULT CharacterData::AddConstantBuffer(uint32_t size, const void* data)
{
    // Slots grow five at a time.
    if (constantBuffers.size() <= constantBufferCount) constantBuffers.resize(constantBufferCount + 5);
    Microsoft::WRL::ComPtr<ID3D12Resource>& slot = constantBuffers[constantBufferCount];
    slot.Reset();
    // With no application the slot stays empty and gets E_POINTER, yet the count below still
    // advances.
    const HRESULT hr = g_application != nullptr ? g_application->CreateConstantBuffer(slot, data, size) : E_POINTER;
    ++constantBufferCount;
    return hr;
}

void CharacterData::SetPipeline(const std::wstring& name)
{
    // Cleared first, so a missing application or pipeline group leaves no pipeline rather than the
    // previous one.
    pipeline = nullptr;
    if (g_application != nullptr && g_application->mainPipelines) pipeline = g_application->mainPipelines->Get(name);
}

XMFLOAT4X4* CharacterData::GetWorldMatrix()
{
    // While clean, the stored world and inverseWorld from the last rebuild are returned untouched.
    if (!dirty) return &world;
    dirty = false;

    // Rotations are kept in degrees and converted here, e.g. a rotation.y of 90 becomes about
    // 1.5708 radians.
    const XMMATRIX matrix = XMMatrixScaling(scale.x, scale.y, scale.z) *
                            XMMatrixRotationZ(rotation.z * kDegreesToRadians) *
                            XMMatrixRotationX(rotation.x * kDegreesToRadians) *
                            XMMatrixRotationY(rotation.y * kDegreesToRadians) *
                            XMMatrixTranslation(position.x, position.y, position.z);
    XMStoreFloat4x4(&world, matrix);
    XMStoreFloat4x4(&inverseWorld, XMMatrixInverse(nullptr, matrix));
    return &world;
}

void CharacterData::SetCameraName(const std::wstring& name) { cameraName = name; }

ID3D12Resource* CharacterData::GetConstantBuffer(uint32_t index) const
{
    // Both bounds are checked because both fields are public and can be changed outside
    // AddConstantBuffer.
    if (index >= constantBufferCount || index >= constantBuffers.size()) return nullptr;
    return constantBuffers[index].Get();
}
