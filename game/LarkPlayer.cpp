#include "game/LarkPlayer.h"

#include <imgui.h>

#include <cmath>

#include "engine/CharacterData.h"
#include "engine/CollisionManager.h"
#include "engine/DebugWindow.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RenderPipeline.h"
#include "engine/SoundManager.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/KeyBindComponent.h"
#include "game/SceneAccess.h"
#include "game/TransformPoint.h"
#include "game/TerrainComponent.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"
#include "rendering/CameraComponent.h"

using namespace DirectX;

namespace {

constexpr float kModelScale = 0.01f;
constexpr float kWalkStep = 0.05f;
constexpr float kDiagonalDivisor = 1.4142135f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.2957763671875f;
constexpr float kJumpSpeed = 0.2f;
constexpr float kGravity = 0.009800001f;
constexpr float kMaxFallSpeed = 2.0f;
// How far short of a wall a step that meets one ends, along the step.
constexpr float kWallGap = 0.001f;
// The character's height in world units when its model is missing, so that the rays and the
// cylinder still have a size.
constexpr float kHeightWithoutModel = 1.0f;

constexpr int32_t kPlayerLayer = 0;
constexpr int32_t kPlayerTag = 10;

enum Action : int { kLeft = 0, kRight = 1, kForward = 2, kBack = 3, kJump = 10 };

// Sound ids of the heart bells: the n-th heart counted (n from 0) plays kFirstBell + n. Only five
// hearts are needed to clear a run, so there are five bells; a heart counted after the fifth (two
// touched in the frame of the fifth) plays none.
constexpr int32_t kFirstBell = 4;
constexpr int32_t kLastBell = 8;

XMFLOAT4X4 Identity()
{
    XMFLOAT4X4 matrix;
    XMStoreFloat4x4(&matrix, XMMatrixIdentity());
    return matrix;
}

HitRayLine Segment(const XMFLOAT3& start, const XMFLOAT3& end)
{
    HitRayLine ray;
    ray.start = start;
    ray.end = end;
    const XMVECTOR span = XMLoadFloat3(&end) - XMLoadFloat3(&start);
    ray.length = XMVectorGetX(XMVector3Length(span));
    if (ray.length > 0.0f) XMStoreFloat4A(&ray.direction, XMVectorSetW(span / ray.length, 0.0f));
    ray.radius = 0.0f;
    return ray;
}

CharacterData* TerrainData(const TerrainComponent* terrain)
{
    return terrain == nullptr || terrain->owner == nullptr ? nullptr : terrain->owner->characterData;
}

// The first terrain, in the scene's list order, that the segment hits, with the hit point; null
// when none does or there is no scene. A null entry ends the list.
TerrainComponent* FirstTerrainHit(const HitRayLine& ray, XMFLOAT3& hit)
{
    KestrelScene* scene = CurrentKestrelScene();
    if (scene == nullptr) return nullptr;
    for (TerrainComponent* terrain : scene->terrains) {
        if (terrain == nullptr) break;
        XMFLOAT3 normal{};
        if (terrain->RayCast(ray, hit, normal)) return terrain;
    }
    return nullptr;
}

}  // namespace

LarkPlayer::LarkPlayer()
    : shaderNames{"Lambert", "Phong", "Blinn Phong", "Toon"}
{
}

