// Vectors and 4 x 4 matrices for the engine, in the shape the Windows math library gives them:
// namespace DirectX, row vectors (a point is multiplied on the left, translation in the fourth row),
// left-handed view and projection matrices. Plain C++ in single precision, header only.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#define XM_CALLCONV
// Expands to struct alignas(x), so a type declared through it gets that alignment; XM_CALLCONV
// above expands to nothing, so every function here uses the default calling convention.
#define XM_ALIGNED_STRUCT(x) struct alignas(x)

namespace DirectX {

// Each constant is a float literal and is rounded to single precision; XM_2PI, XM_PIDIV2 and
// XM_PIDIV4 are separate literals rather than being computed from XM_PI.
inline constexpr float XM_PI = 3.141592654f;
inline constexpr float XM_2PI = 6.283185307f;
inline constexpr float XM_1DIVPI = 0.318309886f;
inline constexpr float XM_1DIV2PI = 0.159154943f;
inline constexpr float XM_PIDIV2 = 1.570796327f;
inline constexpr float XM_PIDIV4 = 0.785398163f;

// The factor XM_PI / 180 is folded at compile time, so 90 gives about 1.5708, XM_PIDIV2 to within
// rounding. Because both conversions are constexpr, they can initialise other constants.
inline constexpr float XMConvertToRadians(float degrees) { return degrees * (XM_PI / 180.0f); }
inline constexpr float XMConvertToDegrees(float radians) { return radians * (180.0f / XM_PI); }

// ---------------------------------------------------------------------------------------------
// Storage types: plain floats, loaded into and stored from the computation types below.

struct XMFLOAT2 {
    float x, y;
    // This constructor is defaulted and trivial. A local declared without braces holds
    // indeterminate values, while XMFLOAT2{} or a static object starts at zero.
    XMFLOAT2() = default;
    constexpr XMFLOAT2(float x_, float y_) : x(x_), y(y_) {}
    // Reads a[0] and a[1] without any check, so a must point to at least two floats. Making it
    // explicit stops a bare pointer from converting silently.
    explicit XMFLOAT2(const float* a) : x(a[0]), y(a[1]) {}
};

struct XMFLOAT3 {
    float x, y, z;
    XMFLOAT3() = default;
    constexpr XMFLOAT3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    explicit XMFLOAT3(const float* a) : x(a[0]), y(a[1]), z(a[2]) {}
};

struct XMFLOAT4 {
    float x, y, z, w;
    XMFLOAT4() = default;
    constexpr XMFLOAT4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit XMFLOAT4(const float* a) : x(a[0]), y(a[1]), z(a[2]), w(a[3]) {}
};

// alignas(16) also rounds the size up to a multiple of 16, so XMFLOAT2A and XMFLOAT3A each occupy
// 16 bytes. The inherited constructors keep the same ways of building them.
struct alignas(16) XMFLOAT2A : XMFLOAT2 {
    using XMFLOAT2::XMFLOAT2;
};
struct alignas(16) XMFLOAT3A : XMFLOAT3 {
    using XMFLOAT3::XMFLOAT3;
};
struct alignas(16) XMFLOAT4A : XMFLOAT4 {
    using XMFLOAT4::XMFLOAT4;
};

// Row-major 4 x 4: m[row][column], _11 to _44 naming the same elements.
struct XMFLOAT4X4 {
    // The anonymous struct and the array overlay the same sixteen floats, so _rc is m[r-1][c-1].
    // For example, _42 is m[3][1], the y translation under row vectors.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
    XMFLOAT4X4() = default;
    constexpr XMFLOAT4X4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : _11(m00), _12(m01), _13(m02), _14(m03), _21(m10), _22(m11), _23(m12), _24(m13),
          _31(m20), _32(m21), _33(m22), _34(m23), _41(m30), _42(m31), _43(m32), _44(m33)
    {
    }
    explicit XMFLOAT4X4(const float* a)
    {
        // i / 4 picks the row and i % 4 the column, so a is read in row-major order: a[6] lands in
        // m[1][2], which is _23. a must hold sixteen floats.
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = a[i];
    }
    // Nothing is bounds-checked, so row and column must each be below 4.
    float operator()(size_t row, size_t column) const { return m[row][column]; }
    float& operator()(size_t row, size_t column) { return m[row][column]; }
};

struct alignas(16) XMFLOAT4X4A : XMFLOAT4X4 {
    using XMFLOAT4X4::XMFLOAT4X4;
};

// ---------------------------------------------------------------------------------------------
// Computation types.

struct alignas(16) XMVECTOR {
    // The same sixteen bytes can be read as floats or as raw 32-bit patterns; every function in
    // this header reads and writes only the float view.
    union {
        float vector4_f32[4];
        uint32_t vector4_u32[4];
    };
};

using FXMVECTOR = const XMVECTOR;
using GXMVECTOR = const XMVECTOR;
using HXMVECTOR = const XMVECTOR;
using CXMVECTOR = const XMVECTOR&;

// A vector constant written as four floats: XMVECTORF32 k = {{{1, 0, 0, 0}}};
struct alignas(16) XMVECTORF32 {
    // f allows brace initialisation with plain floats, and v is the vector view of the same
    // storage. The conversions below let a constant go wherever an XMVECTOR or a float pointer is
    // expected.
    union {
        float f[4];
        XMVECTOR v;
    };
    operator XMVECTOR() const { return v; }
    operator const float*() const { return f; }
};

struct alignas(16) XMMATRIX {
    // One vector per row. For an affine matrix used with row vectors, r[0] to r[2] hold the images
    // of the x, y and z axes and r[3] the translation.
    XMVECTOR r[4];

