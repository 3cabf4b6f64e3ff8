// One triangle of a terrain in the model's own space, with the box around it that rejects most
// rays before the exact test.
#pragma once

#include <DirectXMath.h>

#include "engine/HitShapes3D.h"

class alignas(16) TriangleCollider {
public:
    // Sets the triangle, its edges and unit normal (zero for a degenerate triangle) and its box.
    void Set(const DirectX::XMFLOAT3& a, const DirectX::XMFLOAT3& b, const DirectX::XMFLOAT3& c);

    HitAABB bounds;
    HitTriangle triangle;
};
