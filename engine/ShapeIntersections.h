// The exact intersection test for each pair of shape types that can meet. Each returns true when
// the shapes touch or overlap and then leaves the contact point in `contact`; on false the contact
// may hold a partial result. The collision manager picks the test from the two type ids.
#pragma once

#include "engine/HitShapes2D.h"
#include "engine/HitShapes3D.h"

#include <DirectXMath.h>

namespace ShapeIntersections {

// Flat tests: the contact's third coordinate is 0.
bool RectangleRectangle(const HitQuad& p, const HitQuad& q, DirectX::XMFLOAT3& contact);
bool RectangleCircle(const HitQuad& rectangle, const HitCircle& circle, DirectX::XMFLOAT3& contact);
bool CircleCircle(const HitCircle& p, const HitCircle& q, DirectX::XMFLOAT3& contact);

// Solid tests.
bool TriangleSegment(const HitTriangle& triangle, const HitRayLine& segment, DirectX::XMFLOAT3& contact);
bool BoxBox(const HitAABB& p, const HitAABB& q, DirectX::XMFLOAT3& contact);
bool BoxSphere(const HitAABB& box, const HitSphere& sphere, DirectX::XMFLOAT3& contact);
bool BoxRay(const HitAABB& box, const HitRayLine& ray, DirectX::XMFLOAT3& contact);
bool SphereSphere(const HitSphere& p, const HitSphere& q, DirectX::XMFLOAT3& contact);
bool SpherePillar(const HitSphere& sphere, const HitPillar& pillar, DirectX::XMFLOAT3& contact);
bool SphereSegment(const HitSphere& sphere, const HitRayLine& segment, DirectX::XMFLOAT3& contact);
bool PillarPillar(const HitPillar& p, const HitPillar& q, DirectX::XMFLOAT3& contact);

}  // namespace ShapeIntersections