    XMMATRIX() = default;
    // r3 is taken by reference through CXMVECTOR while the other three are taken by value; either
    // way all four rows are copied into r.
    XMMATRIX(FXMVECTOR r0, FXMVECTOR r1, FXMVECTOR r2, CXMVECTOR r3) : r{r0, r1, r2, r3} {}
    XMMATRIX(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
             float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    {
        // Staging the sixteen arguments in an array lets the same row-major fill as the pointer
        // constructor place them: v[i] goes to row i / 4, column i % 4.
        const float v[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
        for (int i = 0; i < 16; ++i) r[i / 4].vector4_f32[i % 4] = v[i];
    }
    explicit XMMATRIX(const float* a)
    {
        for (int i = 0; i < 16; ++i) r[i / 4].vector4_f32[i % 4] = a[i];
    }
    // Same row-and-column access as XMFLOAT4X4, and again unchecked.
    float operator()(size_t row, size_t column) const { return r[row].vector4_f32[column]; }
    float& operator()(size_t row, size_t column) { return r[row].vector4_f32[column]; }
};

using FXMMATRIX = const XMMATRIX&;
using CXMMATRIX = const XMMATRIX&;

// ---------------------------------------------------------------------------------------------
// Scalars.

// Sine and cosine of one angle in radians, each rounded to single precision.
inline void XMScalarSinCos(float* sine, float* cosine, float value)
{
    *sine = std::sin(value);
    *cosine = std::cos(value);
}
// The argument is a float, so the float overloads of std::sin and std::cos are chosen and no
// double is involved.
inline float XMScalarSin(float value) { return std::sin(value); }
inline float XMScalarCos(float value) { return std::cos(value); }

// ---------------------------------------------------------------------------------------------
// Vector construction and access.

inline XMVECTOR XM_CALLCONV XMVectorSet(float x, float y, float z, float w)
{
    // Declared without an initialiser, but all four components are assigned before the return, so
    // no indeterminate value escapes.
    XMVECTOR v;
    v.vector4_f32[0] = x;
    v.vector4_f32[1] = y;
    v.vector4_f32[2] = z;
    v.vector4_f32[3] = w;
    return v;
}
inline XMVECTOR XM_CALLCONV XMVectorZero() { return XMVectorSet(0.0f, 0.0f, 0.0f, 0.0f); }
inline XMVECTOR XM_CALLCONV XMVectorReplicate(float value) { return XMVectorSet(value, value, value, value); }
inline XMVECTOR XM_CALLCONV XMVectorSplatOne() { return XMVectorReplicate(1.0f); }
// A splat copies one component into all four; for example, SplatY of (1, 2, 3, 4) is (2, 2, 2, 2).
inline XMVECTOR XM_CALLCONV XMVectorSplatX(FXMVECTOR v) { return XMVectorReplicate(v.vector4_f32[0]); }
inline XMVECTOR XM_CALLCONV XMVectorSplatY(FXMVECTOR v) { return XMVectorReplicate(v.vector4_f32[1]); }
inline XMVECTOR XM_CALLCONV XMVectorSplatZ(FXMVECTOR v) { return XMVectorReplicate(v.vector4_f32[2]); }
inline XMVECTOR XM_CALLCONV XMVectorSplatW(FXMVECTOR v) { return XMVectorReplicate(v.vector4_f32[3]); }

inline float XM_CALLCONV XMVectorGetX(FXMVECTOR v) { return v.vector4_f32[0]; }
inline float XM_CALLCONV XMVectorGetY(FXMVECTOR v) { return v.vector4_f32[1]; }
inline float XM_CALLCONV XMVectorGetZ(FXMVECTOR v) { return v.vector4_f32[2]; }
inline float XM_CALLCONV XMVectorGetW(FXMVECTOR v) { return v.vector4_f32[3]; }
// i is not checked; only 0 to 3 are valid, selecting x to w.
inline float XM_CALLCONV XMVectorGetByIndex(FXMVECTOR v, size_t i) { return v.vector4_f32[i]; }

// v is const, so each setter copies it and changes one component of the copy, leaving the argument
// as it was.
inline XMVECTOR XM_CALLCONV XMVectorSetX(FXMVECTOR v, float x) { XMVECTOR r = v; r.vector4_f32[0] = x; return r; }
inline XMVECTOR XM_CALLCONV XMVectorSetY(FXMVECTOR v, float y) { XMVECTOR r = v; r.vector4_f32[1] = y; return r; }
inline XMVECTOR XM_CALLCONV XMVectorSetZ(FXMVECTOR v, float z) { XMVECTOR r = v; r.vector4_f32[2] = z; return r; }
inline XMVECTOR XM_CALLCONV XMVectorSetW(FXMVECTOR v, float w) { XMVECTOR r = v; r.vector4_f32[3] = w; return r; }

// ---------------------------------------------------------------------------------------------
// Loads and stores. Missing components load as 0.

inline XMVECTOR XM_CALLCONV XMLoadFloat2(const XMFLOAT2* s) { return XMVectorSet(s->x, s->y, 0.0f, 0.0f); }
// w is loaded as 0, so XMVector4Transform treats the result as a direction. XMVector3Transform
// ignores the input w and adds the translation row anyway.
inline XMVECTOR XM_CALLCONV XMLoadFloat3(const XMFLOAT3* s) { return XMVectorSet(s->x, s->y, s->z, 0.0f); }
inline XMVECTOR XM_CALLCONV XMLoadFloat4(const XMFLOAT4* s) { return XMVectorSet(s->x, s->y, s->z, s->w); }
// The aligned forms only forward to the unaligned loads; the extra alignment plays no part in
// reading.
inline XMVECTOR XM_CALLCONV XMLoadFloat2A(const XMFLOAT2A* s) { return XMLoadFloat2(s); }
inline XMVECTOR XM_CALLCONV XMLoadFloat3A(const XMFLOAT3A* s) { return XMLoadFloat3(s); }
inline XMVECTOR XM_CALLCONV XMLoadFloat4A(const XMFLOAT4A* s) { return XMLoadFloat4(s); }

// Only x and y are written, and z and w of v are dropped; the three- and four-component stores
// follow the same pattern.
inline void XM_CALLCONV XMStoreFloat2(XMFLOAT2* d, FXMVECTOR v)
{
    d->x = v.vector4_f32[0];
    d->y = v.vector4_f32[1];
}
inline void XM_CALLCONV XMStoreFloat3(XMFLOAT3* d, FXMVECTOR v)
{
    d->x = v.vector4_f32[0];
    d->y = v.vector4_f32[1];
    d->z = v.vector4_f32[2];
}
inline void XM_CALLCONV XMStoreFloat4(XMFLOAT4* d, FXMVECTOR v)
{
    d->x = v.vector4_f32[0];
    d->y = v.vector4_f32[1];
    d->z = v.vector4_f32[2];
    d->w = v.vector4_f32[3];
}
inline void XM_CALLCONV XMStoreFloat2A(XMFLOAT2A* d, FXMVECTOR v) { XMStoreFloat2(d, v); }
inline void XM_CALLCONV XMStoreFloat3A(XMFLOAT3A* d, FXMVECTOR v) { XMStoreFloat3(d, v); }
inline void XM_CALLCONV XMStoreFloat4A(XMFLOAT4A* d, FXMVECTOR v) { XMStoreFloat4(d, v); }

// Passes the address of m[0][0] to the pointer constructor; the sixteen floats are contiguous in
// row-major order, which is the order that constructor reads.
inline XMMATRIX XM_CALLCONV XMLoadFloat4x4(const XMFLOAT4X4* s) { return XMMATRIX(&s->m[0][0]); }
inline XMMATRIX XM_CALLCONV XMLoadFloat4x4A(const XMFLOAT4X4A* s) { return XMLoadFloat4x4(s); }
inline void XM_CALLCONV XMStoreFloat4x4(XMFLOAT4X4* d, FXMMATRIX m)
{
    // Copies row by row, so d->m[row] receives r[row] unchanged; loading and storing never
    // transpose.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) d->m[row][column] = m.r[row].vector4_f32[column];
}
inline void XM_CALLCONV XMStoreFloat4x4A(XMFLOAT4X4A* d, FXMMATRIX m) { XMStoreFloat4x4(d, m); }

// ---------------------------------------------------------------------------------------------
// Component-wise arithmetic.

inline XMVECTOR XM_CALLCONV XMVectorAdd(FXMVECTOR a, FXMVECTOR b)
{
    return XMVectorSet(a.vector4_f32[0] + b.vector4_f32[0], a.vector4_f32[1] + b.vector4_f32[1],
                       a.vector4_f32[2] + b.vector4_f32[2], a.vector4_f32[3] + b.vector4_f32[3]);
}
inline XMVECTOR XM_CALLCONV XMVectorSubtract(FXMVECTOR a, FXMVECTOR b)
{
    return XMVectorSet(a.vector4_f32[0] - b.vector4_f32[0], a.vector4_f32[1] - b.vector4_f32[1],
                       a.vector4_f32[2] - b.vector4_f32[2], a.vector4_f32[3] - b.vector4_f32[3]);
}
inline XMVECTOR XM_CALLCONV XMVectorMultiply(FXMVECTOR a, FXMVECTOR b)
{
    return XMVectorSet(a.vector4_f32[0] * b.vector4_f32[0], a.vector4_f32[1] * b.vector4_f32[1],
                       a.vector4_f32[2] * b.vector4_f32[2], a.vector4_f32[3] * b.vector4_f32[3]);
}
inline XMVECTOR XM_CALLCONV XMVectorDivide(FXMVECTOR a, FXMVECTOR b)
{
    // No component is checked for zero. Under IEEE arithmetic 1 / 0 gives infinity and 0 / 0 gives
    // NaN in that component.
    return XMVectorSet(a.vector4_f32[0] / b.vector4_f32[0], a.vector4_f32[1] / b.vector4_f32[1],
                       a.vector4_f32[2] / b.vector4_f32[2], a.vector4_f32[3] / b.vector4_f32[3]);
}
inline XMVECTOR XM_CALLCONV XMVectorScale(FXMVECTOR v, float s)
{
    return XMVectorSet(v.vector4_f32[0] * s, v.vector4_f32[1] * s, v.vector4_f32[2] * s, v.vector4_f32[3] * s);
}
inline XMVECTOR XM_CALLCONV XMVectorNegate(FXMVECTOR v)
{
    return XMVectorSet(-v.vector4_f32[0], -v.vector4_f32[1], -v.vector4_f32[2], -v.vector4_f32[3]);
}
// a * b + c, component by component, rounded after the product and after the sum.
inline XMVECTOR XM_CALLCONV XMVectorMultiplyAdd(FXMVECTOR a, FXMVECTOR b, FXMVECTOR c)
{
    return XMVectorAdd(XMVectorMultiply(a, b), c);
}
inline XMVECTOR XM_CALLCONV XMVectorMin(FXMVECTOR a, FXMVECTOR b)
{
    XMVECTOR r;
    // A comparison with NaN is false, so the ternary picks b whenever either side is NaN: Min(NaN,
    // 1) is 1 but Min(1, NaN) is NaN. Max below behaves the same way.
    for (int i = 0; i < 4; ++i)
        r.vector4_f32[i] = a.vector4_f32[i] < b.vector4_f32[i] ? a.vector4_f32[i] : b.vector4_f32[i];
    return r;
}
inline XMVECTOR XM_CALLCONV XMVectorMax(FXMVECTOR a, FXMVECTOR b)
{
    XMVECTOR r;
    for (int i = 0; i < 4; ++i)
        r.vector4_f32[i] = a.vector4_f32[i] > b.vector4_f32[i] ? a.vector4_f32[i] : b.vector4_f32[i];
    return r;
}
inline XMVECTOR XM_CALLCONV XMVectorAbs(FXMVECTOR v)
{
    // fabs clears the sign bit, so -0 becomes +0 and a negative NaN keeps being NaN.
    return XMVectorSet(std::fabs(v.vector4_f32[0]), std::fabs(v.vector4_f32[1]), std::fabs(v.vector4_f32[2]),
                       std::fabs(v.vector4_f32[3]));
}
// a + t (b - a).
inline XMVECTOR XM_CALLCONV XMVectorLerp(FXMVECTOR a, FXMVECTOR b, float t)
{
    // For a = 2, b = 6 and t = 0.25, each component gives 2 + 4 * 0.25 = 3. t is not clamped, so
    // values outside 0..1 extrapolate, and t = 1 can differ from b by rounding.
    return XMVectorAdd(a, XMVectorScale(XMVectorSubtract(b, a), t));
}

inline XMVECTOR XM_CALLCONV operator+(FXMVECTOR v) { return v; }
inline XMVECTOR XM_CALLCONV operator-(FXMVECTOR v) { return XMVectorNegate(v); }
inline XMVECTOR XM_CALLCONV operator+(FXMVECTOR a, FXMVECTOR b) { return XMVectorAdd(a, b); }
inline XMVECTOR XM_CALLCONV operator-(FXMVECTOR a, FXMVECTOR b) { return XMVectorSubtract(a, b); }
inline XMVECTOR XM_CALLCONV operator*(FXMVECTOR a, FXMVECTOR b) { return XMVectorMultiply(a, b); }
inline XMVECTOR XM_CALLCONV operator/(FXMVECTOR a, FXMVECTOR b) { return XMVectorDivide(a, b); }
inline XMVECTOR XM_CALLCONV operator*(FXMVECTOR v, float s) { return XMVectorScale(v, s); }
// The scalar may stand on either side; both forms scale every component, w included.
inline XMVECTOR XM_CALLCONV operator*(float s, FXMVECTOR v) { return XMVectorScale(v, s); }
// Divides each component by s instead of multiplying by 1 / s, so the result matches
// XMVectorDivide bit for bit.
inline XMVECTOR XM_CALLCONV operator/(FXMVECTOR v, float s) { return XMVectorDivide(v, XMVectorReplicate(s)); }
// Each compound operator stores the result into a and returns a reference to a, so calls can be
// chained.
inline XMVECTOR& XM_CALLCONV operator+=(XMVECTOR& a, FXMVECTOR b) { return a = XMVectorAdd(a, b); }
inline XMVECTOR& XM_CALLCONV operator-=(XMVECTOR& a, FXMVECTOR b) { return a = XMVectorSubtract(a, b); }
inline XMVECTOR& XM_CALLCONV operator*=(XMVECTOR& a, FXMVECTOR b) { return a = XMVectorMultiply(a, b); }
inline XMVECTOR& XM_CALLCONV operator/=(XMVECTOR& a, FXMVECTOR b) { return a = XMVectorDivide(a, b); }
inline XMVECTOR& XM_CALLCONV operator*=(XMVECTOR& a, float s) { return a = XMVectorScale(a, s); }
inline XMVECTOR& XM_CALLCONV operator/=(XMVECTOR& a, float s) { return a = a / s; }

// ---------------------------------------------------------------------------------------------
// Geometric operations on x, y, z (the results are replicated into every component, w included,
// except for the vector-valued ones, whose w is stated).

inline XMVECTOR XM_CALLCONV XMVector3Dot(FXMVECTOR a, FXMVECTOR b)
{
    // w of both arguments is ignored: (1, 2, 3, 9) dotted with (4, 5, 6, 9) gives 32 in every
    // component.
    const float d = a.vector4_f32[0] * b.vector4_f32[0] + a.vector4_f32[1] * b.vector4_f32[1] +
                    a.vector4_f32[2] * b.vector4_f32[2];
    return XMVectorReplicate(d);
}
inline XMVECTOR XM_CALLCONV XMVector3LengthSq(FXMVECTOR v) { return XMVector3Dot(v, v); }
inline XMVECTOR XM_CALLCONV XMVector3Length(FXMVECTOR v)
{
    // Takes the square root of the x component of the replicated squared length and replicates it
    // again, so (3, 4, 0, w) gives 5 everywhere whatever w is.
    return XMVectorReplicate(std::sqrt(XMVectorGetX(XMVector3LengthSq(v))));
}
// w of the result is 0.
inline XMVECTOR XM_CALLCONV XMVector3Cross(FXMVECTOR a, FXMVECTOR b)
{
    const float* p = a.vector4_f32;
    const float* q = b.vector4_f32;
    // The usual cross product of x, y and z: (1, 0, 0) × (0, 1, 0) is (0, 0, 1, 0). Swapping a and
    // b negates the result.
    return XMVectorSet(p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0], 0.0f);
}

// Not part of the interface: the normalisations' shared step.
namespace Internal {
// v divided by the square root of lengthSq, its squared length over the components that count. A
// zero vector stays zero; an infinite squared length gives NaN in every component.
inline XMVECTOR XM_CALLCONV DivideByLength(FXMVECTOR v, float lengthSq)
{
    // A squared length that overflowed to infinity cannot give a usable divisor; for example,
    // components of 1e20 square to 1e40, which is beyond the float range.
    if (lengthSq == std::numeric_limits<float>::infinity())
        return XMVectorReplicate(std::numeric_limits<float>::quiet_NaN());
    const float length = std::sqrt(lengthSq);
    // The negated test also catches NaN. A NaN squared length gives a NaN root, the comparison
    // fails and the zero vector is returned, just as for a zero vector.
    if (!(length > 0.0f)) return XMVectorZero();
    return XMVectorDivide(v, XMVectorReplicate(length));
}
}  // namespace Internal

// The unit vector of x, y, z (w is divided too).
inline XMVECTOR XM_CALLCONV XMVector3Normalize(FXMVECTOR v)
{
    // The length comes from x, y and z only, but all four components are divided, so (3, 4, 0, 5)
    // becomes (0.6, 0.8, 0, 1).
    return Internal::DivideByLength(v, XMVectorGetX(XMVector3LengthSq(v)));
}

inline XMVECTOR XM_CALLCONV XMVector4Dot(FXMVECTOR a, FXMVECTOR b)
{
    const float d = a.vector4_f32[0] * b.vector4_f32[0] + a.vector4_f32[1] * b.vector4_f32[1] +
                    a.vector4_f32[2] * b.vector4_f32[2] + a.vector4_f32[3] * b.vector4_f32[3];
    return XMVectorReplicate(d);
}
inline XMVECTOR XM_CALLCONV XMVector4LengthSq(FXMVECTOR v) { return XMVector4Dot(v, v); }
inline XMVECTOR XM_CALLCONV XMVector4Length(FXMVECTOR v)
{
    return XMVectorReplicate(std::sqrt(XMVectorGetX(XMVector4LengthSq(v))));
}
inline XMVECTOR XM_CALLCONV XMVector4Normalize(FXMVECTOR v)
{
    // Here w counts in the length: (1, 1, 1, 1) has length 2 and normalises to 0.5 in each
    // component.
    return Internal::DivideByLength(v, XMVectorGetX(XMVector4LengthSq(v)));
}

// x r0 + y r1 + z r2 + r3: the point (x, y, z, 1) times the matrix; w of the result kept.
inline XMVECTOR XM_CALLCONV XMVector3Transform(FXMVECTOR v, FXMMATRIX m)
{
    // The input w is never read. For a translation matrix by (5, 6, 7), the point (1, 2, 3) gives
    // (6, 8, 10, 1), with w taken from the 1 in row 3.
    XMVECTOR r = XMVectorScale(m.r[0], v.vector4_f32[0]);
    r = XMVectorAdd(r, XMVectorScale(m.r[1], v.vector4_f32[1]));
    r = XMVectorAdd(r, XMVectorScale(m.r[2], v.vector4_f32[2]));
    return XMVectorAdd(r, m.r[3]);
}
// As a point, then divided by the resulting w.
inline XMVECTOR XM_CALLCONV XMVector3TransformCoord(FXMVECTOR v, FXMMATRIX m)
{
    const XMVECTOR r = XMVector3Transform(v, m);
    // Dividing all four components by the splatted w leaves w at 1 when it is nonzero. A w of 0,
    // as for a point at z = 0 under XMMatrixPerspectiveFovLH, gives infinities or NaN.
    return XMVectorDivide(r, XMVectorSplatW(r));
}
// As a direction: x r0 + y r1 + z r2, no translation.
inline XMVECTOR XM_CALLCONV XMVector3TransformNormal(FXMVECTOR v, FXMMATRIX m)
{
    // Row 3 is skipped, so translation has no effect. The result's w is x m03 + y m13 + z m23,
    // which is 0 for affine matrices.
    XMVECTOR r = XMVectorScale(m.r[0], v.vector4_f32[0]);
    r = XMVectorAdd(r, XMVectorScale(m.r[1], v.vector4_f32[1]));
    return XMVectorAdd(r, XMVectorScale(m.r[2], v.vector4_f32[2]));
}
// The four-component row vector times the matrix.
inline XMVECTOR XM_CALLCONV XMVector4Transform(FXMVECTOR v, FXMMATRIX m)
{
    // Unlike XMVector3Transform, the input w scales row 3, so w = 0 drops translation and w = 1
    // applies it.
    XMVECTOR r = XMVectorScale(m.r[0], v.vector4_f32[0]);
    r = XMVectorAdd(r, XMVectorScale(m.r[1], v.vector4_f32[1]));
    r = XMVectorAdd(r, XMVectorScale(m.r[2], v.vector4_f32[2]));
    return XMVectorAdd(r, XMVectorScale(m.r[3], v.vector4_f32[3]));
}

// ---------------------------------------------------------------------------------------------
// Matrices.

inline XMMATRIX XM_CALLCONV XMMatrixSet(float m00, float m01, float m02, float m03, float m10, float m11, float m12,
                                        float m13, float m20, float m21, float m22, float m23, float m30, float m31,
                                        float m32, float m33)
{
    return XMMATRIX(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
}

inline XMMATRIX XM_CALLCONV XMMatrixIdentity()
{
    return XMMATRIX(XMVectorSet(1, 0, 0, 0), XMVectorSet(0, 1, 0, 0), XMVectorSet(0, 0, 1, 0),
                    XMVectorSet(0, 0, 0, 1));
}

// a then b: row i of the result is row i of a times b.
inline XMMATRIX XM_CALLCONV XMMatrixMultiply(FXMMATRIX a, CXMMATRIX b)
{
    XMMATRIX r;
    // Each row of a is sent through b as a row vector, so v * (a * b) equals (v * a) * b and a
    // acts first. r is a separate local, so aliasing a, b and the destination, as operator*= does,
    // reads nothing already overwritten.
    for (int i = 0; i < 4; ++i) r.r[i] = XMVector4Transform(a.r[i], b);
    return r;
}

inline XMMATRIX XM_CALLCONV XMMatrixTranspose(FXMMATRIX m)
{
    XMMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) r.r[row].vector4_f32[column] = m.r[column].vector4_f32[row];
    return r;
}

// The transpose of the product, as constant buffers want it.
inline XMMATRIX XM_CALLCONV XMMatrixMultiplyTranspose(FXMMATRIX a, CXMMATRIX b)
{
    // Multiplies first and then swaps rows and columns, so the row-vector product is laid out the
    // way a column-vector consumer reads it.
    return XMMatrixTranspose(XMMatrixMultiply(a, b));
}

// a acts first, then b, as in XMMatrixMultiply.
inline XMMATRIX XM_CALLCONV operator*(FXMMATRIX a, CXMMATRIX b) { return XMMatrixMultiply(a, b); }
inline XMMATRIX& XM_CALLCONV operator*=(XMMATRIX& a, CXMMATRIX b) { return a = XMMatrixMultiply(a, b); }

// Determinant by cofactor expansion along the first row.
inline XMVECTOR XM_CALLCONV XMMatrixDeterminant(FXMMATRIX m)
{
    const auto e = [&m](int row, int column) { return m.r[row].vector4_f32[column]; };
    // s0 to s5 are the 2 x 2 minors of rows 2 and 3, one for each pair of columns; s0 uses columns
    // 2 and 3, and s5 uses columns 0 and 1.
    const float s0 = e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2);
    const float s1 = e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1);
    const float s2 = e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1);
    const float s3 = e(2, 0) * e(3, 3) - e(2, 3) * e(3, 0);
    const float s4 = e(2, 0) * e(3, 2) - e(2, 2) * e(3, 0);
    const float s5 = e(2, 0) * e(3, 1) - e(2, 1) * e(3, 0);
    // c0 to c3 are the 3 x 3 minors of rows 1 to 3 with column 0, 1, 2 or 3 left out, each
    // expanded along row 1 with the s terms.
    const float c0 = e(1, 1) * s0 - e(1, 2) * s1 + e(1, 3) * s2;
    const float c1 = e(1, 0) * s0 - e(1, 2) * s3 + e(1, 3) * s4;
    const float c2 = e(1, 0) * s1 - e(1, 1) * s3 + e(1, 3) * s5;
    const float c3 = e(1, 0) * s2 - e(1, 1) * s4 + e(1, 2) * s5;
    // Signs alternate across row 0. For diag(2, 3, 4, 5), s0 = 20 and c0 = 60, the other terms
    // vanish, and the result is 2 * 60 = 120.
    return XMVectorReplicate(e(0, 0) * c0 - e(0, 1) * c1 + e(0, 2) * c2 - e(0, 3) * c3);
}

