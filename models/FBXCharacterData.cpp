/*
 * Keeps one character's FBX model record, its current animation clip and one skinning matrix per
 * bone. The constructor adds a 64-byte constant buffer. SetModel adds a second buffer of 64 bytes
 * per bone and records its index in the model. SetAnimation matches the model's bones to the
 * clip's nodes by name and poses frame 0, and UpdateBoneMatrices recomputes the matrices for any
 * frame. SetModel has to come before SetAnimation, or no bone is matched.
 */
#include "models/FBXCharacterData.h"

#include <cstring>

#include <fbxsdk.h>

#include "models/FBXModelManager.h"

namespace {

constexpr uint32_t kMatrixBytes = 64;

DirectX::XMFLOAT4X4 Identity()
{
    DirectX::XMFLOAT4X4 matrix{};
    matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
    return matrix;
}

}  // namespace

FBXCharacterData::FBXCharacterData() { AddConstantBuffer(kMatrixBytes, nullptr); }

FBXCharacterData::~FBXCharacterData() = default;

HRESULT FBXCharacterData::SetModel(const std::wstring& name)
{
    model = FBXModelManager::GetInstance()->GetModel(name);
    if (model == nullptr) return E_FAIL;

    boneNodeIndices.clear();
    boneMatrices.clear();
    const int32_t bones = model->boneCount;
    if (bones > 0) {
        // Read before the buffer is added, and stored as that buffer's index.
        const uint32_t index = constantBufferCount;
        AddConstantBuffer(static_cast<uint32_t>(bones) * kMatrixBytes, nullptr);
        model->boneConstantBufferIndex = static_cast<int32_t>(index);
        boneNodeIndices.assign(static_cast<size_t>(bones), 0);
        boneMatrices.assign(static_cast<size_t>(bones), Identity());
    }
    return S_OK;
}

void FBXCharacterData::SetAnimation(const std::wstring& name)
{
    // Asking for the clip already playing keeps its frame. An unknown name leaves the current clip
    // as it was.
    if (name == animationName) return;
    FBXModelData* clip = FBXModelManager::GetInstance()->GetAnimation(name);
    if (clip == nullptr) return;

    animationName = name;
    frame = 0;
    if (clip->scene != nullptr) clip->scene->SetCurrentAnimationStack(clip->animStack);
    animation = clip;

    // A record without a model has no bones to match.
    const size_t bones = model != nullptr ? static_cast<size_t>(model->boneCount) : 0;
    boneNodeIndices.assign(bones, -1);
    for (size_t i = 0; i < bones && i < model->boneNames.size(); ++i) {
        for (size_t j = 0; j < clip->nodeNames.size(); ++j) {
            if (std::strcmp(clip->nodeNames[j], model->boneNames[i]) == 0) {
                // The first node with the same name wins. Bones without a match keep -1 and are
                // skipped when posing.
                boneNodeIndices[i] = static_cast<int32_t>(j);
                break;
            }
        }
    }
    // Bones that found no node therefore stay at identity.
    for (DirectX::XMFLOAT4X4& matrix : boneMatrices) matrix = Identity();
    UpdateBoneMatrices(0);
}

void FBXCharacterData::UpdateBoneMatrices(int frameNumber)
{
    if (animation == nullptr || animation->scene == nullptr || model == nullptr) return;
    FbxTime time;
    // The time is in seconds: with a frameTime of 1/30, frame 45 is 1.5 seconds.
    time.SetSecondDouble(static_cast<double>(frameNumber) * animation->frameTime);

    const size_t bones = boneNodeIndices.size();
    for (size_t i = 0; i < bones && i < boneMatrices.size() && i < model->inverseBindMatrices.size(); ++i) {
        const int32_t j = boneNodeIndices[i];
        if (j < 0) continue;
        const FbxNode* node = animation->scene->GetNode(j);
        if (node == nullptr) continue;
        const FbxAMatrix pose = node->EvaluateGlobalTransform(time) * model->inverseBindMatrices[i];
        DirectX::XMFLOAT4X4& out = boneMatrices[i];
        // Copied element by element, narrowing each double to float.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(pose.mData[r][c]);
    }
}
