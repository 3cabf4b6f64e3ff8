/*
 * Keeps one list of colliders per layer, refilled every frame, and a list of layer pairs. The
 * collision pass walks each pair's two lists and gives every shape pair to HitTest. HitTest orders
 * the two shapes by type id and picks an intersection routine from the combined key. On a hit, the
 * routine's contact lands in the shared contactPoint and both components are called back.
 */
#include "engine/CollisionManager.h"

#include "engine/GameComponent.h"
#include "engine/ShapeIntersections.h"

#include <utility>

void CollisionManager::SetLayerCount(uint32_t n)
{
    layerCount = n;
    // Clearing before resizing empties the kept layers too: going from 5 layers to 3 leaves layers
    // 0 to 2 empty, not as they were.
    layers.clear();
    layers.resize(n);
}

void CollisionManager::AddLayerPair(int32_t first, int32_t second)
{
    // A negative layer turns into a huge unsigned value here, e.g. -1 becomes 4294967295, so it is
    // rejected.
    if (static_cast<uint32_t>(first) < layerCount && static_cast<uint32_t>(second) < layerCount) {
        layerPairs.emplace_back(first, second);
    }
}

void CollisionManager::Register(GameComponent* component, HitAreaBase* shape)
{
    if (component == nullptr || shape == nullptr) {
        return;
    }
    // Taken as unsigned, a negative layer is out of range too.
    const uint32_t layer = static_cast<uint32_t>(shape->layer);
    // Both bounds are checked since layerCount is public and may differ from the number of lists.
    if (layer < layerCount && layer < layers.size()) {
        layers[layer].push_back(Collider{shape, component});
    }
}

void CollisionManager::Unregister(const GameComponent* component)
{
    for (std::list<Collider>& layer : layers) {
        // A component that registered several shapes loses all of them, on every layer.
        layer.remove_if([component](const Collider& collider) { return collider.component == component; });
    }
}

void CollisionManager::ClearLayers()
{
    for (std::list<Collider>& layer : layers) {
        layer.clear();
    }
}

namespace {

template <class Shape>
const Shape& As(const HitAreaBase* shape)
{
    // The cast is unchecked; it is valid only once the type id has shown the class.
    return *static_cast<const Shape*>(shape);
}

// One number per ordered pair of type ids 0 to 7.
constexpr int PairKey(int32_t p, int32_t q) { return p * 8 + q; }

}  // namespace

bool CollisionManager::HitTest(const HitAreaBase* a, const HitAreaBase* b)
{
    if (a == nullptr || b == nullptr) {
        return false;
    }
    const HitAreaBase* p = a;
    const HitAreaBase* q = b;
    // Sorting by type id lets one case serve both argument orders of a pair.
    if (q->type < p->type) {
        std::swap(p, q);
    }
    // After the sort, p holds the lowest id and q the highest, so these two tests bound both ids
    // and keep the key unique.
    if (p->type < 0 || q->type > HitRayLine::kType) {
        return false;
    }

    // Each shape class fixes its own type id, so the id tells the class.
    using namespace ShapeIntersections;
    // The routines write the member directly, so each test overwrites the contact of the previous
    // one.
    DirectX::XMFLOAT3& contact = contactPoint;
    switch (PairKey(p->type, q->type)) {
    case PairKey(HitQuad::kType, HitQuad::kType):
        return RectangleRectangle(As<HitQuad>(p), As<HitQuad>(q), contact);
    case PairKey(HitQuad::kType, HitCircle::kType):
        return RectangleCircle(As<HitQuad>(p), As<HitCircle>(q), contact);
    case PairKey(HitCircle::kType, HitCircle::kType):
        return CircleCircle(As<HitCircle>(p), As<HitCircle>(q), contact);
    case PairKey(HitTriangle::kType, HitRayLine::kType):
        return TriangleSegment(As<HitTriangle>(p), As<HitRayLine>(q), contact);
    case PairKey(HitAABB::kType, HitAABB::kType):
        return BoxBox(As<HitAABB>(p), As<HitAABB>(q), contact);
    case PairKey(HitAABB::kType, HitSphere::kType):
        return BoxSphere(As<HitAABB>(p), As<HitSphere>(q), contact);
    case PairKey(HitAABB::kType, HitRayLine::kType):
        return BoxRay(As<HitAABB>(p), As<HitRayLine>(q), contact);
    case PairKey(HitSphere::kType, HitSphere::kType):
        return SphereSphere(As<HitSphere>(p), As<HitSphere>(q), contact);
    case PairKey(HitSphere::kType, HitPillar::kType):
        return SpherePillar(As<HitSphere>(p), As<HitPillar>(q), contact);
    case PairKey(HitSphere::kType, HitRayLine::kType):
        return SphereSegment(As<HitSphere>(p), As<HitRayLine>(q), contact);
    case PairKey(HitPillar::kType, HitPillar::kType):
        return PillarPillar(As<HitPillar>(p), As<HitPillar>(q), contact);
    default:
        // Type pairs without a routine, such as two triangles, never hit.
        return false;
    }
}

void CollisionManager::RunCollisionPass()
{
    for (const auto& [first, second] : layerPairs) {
        // A pair added before the layer count was lowered may name a layer that is gone.
        if (static_cast<uint32_t>(first) >= layers.size() || static_cast<uint32_t>(second) >= layers.size()) {
            continue;
        }
        // The cost is the product of the list sizes, e.g. 10 colliders against 20 gives 200 tests.
        for (const Collider& a : layers[first]) {
            for (const Collider& b : layers[second]) {
                HitAreaBase* p = a.shape;
                HitAreaBase* q = b.shape;
                // The swap only changes the argument order; who is reported below still follows a
                // and b.
                if (q->type < p->type) {
                    std::swap(p, q);
                }
                if (HitTest(p, q)) {
                    // Each side gets the other's owner and shape, and the second layer's component
                    // is called first.
                    b.component->OnHit(a.component->owner, a.shape);
                    a.component->OnHit(b.component->owner, b.shape);
                }
            }
        }
    }
}