void LarkPlayer::Initialize()
{
    auto* record = dynamic_cast<FBXCharacterData*>(owner == nullptr ? nullptr : owner->characterData);
    // The model's height in its own units.
    float extent = kHeightWithoutModel / kModelScale;
    if (record != nullptr) {
        record->SetPipeline(L"SkeltalToon");
        record->SetModel(L"Lark");
        record->scale = XMFLOAT3(kModelScale, kModelScale, kModelScale);
        record->position = XMFLOAT3(0.0f, 0.0f, 0.0f);
        record->dirty = true;
        // A model without meshes keeps its bounds inverted: no height of its own.
        const float modelExtent = record->model != nullptr ? record->model->boundsMax.y - record->model->boundsMin.y : 0.0f;
        if (std::isfinite(modelExtent) && modelExtent > 0.0f) extent = modelExtent;
        record->SetAnimation(L"WAIT00");
    }
    eyeHeight = extent * 0.8f * kModelScale;
    rayOffset = extent * 0.25f * kModelScale;
    height = extent * kModelScale;

    pillar.height = height * 0.9f;
    pillar.circle.radius = height * 0.55f * 0.5f;
    pillar.circle.radiusSquared = pillar.circle.radius * pillar.circle.radius;
    pillar.top = pillar.centre.y + height * 0.45f;
    pillar.bottom = pillar.centre.y - height * 0.45f;
    pillar.SetLayer(kPlayerLayer, kPlayerTag);

    onGround = false;
    standingOn = nullptr;
    gravity = kGravity;
    maxFallSpeed = kMaxFallSpeed;
    verticalSpeed = 0.0f;
    jumpSpeed = kJumpSpeed;
    previousInverseWorld = Identity();
}

bool LarkPlayer::Update()
{
    auto* record = dynamic_cast<FBXCharacterData*>(owner == nullptr ? nullptr : owner->characterData);
    if (record == nullptr) return true;

    // Off any terrain the player is in the air.
    if (!RideGround(*record)) onGround = false;
    const XMFLOAT2 move = ReadMove();
    StartJumpOnKey(*record);
    const XMFLOAT3 direction = CameraRelative(move);
    FaceMove(*record, move.x != 0.0f || move.y != 0.0f, direction);

    const XMFLOAT3 from = record->position;
    const float step = kWalkStep + speedBonus;
    XMFLOAT3 to(from.x + step * direction.x, from.y + verticalSpeed, from.z + step * direction.z);
    StopAtWall(from, to);
    StandOn(PutOnGround(to));
    Land(*record);

    // The character neither moves nor animates until the start countdown is over. Without game
    // rules there is no countdown.
    if (g_gameManager == nullptr || g_gameManager->countdown < 0.0f) MoveAndAnimate(*record, to);

    // A record without its model has nothing to draw.
    if (record->pipeline != nullptr && record->model != nullptr) record->pipeline->AddDrawObject(record);

    AimCamera(record->position);
    OfferCollider(record->position);
    ShowDebugWindow();
    ApplyChosenShader(*record);
    return true;
}

bool LarkPlayer::RideGround(FBXCharacterData& record)
{
    CharacterData* ground = TerrainData(standingOn);
    if (ground == nullptr) {
        previousInverseWorld = Identity();
        return false;
    }
    // The terrain's motion since the last frame carries the feet, and a point one unit beside
    // them whose new place gives the new facing.
    const XMFLOAT4X4 world = *ground->GetWorldMatrix();
    const float yaw = record.rotation.y * kDegreesToRadians;
    const XMFLOAT3 feet = record.position;
    const XMFLOAT3 beside(feet.x - std::cos(yaw), feet.y, feet.z + std::sin(yaw));
    const XMFLOAT3 movedFeet = TransformPoint(TransformPoint(feet, previousInverseWorld), world);
    const XMFLOAT3 movedBeside = TransformPoint(TransformPoint(beside, previousInverseWorld), world);
    previousInverseWorld = ground->inverseWorld;
    record.rotation.x = 0.0f;
    record.position = movedFeet;
    record.rotation.y = std::atan2(movedBeside.z - movedFeet.z, -(movedBeside.x - movedFeet.x)) * kRadiansToDegrees;
    record.rotation.z = 0.0f;
    record.dirty = true;
    return true;
}