// The general 4 x 4 inverse (adjugate over determinant). A singular matrix gives non-finite
// elements. When determinant is not null it receives the determinant in every component.
inline XMMATRIX XM_CALLCONV XMMatrixInverse(XMVECTOR* determinant, FXMMATRIX m)
{
    const auto e = [&m](int row, int column) { return m.r[row].vector4_f32[column]; };
    // 2 x 2 minors of the upper two rows (a) and of the lower two rows (b).
    const float a0 = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    const float a1 = e(0, 0) * e(1, 2) - e(0, 2) * e(1, 0);
    const float a2 = e(0, 0) * e(1, 3) - e(0, 3) * e(1, 0);
    const float a3 = e(0, 1) * e(1, 2) - e(0, 2) * e(1, 1);
    const float a4 = e(0, 1) * e(1, 3) - e(0, 3) * e(1, 1);
    const float a5 = e(0, 2) * e(1, 3) - e(0, 3) * e(1, 2);
    const float b0 = e(2, 0) * e(3, 1) - e(2, 1) * e(3, 0);
    const float b1 = e(2, 0) * e(3, 2) - e(2, 2) * e(3, 0);
    const float b2 = e(2, 0) * e(3, 3) - e(2, 3) * e(3, 0);
    const float b3 = e(2, 1) * e(3, 2) - e(2, 2) * e(3, 1);
    const float b4 = e(2, 1) * e(3, 3) - e(2, 3) * e(3, 1);
    const float b5 = e(2, 2) * e(3, 3) - e(2, 3) * e(3, 2);
    // Laplace expansion along the first two rows: each top-pair minor times its complementary
    // bottom-pair minor, with alternating signs. For diag(2, 3, 4, 5), only a0 = 6 and b5 = 20 are
    // nonzero, so det = 120.
    const float det = a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0;
    // The determinant is written before any division, so the caller receives it even when it is
    // zero.
    if (determinant != nullptr) *determinant = XMVectorReplicate(det);
    // A det of 0 makes inv infinite. Every element then becomes infinity, or NaN where its
    // cofactor is 0; there is no early return.
    const float inv = 1.0f / det;

    XMMATRIX r;
    float* o0 = r.r[0].vector4_f32;
    float* o1 = r.r[1].vector4_f32;
    float* o2 = r.r[2].vector4_f32;
    float* o3 = r.r[3].vector4_f32;
    // Each output element is the cofactor at the transposed position times inv, built from one row
    // of m and a complementary minor. For diag(2, 3, 4, 5), o0[0] = 3 * 20 / 120 = 0.5, the
    // reciprocal of 2.
    o0[0] = (e(1, 1) * b5 - e(1, 2) * b4 + e(1, 3) * b3) * inv;
    o0[1] = (-e(0, 1) * b5 + e(0, 2) * b4 - e(0, 3) * b3) * inv;
    o0[2] = (e(3, 1) * a5 - e(3, 2) * a4 + e(3, 3) * a3) * inv;
    o0[3] = (-e(2, 1) * a5 + e(2, 2) * a4 - e(2, 3) * a3) * inv;
    o1[0] = (-e(1, 0) * b5 + e(1, 2) * b2 - e(1, 3) * b1) * inv;
    o1[1] = (e(0, 0) * b5 - e(0, 2) * b2 + e(0, 3) * b1) * inv;
    o1[2] = (-e(3, 0) * a5 + e(3, 2) * a2 - e(3, 3) * a1) * inv;
    o1[3] = (e(2, 0) * a5 - e(2, 2) * a2 + e(2, 3) * a1) * inv;
    o2[0] = (e(1, 0) * b4 - e(1, 1) * b2 + e(1, 3) * b0) * inv;
    o2[1] = (-e(0, 0) * b4 + e(0, 1) * b2 - e(0, 3) * b0) * inv;
    o2[2] = (e(3, 0) * a4 - e(3, 1) * a2 + e(3, 3) * a0) * inv;
    o2[3] = (-e(2, 0) * a4 + e(2, 1) * a2 - e(2, 3) * a0) * inv;
    // For XMMatrixTranslation(5, 6, 7), det is 1 and these four lines give row 3 as (-5, -6, -7,
    // 1), the opposite translation.
    o3[0] = (-e(1, 0) * b3 + e(1, 1) * b1 - e(1, 2) * b0) * inv;
    o3[1] = (e(0, 0) * b3 - e(0, 1) * b1 + e(0, 2) * b0) * inv;
    o3[2] = (-e(3, 0) * a3 + e(3, 1) * a1 - e(3, 2) * a0) * inv;
    o3[3] = (e(2, 0) * a3 - e(2, 1) * a1 + e(2, 2) * a0) * inv;
    return r;
}

