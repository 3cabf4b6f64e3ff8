/*
 * Turns the owner's FBX model into collision data and answers segment queries against it.
 * Initialize copies the model's bounding box and builds one TriangleCollider for each complete,
 * in-range index triple; these are owned here and deleted by the destructor. RayCast moves the
 * query into the model's local space, rejects it on the box, tests each triangle's box and then
 * the triangle, and maps the chosen point and normal back to world space. Update only queues the
 * owner for drawing. RayCast finds nothing until Initialize has built the triangles.
 */
#include "game/TerrainComponent.h"

#include <algorithm>
#include <cmath>

#include "engine/CharacterData.h"
#include "engine/CollisionManager.h"
#include "engine/GameObject.h"
#include "engine/RenderPipeline.h"
#include "game/SceneAccess.h"
#include "game/TransformPoint.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelData.h"

using namespace DirectX;

namespace {

XMFLOAT3 Position(const StaticMeshVertex& vertex)
{
    return XMFLOAT3(vertex.position[0], vertex.position[1], vertex.position[2]);
}

}  // namespace

TerrainComponent::~TerrainComponent()
{
    for (TriangleCollider* collider : triangles) delete collider;
    triangles.clear();
}

void TerrainComponent::Initialize()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data == nullptr) return;
    data->SetPipeline(L"StaticToon");

    auto* fbx = dynamic_cast<FBXCharacterData*>(data);
    const FBXModelData* model = fbx == nullptr ? nullptr : fbx->model;
    if (model == nullptr) return;

    // The half size and centre come from the two corners: min (-2,0,-4) and max (2,6,4) give half
    // (2,3,4) and centre (0,3,0).
    bounds.min = model->boundsMin;
    bounds.max = model->boundsMax;
    const XMVECTOR minimum = XMLoadFloat3(&bounds.min);
    const XMVECTOR half = (XMLoadFloat3(&bounds.max) - minimum) * 0.5f;
    XMStoreFloat3(&bounds.halfSize, half);
    XMStoreFloat3(&bounds.centre, half + minimum);

    // A null mesh pointer ends the scan, so later meshes add no triangles.
    for (const auto& mesh : model->meshes) {
        if (!mesh) break;
        const size_t vertexCount = mesh->vertices.size();
        // Index triples only: a trailing partial triple, or an index past the vertices (a file
        // this loader did not write), adds no triangle.
        const size_t indexCount = std::min(static_cast<size_t>(std::max(mesh->vertexCount, 0)), mesh->indices.size());
        // The condition j + 2 < indexCount keeps each triple whole: with 7 indices, j takes 0 and
        // 3, and index 6 is left over.
        for (size_t j = 0; j + 2 < indexCount; j += 3) {
            const uint32_t i0 = mesh->indices[j];
            const uint32_t i1 = mesh->indices[j + 1];
            const uint32_t i2 = mesh->indices[j + 2];
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
            auto* collider = new TriangleCollider();
            collider->Set(Position(mesh->vertices[i0]), Position(mesh->vertices[i1]), Position(mesh->vertices[i2]));
            triangles.push_back(collider);
        }
    }
}

bool TerrainComponent::Update()
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data != nullptr && data->pipeline != nullptr) data->pipeline->AddDrawObject(data);
    return true;
}

bool TerrainComponent::RayCast(const HitRayLine& ray, XMFLOAT3& point, XMFLOAT3& normal)
{
    CharacterData* data = owner == nullptr ? nullptr : owner->characterData;
    if (data == nullptr) return false;
    // This call comes before inverseWorld is read; its returned matrix is not used here.
    data->GetWorldMatrix();
    const XMFLOAT4X4 inverse = data->inverseWorld;

    HitRayLine local;
    local.type = ray.type;
    local.layer = ray.layer;
    local.tag = ray.tag;
    local.radius = ray.radius;
    // Only the end points are transformed. Length and direction are then recomputed in local
    // space, because scale in the world matrix changes them: an owner scaled by 2 turns a 4-unit
    // segment into 2 local units.
    local.start = TransformPoint(ray.start, inverse);
    local.end = TransformPoint(ray.end, inverse);
    const XMVECTOR start = XMLoadFloat3(&local.start);
    const XMVECTOR span = XMLoadFloat3(&local.end) - start;
    local.length = XMVectorGetX(XMVector3Length(span));
    // A segment without length has no direction and hits nothing.
    if (!(local.length > 0.0f)) return false;
    XMStoreFloat4A(&local.direction, XMVectorSetW(span / local.length, 0.0f));

    // The application's collision manager when there is one, so its contact point reads as the
    // last test's; the pair tests themselves need no state.
    CollisionManager ownTester;
    CollisionManager* tester = AppCollisionManager();
    if (tester == nullptr) tester = &ownTester;

    // A miss on the whole model's box skips every triangle test.
    if (!tester->HitTest(&local, &bounds)) return false;
    if (triangles.empty()) return false;

    bool hit = false;
    XMFLOAT3 nearest{};
    XMFLOAT3 averaged{};
    const XMFLOAT4A& d = local.direction;
    for (TriangleCollider* collider : triangles) {
        // Each triangle's own box is a cheap test before the exact triangle test, whose contact
        // point is then read from the tester.
        if (!tester->HitTest(&local, &collider->bounds)) continue;
        if (!tester->HitTest(&local, &collider->triangle)) continue;
        const XMFLOAT3 p = tester->contactPoint;
        const XMFLOAT3 n(collider->triangle.normal.x, collider->triangle.normal.y, collider->triangle.normal.z);
        if (!hit) {
            hit = true;
            nearest = p;
            averaged = n;
            continue;
        }
        bool taken = false;
        // The lambda keeps, on each axis separately, the coordinate met first along the ray: the
        // smaller one when the direction is positive, the larger one otherwise. Going down (d.y <
        // 0), a kept y of 1 and a candidate y of 3 leave y at 3.
        auto pick = [&taken](float direction, float& kept, float candidate) {
            if (direction > 0.0f ? kept > candidate : candidate > kept) {
                kept = candidate;
                taken = true;
            }
        };
        pick(d.x, nearest.x, p.x);
        pick(d.y, nearest.y, p.y);
        pick(d.z, nearest.z, p.z);
        // When any axis changed, the normal becomes the mean of the kept normal and this
        // triangle's, so later hits weigh more: normals a, b and c give ((a+b)/2+c)/2.
        if (taken) averaged = XMFLOAT3((averaged.x + n.x) * 0.5f, (averaged.y + n.y) * 0.5f, (averaged.z + n.z) * 0.5f);
    }
    if (!hit) return false;

    // The point goes back through the full world matrix. The normal is turned without translation
    // and then normalised, since scale changes its length.
    const XMFLOAT4X4& world = *data->GetWorldMatrix();
    point = TransformPoint(nearest, world);
    const XMVECTOR turned = XMVector3TransformNormal(XMLoadFloat3(&averaged), XMLoadFloat4x4(&world));
    XMStoreFloat3(&normal, XMVector3Normalize(turned));
    return true;
}
