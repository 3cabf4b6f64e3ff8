#include "game/HeartItemComponent.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "engine/CharacterData.h"
#include "engine/CollisionManager.h"
#include "engine/GameObject.h"
#include "engine/RenderPipeline.h"
#include "game/GameGlobals.h"
#include "game/LarkPlayer.h"
#include "game/SceneAccess.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"

namespace {

constexpr float kHeartScale = 0.01f;
constexpr float kRadiusFactor = 0.8f;
constexpr int32_t kHeartLayer = 6;
constexpr int32_t kHeartTag = 0;

}  // namespace

void HeartItemComponent::Initialize()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data != nullptr) {
        data->SetPipeline(L"StaticToon");
        data->scale = DirectX::XMFLOAT3(kHeartScale, kHeartScale, kHeartScale);
        data->dirty = true;
    }
    // Without its model, or with bounds that are no size (a model without meshes keeps them
    // inverted), the heart has no size: a sphere of radius 0 still touches a player that stands on
    // its centre, where an infinite one would touch the player anywhere.
    const auto* fbx = dynamic_cast<const FBXCharacterData*>(data);
    const FBXModelData* model = fbx == nullptr ? nullptr : fbx->model;
    const float height = model == nullptr ? 0.0f : model->boundsMax.y - model->boundsMin.y;
    offset = std::isfinite(height) && height > 0.0f ? height * kHeartScale * 0.5f : 0.0f;
    sphere.radius = offset * kRadiusFactor;
    sphere.radiusSquared = sphere.radius * sphere.radius;
    sphere.SetLayer(kHeartLayer, kHeartTag);
    collected = 0;
}

bool HeartItemComponent::Update()
{
    if (collected != 0) return true;
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data == nullptr) return true;

    // The pipeline takes the world matrix now, so this frame's spin shows in the next one.
    if (data->pipeline != nullptr) data->pipeline->AddDrawObject(data);

    sphere.centre = DirectX::XMFLOAT3(data->position.x, data->position.y + offset, data->position.z);
    if (CollisionManager* collisions = AppCollisionManager()) collisions->Register(this, &sphere);

    // Reseeded with the calendar second, so hearts updated within one second turn alike.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    const int r = std::rand();
    rotation.y += static_cast<float>(r % 5 + 1) * 0.1f;
    if (rotation.y > 360.0f) rotation.y = 0.0f;

    data->rotation = rotation;
    data->dirty = true;
    return true;
}

void HeartItemComponent::OnHit(GameObject*, HitAreaBase*)
{
    collected = 1;
    if (g_player != nullptr) g_player->speedBonus += bonus;
}
