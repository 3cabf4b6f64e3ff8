// A point carried by an affine row-vector matrix: x times row 0 plus y times row 1 plus z times
// row 2 plus row 3 (no division by w).
#pragma once

#include <DirectXMath.h>

inline DirectX::XMFLOAT3 TransformPoint(const DirectX::XMFLOAT3& p, const DirectX::XMFLOAT4X4& m)
{
    return DirectX::XMFLOAT3(p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41,
                             p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42,
                             p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43);
}
