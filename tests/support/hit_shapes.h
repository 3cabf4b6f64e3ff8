// Builders of collision shapes that keep the derived fields consistent, as the shapes' owners do.
#pragma once

#include "engine/HitShapes2D.h"
#include "engine/HitShapes3D.h"

#include <DirectXMath.h>

#include <cmath>

namespace shapes {

using DirectX::XMFLOAT3;

// Example: Quad(0, 0, 4, 2) has min (-2, -1) and max (2, 1).
inline HitQuad Quad(float cx, float cy, float width, float height)
{
    HitQuad quad;
    quad.centre = {cx, cy};
    quad.size = {width, height};
    quad.min = {cx - width / 2.0f, cy - height / 2.0f};
    quad.max = {cx + width / 2.0f, cy + height / 2.0f};
    return quad;
}

inline HitCircle Circle(float cx, float cy, float radius)
{
    HitCircle circle;
    circle.radius = radius;
    circle.centre = {cx, cy};
    circle.radiusSquared = radius * radius;
    return circle;
}

inline HitTriangle Triangle(XMFLOAT3 a, XMFLOAT3 b, XMFLOAT3 c)
{
    HitTriangle triangle;
    triangle.vertexA = a;
    triangle.vertexB = b;
    triangle.vertexC = c;
    // Edges start at vertex A with w = 0. The normal is their normalised cross product, so the
    // winding decides its side: a = (0,0,0), b = (1,0,0), c = (0,1,0) gives (0, 0, 1).
    triangle.edge1 = {b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
    triangle.edge2 = {c.x - a.x, c.y - a.y, c.z - a.z, 0.0f};
    const DirectX::XMVECTOR normal = DirectX::XMVector3Normalize(DirectX::XMVector3Cross(
        DirectX::XMLoadFloat4A(&triangle.edge1), DirectX::XMLoadFloat4A(&triangle.edge2)));
    DirectX::XMStoreFloat4A(&triangle.normal, normal);
    return triangle;
}

inline HitAABB Box(XMFLOAT3 min, XMFLOAT3 max)
{
    HitAABB box;
    box.min = min;
    box.max = max;
    // Example: Box({0,0,0}, {2,4,6}) gives halfSize (1, 2, 3) and centre (1, 2, 3).
    box.halfSize = {(max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f, (max.z - min.z) * 0.5f};
    box.centre = {box.halfSize.x + min.x, box.halfSize.y + min.y, box.halfSize.z + min.z};
    return box;
}

inline HitSphere Sphere(XMFLOAT3 centre, float radius)
{
    HitSphere sphere;
    sphere.centre = centre;
    sphere.radius = radius;
    // The squared radius is stored alongside the radius, so a radius of 3 gives radiusSquared 9.
    sphere.radiusSquared = radius * radius;
    return sphere;
}

// An upright cylinder standing on `bottom` at (x, z).
inline HitPillar Pillar(float x, float bottom, float z, float height, float radius)
{
    HitPillar pillar;
    pillar.height = height;
    // The circle lies in the x/z plane. Top and bottom are derived again from the centre: bottom 1
    // and height 4 give centre y 3, top 5 and bottom 1.
    pillar.centre = {x, bottom + height / 2.0f, z};
    pillar.circle = Circle(x, z, radius);
    pillar.top = pillar.centre.y + height / 2.0f;
    pillar.bottom = pillar.centre.y - height / 2.0f;
    return pillar;
}

// Direction and length as the owners compute them: a zero-length ray gets the direction 0 / 0.
inline HitRayLine Ray(XMFLOAT3 start, XMFLOAT3 end, float radius = 0.0f)
{
    HitRayLine ray;
    ray.start = start;
    ray.end = end;
    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    const float dz = end.z - start.z;
    // Example: from (0,0,0) to (3,4,0), the length is 5 and the direction is (0.6, 0.8, 0).
    ray.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    ray.direction = {dx / ray.length, dy / ray.length, dz / ray.length, 0.0f};
    ray.radius = radius;
    return ray;
}

}  // namespace shapes