XMFLOAT2 LarkPlayer::ReadMove() const
{
    KeyBindComponent* keys = SceneKeyBind();
    const int device = keys == nullptr ? -1 : keys->activeDevice;
    if (device == 1) {
        return XMFLOAT2(static_cast<float>(keys->GetAxis(1, 0)), static_cast<float>(keys->GetAxis(1, 1)));
    }
    if (device != 0) return XMFLOAT2(0.0f, 0.0f);

    // Of two opposite keys held together, left and back win.
    float sideways = 0.0f;
    float forward = 0.0f;
    if (keys->IsAction(0, ButtonQuery::Held, kLeft)) {
        sideways = -1.0f;
    } else if (keys->IsAction(0, ButtonQuery::Held, kRight)) {
        sideways = 1.0f;
    }
    if (keys->IsAction(0, ButtonQuery::Held, kBack)) {
        forward = -1.0f;
    } else if (keys->IsAction(0, ButtonQuery::Held, kForward)) {
        forward = 1.0f;
    }
    // A diagonal is no faster than a straight run.
    if (sideways != 0.0f && forward != 0.0f) {
        sideways /= kDiagonalDivisor;
        forward /= kDiagonalDivisor;
    }
    return XMFLOAT2(sideways, forward);
}

void LarkPlayer::StartJumpOnKey(FBXCharacterData& record)
{
    // Only the keyboard jumps, and only from the ground.
    KeyBindComponent* keys = SceneKeyBind();
    if (keys == nullptr || keys->activeDevice != 0 || !onGround) return;
    if (!keys->IsAction(0, ButtonQuery::Pressed, kJump)) return;
    verticalSpeed = jumpSpeed;
    onGround = false;
    record.SetAnimation(L"JUMP");
}

XMFLOAT3 LarkPlayer::CameraRelative(const XMFLOAT2& move) const
{
    // Turned by the camera's yaw, so that forward moves away from the camera.
    const XMFLOAT3 forward = camera == nullptr ? XMFLOAT3(0.0f, 0.0f, 1.0f) : camera->forward;
    const float psi = std::atan2(forward.x, forward.z);
    float s = 0.0f;
    float c = 0.0f;
    XMScalarSinCos(&s, &c, psi);
    return XMFLOAT3(move.x * c + move.y * s, 0.0f, move.y * c - move.x * s);
}

void LarkPlayer::FaceMove(FBXCharacterData& record, bool moving, const XMFLOAT3& direction)
{
    if (moving) {
        record.rotation.x = 0.0f;
        record.rotation.y = std::atan2(direction.x, direction.z) * kRadiansToDegrees;
        record.rotation.z = 0.0f;
        record.dirty = true;
        if (onGround) record.SetAnimation(L"WALK_F");
    } else if (onGround) {
        record.SetAnimation(L"WAIT00");
    }
}

void LarkPlayer::StopAtWall(const XMFLOAT3& from, XMFLOAT3& to) const
{
    // The step stops a little short of the wall. A step ending on the wall itself would start the
    // next wall ray on it: that ray hits at its start whichever way it goes and would hold the
    // player there for good, or, against a wall whose triangles lie in an axis plane, would miss
    // it (a box of no thickness rejects a ray that starts on it) and let the player through.
    const XMFLOAT3 wallStart(from.x, from.y + rayOffset, from.z);
    XMFLOAT3 hit{};
    if (FirstTerrainHit(Segment(wallStart, XMFLOAT3(to.x, to.y + rayOffset, to.z)), hit) == nullptr) return;
    const XMVECTOR start = XMLoadFloat3(&wallStart);
    const XMVECTOR reach = XMLoadFloat3(&hit) - start;
    const float distance = XMVectorGetX(XMVector3Length(reach));
    const float kept = distance > kWallGap ? (distance - kWallGap) / distance : 0.0f;
    XMFLOAT3 stop;
    XMStoreFloat3(&stop, start + reach * kept);
    to.x = stop.x;
    to.z = stop.z;
}

