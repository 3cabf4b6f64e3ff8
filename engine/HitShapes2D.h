// The flat shapes: rectangles and circles in a plane. The pillar uses a circle for its
// cross-section; the sphere-pillar test builds both kinds on the stack.
#pragma once

#include "engine/HitAreaBase.h"

#include <DirectXMath.h>

class HitQuad : public HitAreaBase {
public:
    static constexpr int32_t kType = 0;
    HitQuad() : HitAreaBase(kType) {}

    // The owner keeps min and max consistent with centre and size.
    DirectX::XMFLOAT2 centre{};
    DirectX::XMFLOAT2 size{};  // width, height
    DirectX::XMFLOAT2 min{};
    DirectX::XMFLOAT2 max{};
};

class HitCircle : public HitAreaBase {
public:
    static constexpr int32_t kType = 1;
    HitCircle() : HitAreaBase(kType) {}

    float radius = 0.0f;
    DirectX::XMFLOAT2 centre{};
    float radiusSquared = 0.0f;  // kept equal to radius * radius by the owner
};