inline XMMATRIX XM_CALLCONV XMMatrixScaling(float x, float y, float z)
{
    // Row 3 stays (0, 0, 0, 1), so the fourth component passes through unchanged.
    return XMMATRIX(XMVectorSet(x, 0, 0, 0), XMVectorSet(0, y, 0, 0), XMVectorSet(0, 0, z, 0),
                    XMVectorSet(0, 0, 0, 1));
}
inline XMMATRIX XM_CALLCONV XMMatrixScalingFromVector(FXMVECTOR s)
{
    // Only x, y and z of s are used; w is ignored.
    return XMMatrixScaling(s.vector4_f32[0], s.vector4_f32[1], s.vector4_f32[2]);
}

inline XMMATRIX XM_CALLCONV XMMatrixTranslation(float x, float y, float z)
{
    // The offset sits in row 3, where w = 1 picks it up; directions with w = 0 pass through
    // unchanged.
    return XMMATRIX(XMVectorSet(1, 0, 0, 0), XMVectorSet(0, 1, 0, 0), XMVectorSet(0, 0, 1, 0),
                    XMVectorSet(x, y, z, 1));
}
inline XMMATRIX XM_CALLCONV XMMatrixTranslationFromVector(FXMVECTOR t)
{
    return XMMatrixTranslation(t.vector4_f32[0], t.vector4_f32[1], t.vector4_f32[2]);
}

