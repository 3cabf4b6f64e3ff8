// Collision layers, the ordered pairs of layers to test against each other, and the pair tests.
// Components register their shapes every frame during their update; the frame loop empties the
// layers at the start of a frame and runs the collision pass after the update pass.
#pragma once

#include "engine/Collider.h"

#include <DirectXMath.h>

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

class HitAreaBase;
class GameComponent;

class CollisionManager {
public:
    // Discards every layer with its colliders and makes n empty ones. The pairs stay as they are.
    void SetLayerCount(uint32_t n);

    // Appends (first, second) when both name an existing layer; otherwise does nothing. A pair
    // added twice is tested twice.
    void AddLayerPair(int32_t first, int32_t second);

    // Registers the shape on its layer for this frame, paired with the component to tell about
    // contacts. A layer outside 0 to layerCount - 1, or a missing shape or component, registers
    // nothing.
    void Register(GameComponent* component, HitAreaBase* shape);

    // Drops every collider of `component`, so that a component freed between its registration
    // and the pass (one whose update ended it) is never named by the pass.
    void Unregister(const GameComponent* component);

    // Frees every collider and empties every layer; called at the start of every frame.
    void ClearLayers();

    // True when the two shapes touch or overlap; contactPoint then holds the contact. The shape
    // with the lower type id is tested first (a first when the ids are equal). A pair of types
    // without a test, or a missing shape, gives false and leaves contactPoint as it was.
    bool HitTest(const HitAreaBase* a, const HitAreaBase* b);

    // The frame's collision pass, run after the update pass: for each layer pair in the order
    // added, every collider of the first layer against every collider of the second, both in
    // registration order. On contact the second layer's component hears first, then the
    // first's; each is given the partner's owning object and shape. Active flags are not
    // consulted. Handlers must not register, unregister or clear colliders.
    void RunCollisionPass();

    std::vector<std::pair<int32_t, int32_t>> layerPairs;
    uint32_t layerCount = 0;
    std::vector<std::list<Collider>> layers;  // one list per layer, in registration order
    DirectX::XMFLOAT3 contactPoint{};
};
