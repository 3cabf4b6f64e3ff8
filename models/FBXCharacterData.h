// The render record of an object that draws an FBX model: the model, the clip playing on it with
// its frame, the bone palette for that frame and the names of the lights that shade it. Buffer 0
// holds the world matrix; a model with bones gets its palette buffer as buffer 1.
#pragma once

#include <DirectXMath.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/CharacterData.h"

struct FBXModelData;

class FBXCharacterData : public CharacterData {
public:
    FBXCharacterData();
    ~FBXCharacterData() override;

    // Binds the record to a loaded model; E_FAIL (and no model) when none has that name. Called
    // once, right after construction.
    HRESULT SetModel(const std::wstring& name);
    // Starts a loaded clip at frame 0; the clip already playing, or a name that is not loaded,
    // changes nothing.
    void SetAnimation(const std::wstring& name);
    // Evaluates the palette at frame x the clip's frame time. Does nothing without a clip.
    void UpdateBoneMatrices(int frame);

    FBXModelData* model = nullptr;       // owned by the model store
    FBXModelData* animation = nullptr;   // owned by the model store
    std::wstring animationName;
    int32_t frame = 0;
    // One matrix per model bone, row-major as the FBX matrices hold them (not transposed).
    std::vector<DirectX::XMFLOAT4X4> boneMatrices;
    // For each model bone, the index of the clip's node of the same name; -1 for none.
    std::vector<int32_t> boneNodeIndices;
    std::wstring ambientLightName = L"SCENE_AMBIENT";
    std::wstring directionalLightName = L"SCENE_DIRECTIONAL";
};