// Left-handed rotations: looking down the axis towards the origin, a positive angle turns clockwise.
inline XMMATRIX XM_CALLCONV XMMatrixRotationX(float angle)
{
    float s, c;
    // The angle is in radians; XMConvertToRadians converts from degrees.
    XMScalarSinCos(&s, &c, angle);
    // At a quarter turn s = 1 and c is close to 0, so row 1 sends the y axis to about (0, 0, 1)
    // and row 2 sends z to about (0, -1, 0).
    return XMMATRIX(XMVectorSet(1, 0, 0, 0), XMVectorSet(0, c, s, 0), XMVectorSet(0, -s, c, 0),
                    XMVectorSet(0, 0, 0, 1));
}
inline XMMATRIX XM_CALLCONV XMMatrixRotationY(float angle)
{
    float s, c;
    XMScalarSinCos(&s, &c, angle);
    // A quarter turn sends the x axis, row 0, to about (0, 0, -1) and z, row 2, to about (1, 0,
    // 0).
    return XMMATRIX(XMVectorSet(c, 0, -s, 0), XMVectorSet(0, 1, 0, 0), XMVectorSet(s, 0, c, 0),
                    XMVectorSet(0, 0, 0, 1));
}
inline XMMATRIX XM_CALLCONV XMMatrixRotationZ(float angle)
{
    float s, c;
    XMScalarSinCos(&s, &c, angle);
    // A quarter turn sends x to about (0, 1, 0) and y to about (-1, 0, 0).
    return XMMATRIX(XMVectorSet(c, s, 0, 0), XMVectorSet(-s, c, 0, 0), XMVectorSet(0, 0, 1, 0),
                    XMVectorSet(0, 0, 0, 1));
}
// Roll about Z, then pitch about X, then yaw about Y.
inline XMMATRIX XM_CALLCONV XMMatrixRotationRollPitchYaw(float pitch, float yaw, float roll)
{
    // With row vectors the leftmost factor acts first, so the order Z, X, Y gives roll, then
    // pitch, then yaw.
    return XMMatrixMultiply(XMMatrixMultiply(XMMatrixRotationZ(roll), XMMatrixRotationX(pitch)),
                            XMMatrixRotationY(yaw));
}
// Angles as (pitch, yaw, roll) in x, y, z.
inline XMMATRIX XM_CALLCONV XMMatrixRotationRollPitchYawFromVector(FXMVECTOR angles)
{
    // w of angles is ignored.
    return XMMatrixRotationRollPitchYaw(angles.vector4_f32[0], angles.vector4_f32[1], angles.vector4_f32[2]);
}
// Rotation about a unit axis; for the coordinate axes it equals the three matrices above.
inline XMMATRIX XM_CALLCONV XMMatrixRotationNormal(FXMVECTOR axis, float angle)
{
    float s, c;
    XMScalarSinCos(&s, &c, angle);
    const float x = axis.vector4_f32[0], y = axis.vector4_f32[1], z = axis.vector4_f32[2];
    // t is 1 - cos, and the rows are the images of the x, y and z axes. With axis (1, 0, 0), the
    // rows become (1, 0, 0), (0, c, s) and (0, -s, c), as in XMMatrixRotationX. The axis is used
    // as given, so it must be unit length for the result to be a rotation.
    const float t = 1.0f - c;
    return XMMATRIX(XMVectorSet(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0),
                    XMVectorSet(t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0),
                    XMVectorSet(t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0), XMVectorSet(0, 0, 0, 1));
}
inline XMMATRIX XM_CALLCONV XMMatrixRotationAxis(FXMVECTOR axis, float angle)
{
    // A zero axis normalises to zero, which leaves diag(c, c, c, 1), a uniform scale by cos(angle)
    // rather than a rotation.
    return XMMatrixRotationNormal(XMVector3Normalize(axis), angle);
}

