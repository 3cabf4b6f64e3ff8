/*
 * Scales the owner's data tenfold and sets its pipeline at start, then on each update moves it
 * onto the follow target, when one is set, and queues it for drawing.
 */
#include "game/SkyDomeComponent.h"

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/RenderPipeline.h"

namespace {

constexpr float kDomeScale = 10.0f;

}  // namespace

void SkyDomeComponent::Initialize()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data == nullptr) return;
    data->scale = DirectX::XMFLOAT3(kDomeScale, kDomeScale, kDomeScale);
    data->dirty = true;
    // Unlit: it casts no shadow and draws no outline.
    data->SetPipeline(L"StaticFBX");
}

bool SkyDomeComponent::Update()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data == nullptr) return true;
    // The dome takes the target's position, not its rotation or scale.
    if (followTarget != nullptr) {
        data->position = followTarget->position;
        data->dirty = true;
    }
    // With no pipeline set, nothing is queued this frame.
    if (data->pipeline != nullptr) data->pipeline->AddDrawObject(data);
    return true;
}
