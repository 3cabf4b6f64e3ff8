/*
 * Precomputes what a ray test against one triangle needs: its corners, two edges, unit normal and
 * bounding box.
 */
#include "game/TriangleCollider.h"

#include <algorithm>

using namespace DirectX;

void TriangleCollider::Set(const XMFLOAT3& a, const XMFLOAT3& b, const XMFLOAT3& c)
{
    triangle.vertexA = a;
    triangle.vertexB = b;
    triangle.vertexC = c;

    const XMVECTOR va = XMLoadFloat3(&a);
    const XMVECTOR edge1 = XMVectorSetW(XMLoadFloat3(&b) - va, 0.0f);
    const XMVECTOR edge2 = XMVectorSetW(XMLoadFloat3(&c) - va, 0.0f);
    XMStoreFloat4A(&triangle.edge1, edge1);
    XMStoreFloat4A(&triangle.edge2, edge2);
    // The normal follows edge1 × edge2, so the corner order decides its side. For example,
    // a=(0,0,0), b=(2,0,0) and c=(0,4,0) give (0,0,8), stored as (0,0,1).
    XMStoreFloat4A(&triangle.normal, XMVector3Normalize(XMVector3Cross(edge1, edge2)));

    bounds.min = XMFLOAT3(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z}));
    bounds.max = XMFLOAT3(std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z}));
    const XMVECTOR minimum = XMLoadFloat3(&bounds.min);
    const XMVECTOR half = (XMLoadFloat3(&bounds.max) - minimum) * 0.5f;
    XMStoreFloat3(&bounds.halfSize, half);
    // For that triangle the box is min (0,0,0), max (2,4,0), half size (1,2,0) and centre (1,2,0).
    XMStoreFloat3(&bounds.centre, half + minimum);
}