// Left-handed view from eye along direction: rows hold the camera's right, up and forward axes as
// columns, and the eye moved to the origin.
inline XMMATRIX XM_CALLCONV XMMatrixLookToLH(FXMVECTOR eye, FXMVECTOR direction, FXMVECTOR up)
{
    const XMVECTOR forward = XMVector3Normalize(direction);
    // right is up × forward, normalised, so up only has to avoid being parallel to direction. If
    // the two are parallel, the cross is zero, right normalises to zero and the matrix collapses.
    const XMVECTOR right = XMVector3Normalize(XMVector3Cross(up, forward));
    // forward and right are perpendicular unit vectors, so their cross is already unit length and
    // needs no normalising.
    const XMVECTOR cameraUp = XMVector3Cross(forward, right);
    const XMVECTOR negEye = XMVectorNegate(eye);
    // Each translation term is a camera axis dotted with -eye, which brings the eye to the origin.
    // With eye (0, 0, -5), direction (0, 0, 1) and up (0, 1, 0), the axes are the world axes and
    // dForward = 5, so the world origin ends up 5 units ahead.
    const float dRight = XMVectorGetX(XMVector3Dot(right, negEye));
    const float dUp = XMVectorGetX(XMVector3Dot(cameraUp, negEye));
    const float dForward = XMVectorGetX(XMVector3Dot(forward, negEye));
    return XMMATRIX(XMVectorSet(right.vector4_f32[0], cameraUp.vector4_f32[0], forward.vector4_f32[0], 0),
                    XMVectorSet(right.vector4_f32[1], cameraUp.vector4_f32[1], forward.vector4_f32[1], 0),
                    XMVectorSet(right.vector4_f32[2], cameraUp.vector4_f32[2], forward.vector4_f32[2], 0),
                    XMVectorSet(dRight, dUp, dForward, 1));
}
inline XMMATRIX XM_CALLCONV XMMatrixLookAtLH(FXMVECTOR eye, FXMVECTOR focus, FXMVECTOR up)
{
    // direction need not be unit length because XMMatrixLookToLH normalises it; focus equal to eye
    // gives a zero direction and a degenerate matrix.
    return XMMatrixLookToLH(eye, XMVectorSubtract(focus, eye), up);
}