TerrainComponent* LarkPlayer::PutOnGround(XMFLOAT3& to) const
{
    // While falling the ray reaches back up to the height of the previous frame, so that a fall
    // faster than the ray is long still lands.
    const float extra = verticalSpeed < 0.0f ? -verticalSpeed : 0.0f;
    const HitRayLine down = Segment(XMFLOAT3(to.x, to.y + rayOffset + extra, to.z), XMFLOAT3(to.x, to.y - rayOffset, to.z));
    XMFLOAT3 hit{};
    TerrainComponent* terrain = FirstTerrainHit(down, hit);
    // A player on the way up passes through the ground it meets.
    if (terrain == nullptr || !(onGround || verticalSpeed < 0.0f)) return nullptr;
    to.y = hit.y;
    return terrain;
}

void LarkPlayer::StandOn(TerrainComponent* terrain)
{
    // Riding a new terrain starts from where it is now.
    if (terrain != nullptr && terrain != standingOn) {
        if (CharacterData* data = TerrainData(terrain)) {
            data->GetWorldMatrix();
            previousInverseWorld = data->inverseWorld;
        }
    }
    standingOn = terrain;
}

void LarkPlayer::Land(FBXCharacterData& record)
{
    if (standingOn != nullptr && !onGround) {
        onGround = true;
        verticalSpeed = 0.0f;
        record.SetAnimation(L"WAIT00");
    } else if (standingOn == nullptr) {
        onGround = false;
        verticalSpeed -= gravity;
        if (verticalSpeed < -maxFallSpeed) verticalSpeed = -maxFallSpeed;
    }
}

void LarkPlayer::MoveAndAnimate(FBXCharacterData& record, const XMFLOAT3& to)
{
    record.position = to;
    record.dirty = true;
    // A missing clip has no frames to advance.
    if (record.animation == nullptr) return;
    const int32_t frames = record.animation->frameCount;
    record.frame += 1;
    if (frames <= 0) {
        record.frame = 0;
    } else if (record.frame >= frames) {
        record.frame -= frames;
    }
    record.UpdateBoneMatrices(record.frame);
}

void LarkPlayer::AimCamera(const XMFLOAT3& feet)
{
    if (camera == nullptr) return;
    camera->target = XMFLOAT3(feet.x, feet.y + eyeHeight, feet.z);
    camera->dirty = true;
}

void LarkPlayer::OfferCollider(const XMFLOAT3& feet)
{
    // The cylinder for this frame's collision pass stands on the feet.
    pillar.centre = XMFLOAT3(feet.x, feet.y + height * 0.5f, feet.z);
    pillar.circle.centre = XMFLOAT2(feet.x, feet.z);
    pillar.bottom = pillar.centre.y - pillar.height * 0.5f;
    pillar.top = pillar.centre.y + pillar.height * 0.5f;
    if (CollisionManager* collisions = AppCollisionManager()) collisions->Register(this, &pillar);
}

void LarkPlayer::ShowDebugWindow()
{
    ComponentDebugWindow("LarkPlayer", &showDebugWindow, [this] { ImGui::Combo("Shader", &shaderIndex, shaderNames, 4); });
}

void LarkPlayer::ApplyChosenShader(FBXCharacterData& record)
{
    static const wchar_t* const kPipelines[] = {L"SkeltalLambert", L"SkeltalPhong", L"SkeltalBlinn", L"SkeltalToon"};
    if (shaderIndex >= 0 && shaderIndex < 4) record.SetPipeline(kPipelines[shaderIndex]);
}

void LarkPlayer::Release()
{
    if (g_player == this) g_player = nullptr;
}

void LarkPlayer::OnHit(GameObject*, HitAreaBase*)
{
    const int32_t bell = kFirstBell + hearts;
    if (bell <= kLastBell) {
        if (SoundManager* sounds = AppSoundManager()) sounds->Play(static_cast<uint32_t>(bell));
    }
    hearts += 1;
    if (g_gameManager != nullptr) g_gameManager->items += 1;
}
