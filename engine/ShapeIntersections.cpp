#include "engine/ShapeIntersections.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

using DirectX::XMFLOAT3;

namespace ShapeIntersections {
namespace {

// lo when lo > v, else hi when v > hi, else v.
float Clamp(float v, float lo, float hi)
{
    if (lo > v) {
        return lo;
    }
    if (v > hi) {
        return hi;
    }
    return v;
}

XMFLOAT3 Sub(const XMFLOAT3& a, const XMFLOAT3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
XMFLOAT3 Xyz(const DirectX::XMFLOAT4A& v) { return {v.x, v.y, v.z}; }
float Dot(const XMFLOAT3& a, const XMFLOAT3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// a . (b x c): the determinant of the 3 x 3 matrix whose columns are a, b and c.
float Determinant(const XMFLOAT3& a, const XMFLOAT3& b, const XMFLOAT3& c)
{
    return a.x * (b.y * c.z - b.z * c.y) + a.y * (b.z * c.x - b.x * c.z) + a.z * (b.x * c.y - b.y * c.x);
}

// p + v * s
XMFLOAT3 MoveAlong(const XMFLOAT3& p, const XMFLOAT3& v, float s)
{
    return {p.x + v.x * s, p.y + v.y * s, p.z + v.z * s};
}

}  // namespace

bool RectangleRectangle(const HitQuad& p, const HitQuad& q, XMFLOAT3& contact)
{
    if (q.min.x > p.max.x || p.min.x > q.max.x || q.min.y > p.max.y || p.min.y > q.max.y) {
        return false;
    }
    contact = {Clamp(p.centre.x, q.min.x, q.max.x), Clamp(p.centre.y, q.min.y, q.max.y), 0.0f};
    return true;
}

bool RectangleCircle(const HitQuad& rectangle, const HitCircle& circle, XMFLOAT3& contact)
{
    const float cx = circle.centre.x;
    const float cy = circle.centre.y;
    const float r = circle.radius;
    const DirectX::XMFLOAT2& lo = rectangle.min;
    const DirectX::XMFLOAT2& hi = rectangle.max;

    // The rectangle widened by the radius up and down, or left and right: the nearest point is
    // straight across from the centre.
    const bool overTheSides = lo.y - r <= cy && cy <= hi.y + r && lo.x <= cx && cx <= hi.x;
    const bool besideTheSides = lo.x - r <= cx && cx <= hi.x + r && lo.y <= cy && cy <= hi.y;
    if (overTheSides || besideTheSides) {
        contact = {Clamp(cx, lo.x, hi.x), Clamp(cy, lo.y, hi.y), 0.0f};
        return true;
    }

    const DirectX::XMFLOAT2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}};
    for (const DirectX::XMFLOAT2& corner : corners) {
        const float dx = cx - corner.x;
        const float dy = cy - corner.y;
        if (dx * dx + dy * dy <= circle.radiusSquared) {
            contact = {corner.x, corner.y, 0.0f};
            return true;
        }
    }
    return false;
}

bool CircleCircle(const HitCircle& p, const HitCircle& q, XMFLOAT3& contact)
{
    const float dx = q.centre.x - p.centre.x;
    const float dy = q.centre.y - p.centre.y;
    const float d2 = dx * dx + dy * dy;
    if (d2 > p.radiusSquared + q.radiusSquared + 2.0f * p.radius * q.radius) {
        return false;
    }
    const float d = std::sqrt(d2);
    // Circles with one centre have no direction between them: the contact is that centre.
    float ux = 0.0f;
    float uy = 0.0f;
    if (d > 0.0f) {
        ux = dx / d;
        uy = dy / d;
    }
    if (p.radius > d) {
        contact = {p.centre.x + ux * p.radius, p.centre.y + uy * p.radius, 0.0f};
    } else {
        contact = {q.centre.x - ux * q.radius, q.centre.y - uy * q.radius, 0.0f};
    }
    return true;
}

bool TriangleSegment(const HitTriangle& triangle, const HitRayLine& segment, XMFLOAT3& contact)
{
    const XMFLOAT3 edge1 = Xyz(triangle.edge1);
    const XMFLOAT3 edge2 = Xyz(triangle.edge2);
    const XMFLOAT3 back = Sub(segment.start, segment.end);  // S - E

    // A segment (nearly) parallel to the plane, a degenerate triangle and a zero-length segment
    // all leave the system without a usable solution.
    const float det = Determinant(edge1, edge2, back);
    if (-0.0001f < det && det < 0.0001f) {
        return false;
    }
    const float inverse = 1.0f / det;

    // start - back * t = vertexA + edge1 * u + edge2 * v, solved by Cramer's rule.
    const XMFLOAT3 fromA = Sub(segment.start, triangle.vertexA);
    const float u = Determinant(fromA, edge2, back) * inverse;
    const float v = Determinant(edge1, fromA, back) * inverse;
    const float t = Determinant(edge1, edge2, fromA) * inverse;
    if (u > 1.0f || u < 0.0f || v > 1.0f || v < 0.0f || t > 1.0f || t < 0.0f || u + v > 1.0f) {
        return false;
    }
    contact = MoveAlong(segment.start, back, -t);
    return true;
}

bool BoxBox(const HitAABB& p, const HitAABB& q, XMFLOAT3& contact)
{
    if (q.min.x > p.max.x || q.min.y > p.max.y || q.min.z > p.max.z || p.min.x > q.max.x ||
        p.min.y > q.max.y || p.min.z > q.max.z) {
        return false;
    }
    contact = {Clamp(p.centre.x, q.min.x, q.max.x), Clamp(p.centre.y, q.min.y, q.max.y),
               Clamp(p.centre.z, q.min.z, q.max.z)};
    return true;
}

bool BoxSphere(const HitAABB& box, const HitSphere& sphere, XMFLOAT3& contact)
{
    // From the centre to the nearest point of the box, per axis.
    auto towardsBox = [](float lo, float hi, float c) {
        if (lo > c) {
            return lo - c;
        }
        if (c > hi) {
            return hi - c;
        }
        return 0.0f;
    };
    const XMFLOAT3 delta = {towardsBox(box.min.x, box.max.x, sphere.centre.x),
                            towardsBox(box.min.y, box.max.y, sphere.centre.y),
                            towardsBox(box.min.z, box.max.z, sphere.centre.z)};
    if (Dot(delta, delta) > sphere.radiusSquared) {
        return false;
    }
    contact = {sphere.centre.x + delta.x, sphere.centre.y + delta.y, sphere.centre.z + delta.z};
    return true;
}

bool BoxRay(const HitAABB& box, const HitRayLine& ray, XMFLOAT3& contact)
{
    // Slab clipping. tNear starts just above 0 so that a ray of length 0 never hits.
    float tNear = FLT_MIN;
    float tFar = FLT_MAX;
    const float lows[3] = {box.min.x, box.min.y, box.min.z};
    const float highs[3] = {box.max.x, box.max.y, box.max.z};
    const float starts[3] = {ray.start.x, ray.start.y, ray.start.z};
    const float directions[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float d = directions[axis];
        const float s = starts[axis];
        float n;
        float f;
        if (d < 0.0f) {
            n = (highs[axis] - s) / d;
            f = (lows[axis] - s) / d;
        } else if (d > 0.0f) {
            n = (lows[axis] - s) / d;
            f = (highs[axis] - s) / d;
        } else {
            // Parallel to this slab: inside it the axis never stops the ray, outside it never meets it.
            if (lows[axis] > s || s > highs[axis]) {
                return false;
            }
            n = 0.0f;
            f = FLT_MAX;
        }
        if (f < 0.0f) {
            return false;
        }
        tNear = std::max(tNear, std::max(0.0f, n));
        tFar = std::min(tFar, f);
        if (tNear > tFar) {
            return false;
        }
    }
    if (tNear > ray.length) {
        return false;
    }
    contact = MoveAlong(ray.start, Xyz(ray.direction), tNear);
    return true;
}

bool SphereSphere(const HitSphere& p, const HitSphere& q, XMFLOAT3& contact)
{
    const XMFLOAT3 between = Sub(q.centre, p.centre);
    const float d2 = Dot(between, between);
    if (d2 > p.radiusSquared + q.radiusSquared + 2.0f * p.radius * q.radius) {
        return false;
    }
    const float d = std::sqrt(d2);
    // Spheres with one centre have no direction between them: the contact is that centre.
    XMFLOAT3 unit = {0.0f, 0.0f, 0.0f};
    if (d > 0.0f) {
        unit = {between.x / d, between.y / d, between.z / d};
    }
    if (q.radius > d) {
        contact = MoveAlong(p.centre, unit, p.radius);
    } else {
        contact = MoveAlong(q.centre, unit, -q.radius);
    }
    return true;
}

bool SpherePillar(const HitSphere& sphere, const HitPillar& pillar, XMFLOAT3& contact)
{
    const float r = sphere.radius;
    const float sx = sphere.centre.x;
    const float sy = sphere.centre.y;
    const float sz = sphere.centre.z;

    // The sphere's widest circle in a view along one axis: centred at its other two coordinates.
    auto sphereCircle = [&](float u, float v) {
        HitCircle circle;
        circle.radius = r;
        circle.radiusSquared = r * r;
        circle.centre = {u, v};
        return circle;
    };

    // Seen from above: the sphere's widest circle against the pillar's cross-section.
    XMFLOAT3 planar;
    if (!CircleCircle(sphereCircle(sx, sz), pillar.circle, planar)) {
        return false;
    }

    // Seen from the side, along z and then along x: the pillar is a rectangle.
    const float height = pillar.top - pillar.bottom;
    const float middle = pillar.bottom + height / 2.0f;
    const float halfHeight = height / 2.0f;
    auto sideView = [&](float axisCentre) {
        HitQuad side;
        side.centre = {axisCentre, middle};
        side.size = {pillar.circle.radius * 2.0f, height};
        side.min = {axisCentre - pillar.circle.radius, middle - halfHeight};
        side.max = {axisCentre + pillar.circle.radius, middle + halfHeight};
        return side;
    };

    XMFLOAT3 side;
    if (!RectangleCircle(sideView(pillar.circle.centre.x), sphereCircle(sx, sy), side)) {
        return false;
    }
    if (!RectangleCircle(sideView(pillar.circle.centre.y), sphereCircle(sz, sy), side)) {
        return false;
    }
    contact = {planar.x, side.y, planar.y};
    return true;
}

bool SphereSegment(const HitSphere& sphere, const HitRayLine& segment, XMFLOAT3& contact)
{
    const XMFLOAT3 along = Sub(segment.end, segment.start);
    const XMFLOAT3 fromCentre = Sub(segment.start, sphere.centre);
    const float reach = sphere.radius + segment.radius;
    const float a = Dot(along, along);
    // A segment of length 0 never hits (and would divide by zero below).
    if (a == 0.0f) {
        return false;
    }
    const float b = 2.0f * Dot(along, fromCentre);
    const float c = Dot(fromCentre, fromCentre) - reach * reach;
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) {
        return false;
    }
    const float root = std::sqrt(disc);
    const float t1 = (-b - root) / (2.0f * a);
    const float t2 = (root - b) / (2.0f * a);
    if (0.0f <= t1 && t1 <= 1.0f) {
        contact = MoveAlong(segment.start, along, t1);
    } else if (0.0f <= t2 && t2 <= 1.0f) {
        contact = MoveAlong(segment.start, along, t2);
    } else if (t1 < 0.0f && t2 > 1.0f) {
        // The whole segment lies inside the sphere.
        contact = MoveAlong(segment.start, along, 0.5f);
    } else {
        return false;
    }
    return true;
}

bool PillarPillar(const HitPillar& p, const HitPillar& q, XMFLOAT3& contact)
{
    if (!CircleCircle(p.circle, q.circle, contact)) {
        return false;
    }
    if (p.bottom > q.top || q.bottom > p.top) {
        return false;  // the contact keeps the planar result
    }
    contact.z = contact.y;
    if (q.top > p.top && p.bottom > q.bottom) {
        contact.y = p.centre.y;  // p lies within q's height
    } else if (p.top > q.top && q.bottom > p.bottom) {
        contact.y = q.centre.y;  // q lies within p's height
    } else if (p.bottom > q.bottom) {
        contact.y = q.top;
    } else {
        contact.y = q.bottom;
    }
    return true;
}

}  // namespace ShapeIntersections