// Left-handed perspective: depth 0 at the near plane and 1 at the far plane; w' = z.
inline XMMATRIX XM_CALLCONV XMMatrixPerspectiveFovLH(float fovAngleY, float aspectRatio, float nearZ, float farZ)
{
    float s, c;
    XMScalarSinCos(&s, &c, 0.5f * fovAngleY);
    // height is cot(fovAngleY / 2): a 90-degree field gives about 1, and an aspect ratio of 2 then
    // gives width 0.5.
    const float height = c / s;
    const float width = height / aspectRatio;
    // With range = f / (f - n), the matrix gives z' = range z - range n and w' = z. For n = 1 and
    // f = 101, z = 1 gives 0 / 1 = 0 and z = 101 gives 101 / 101 = 1. nearZ equal to farZ divides
    // by zero.
    const float range = farZ / (farZ - nearZ);
    return XMMATRIX(XMVectorSet(width, 0, 0, 0), XMVectorSet(0, height, 0, 0), XMVectorSet(0, 0, range, 1),
                    XMVectorSet(0, 0, -range * nearZ, 0));
}
inline XMMATRIX XM_CALLCONV XMMatrixPerspectiveLH(float viewWidth, float viewHeight, float nearZ, float farZ)
{
    // 2n / viewWidth and 2n / viewHeight map a view window of that size at the near plane onto
    // -1..1 after the divide by w; depth works as in the field-of-view form.
    const float twoNear = nearZ + nearZ;
    const float range = farZ / (farZ - nearZ);
    return XMMATRIX(XMVectorSet(twoNear / viewWidth, 0, 0, 0), XMVectorSet(0, twoNear / viewHeight, 0, 0),
                    XMVectorSet(0, 0, range, 1), XMVectorSet(0, 0, -range * nearZ, 0));
}

