// The solid shapes and the segment. Derived fields (squared radii, box centres and half sizes,
// triangle edges and normal, pillar top and bottom, ray direction and length) are kept by the
// owner; the tests trust them as they are.
#pragma once

#include "engine/HitAreaBase.h"
#include "engine/HitShapes2D.h"

#include <DirectXMath.h>

class HitTriangle : public HitAreaBase {
public:
    static constexpr int32_t kType = 2;
    HitTriangle() : HitAreaBase(kType) {}

    DirectX::XMFLOAT3 vertexA{};
    DirectX::XMFLOAT3 vertexB{};
    DirectX::XMFLOAT3 vertexC{};
    DirectX::XMFLOAT4A normal{};  // unit edge1 x edge2, zero when degenerate
    DirectX::XMFLOAT4A edge1{};   // vertexB - vertexA
    DirectX::XMFLOAT4A edge2{};   // vertexC - vertexA
};

class HitAABB : public HitAreaBase {
public:
    static constexpr int32_t kType = 3;
    HitAABB() : HitAreaBase(kType) {}

    DirectX::XMFLOAT3 min{};
    DirectX::XMFLOAT3 max{};
    DirectX::XMFLOAT3 centre{};
    DirectX::XMFLOAT3 halfSize{};
};

class HitSphere : public HitAreaBase {
public:
    static constexpr int32_t kType = 5;
    HitSphere() : HitAreaBase(kType) {}

    DirectX::XMFLOAT3 centre{};
    float radius = 0.0f;
    float radiusSquared = 0.0f;
};

// An upright cylinder: a circle in the ground plane (its centre is (x, z)) swept from bottom to top.
class HitPillar : public HitAreaBase {
public:
    static constexpr int32_t kType = 6;
    HitPillar() : HitAreaBase(kType) {}

    float height = 0.0f;
    DirectX::XMFLOAT3 centre{};  // x, middle height, z
    HitCircle circle;
    float top = 0.0f;
    float bottom = 0.0f;
};

// A segment from start to end, optionally thickened by a radius (only the sphere test reads it).
class HitRayLine : public HitAreaBase {
public:
    static constexpr int32_t kType = 7;
    HitRayLine() : HitAreaBase(kType) {}

    DirectX::XMFLOAT3 start{};
    DirectX::XMFLOAT3 end{};
    DirectX::XMFLOAT4A direction{};  // (end - start) / length, w 0
    float length = 0.0f;
    float radius = 0.0f;
};