// Left-handed orthographic projection centred on the view axis: depth 0 at near, 1 at far.
inline XMMATRIX XM_CALLCONV XMMatrixOrthographicLH(float viewWidth, float viewHeight, float nearZ, float farZ)
{
    // z' = (z - n) / (f - n) and w stays 1, so n = 0, f = 10 and z = 5 give 0.5. x and y map
    // -viewWidth/2..viewWidth/2 and -viewHeight/2..viewHeight/2 to -1..1.
    const float range = 1.0f / (farZ - nearZ);
    return XMMATRIX(XMVectorSet(2.0f / viewWidth, 0, 0, 0), XMVectorSet(0, 2.0f / viewHeight, 0, 0),
                    XMVectorSet(0, 0, range, 0), XMVectorSet(0, 0, -range * nearZ, 1));
}
// The same for the box [left, right] x [bottom, top] x [near, far].
inline XMMATRIX XM_CALLCONV XMMatrixOrthographicOffCenterLH(float left, float right, float bottom, float top,
                                                            float nearZ, float farZ)
{
    // width and height hold reciprocals that are doubled in the rows. With left 0 and right 800, x
    // = 0 gives -1 and x = 800 gives 2 - 1 = 1; bottom and top map to -1 and 1 the same way.
    const float width = 1.0f / (right - left);
    const float height = 1.0f / (top - bottom);
    const float range = 1.0f / (farZ - nearZ);
    return XMMATRIX(XMVectorSet(width + width, 0, 0, 0), XMVectorSet(0, height + height, 0, 0),
                    XMVectorSet(0, 0, range, 0),
                    XMVectorSet(-(left + right) * width, -(top + bottom) * height, -range * nearZ, 1));
}

}  // namespace DirectX
