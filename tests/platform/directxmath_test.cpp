// The math stand-in: row-vector order, left-handed views and projections to the float, inverses,
// normalisation of degenerate vectors.
#include <gtest/gtest.h>
#include <DirectXMath.h>

#include <cmath>
#include <limits>

using namespace DirectX;

namespace {

// Stores the register into an XMFLOAT4 so that the tests can read single lanes, including w, as
// plain floats.
XMFLOAT4 Get(FXMVECTOR v)
{
    XMFLOAT4 f;
    XMStoreFloat4(&f, v);
    return f;
}

// Compares only x, y and z. The w lane is never checked here, so the tests that care about w read
// it separately.
void ExpectNear(FXMVECTOR v, float x, float y, float z, float tolerance = 1e-6f)
{
    const XMFLOAT4 f = Get(v);
    EXPECT_NEAR(f.x, x, tolerance);
    EXPECT_NEAR(f.y, y, tolerance);
    EXPECT_NEAR(f.z, z, tolerance);
}

// Checks each of the 16 elements against 1 on the diagonal and 0 elsewhere, within the same
// absolute tolerance, and names the element that fails.
void ExpectIdentity(FXMMATRIX m, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(m(row, column), row == column ? 1.0f : 0.0f, tolerance) << "element " << row << ", " << column;
}

// Uses exact float equality with no tolerance, so any rounding difference between two ways of
// building a matrix fails. Note that +0 and -0 still compare equal.
void ExpectSameBits(FXMMATRIX a, FXMMATRIX b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(a(row, column), b(row, column)) << "element " << row << ", " << column;
}

}  // namespace

TEST(DirectXMath, PerspectiveOfTheCameraHalfAngleGivesExactDiagonal)
{
    // The camera passes twice its fov: pi/4 becomes a 90-degree view.
    const float fov = 0.7853982f;
    // Doubling and the library's halving are exact in float, so the half angle is the float
    // 0.7853982. Its sine and cosine are equal (tested below), which makes the cotangent exactly
    // 1.
    const XMMATRIX p = XMMatrixPerspectiveFovLH(fov * 2.0f, 960.0f / 540.0f, 0.01f, 1000.0f);
    // The x scale is the cotangent divided by the aspect ratio: 1 / (960/540) = 540/960 = 0.5625,
    // which float holds exactly.
    EXPECT_EQ(p(0, 0), 0.5625f);
    EXPECT_EQ(p(1, 1), 1.0f);
    // far / (far - near) = 1000 / 999.99 ≈ 1.00001.
    EXPECT_FLOAT_EQ(p(2, 2), 1.00001f);
    // This 1 copies view-space z into w, which is what the divide in XMVector3TransformCoord uses.
    EXPECT_EQ(p(2, 3), 1.0f);
    // -near * far / (far - near) = -0.01 * 1000 / 999.99 ≈ -0.0100001.
    EXPECT_FLOAT_EQ(p(3, 2), -0.0100001f);
    EXPECT_EQ(p(3, 3), 0.0f);
    for (const auto& [row, column] : {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {3, 0},
                                      {3, 1}})
        EXPECT_EQ(p(row, column), 0.0f) << row << ", " << column;
}

TEST(DirectXMath, PerspectiveProjectsKnownPoints)
{
    // 90-degree square view, near 1, far 101: frustum corners land on the clip-space corners.
    const XMMATRIX p = XMMatrixPerspectiveFovLH(XM_PIDIV2, 1.0f, 1.0f, 101.0f);
    // Each case pairs a view-space point with the clip-space point expected after the divide by w.
    struct Case {
        XMFLOAT3 point;
        XMFLOAT3 projected;
    };
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, 0}},
        {{0, 0, 101}, {0, 0, 1}},
        {{1, 1, 1}, {1, 1, 0}},
        {{-50, 50, 50}, {-1, 1, 0.9898f}},  // z' = (101/100) (1 - 1/50)
        {{101, -101, 101}, {1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << ", " << c.point.y << ", " << c.point.z);
        // The tolerance is 2e-6 rather than the default because the divide by w adds rounding, and
        // z at 0.9898 carries the most.
        ExpectNear(XMVector3TransformCoord(XMLoadFloat3(&c.point), p), c.projected.x, c.projected.y, c.projected.z,
                   2e-6f);
    }
}

TEST(DirectXMath, OrthographicMatchesScreenAndShadowCameras)
{
    const XMMATRIX screen = XMMatrixOrthographicLH(960.0f, 540.0f, 0.01f, 3.0f);
    // For a centred orthographic projection, x scales by 2/width, so ±480 maps to ±1.
    EXPECT_EQ(screen(0, 0), 2.0f / 960.0f);
    EXPECT_EQ(screen(1, 1), 2.0f / 540.0f);
    // 1 / (far - near) = 1 / 2.99 ≈ 0.33444816.
    EXPECT_FLOAT_EQ(screen(2, 2), 0.33444816f);
    // -near / (far - near) = -0.01 / 2.99 ≈ -0.0033444816.
    EXPECT_FLOAT_EQ(screen(3, 2), -0.0033444816f);
    EXPECT_EQ(screen(3, 3), 1.0f);
    EXPECT_EQ(screen(2, 3), 0.0f);
    // The right top corner at the near plane goes to (1, 1, 0). The opposite corner at the far
    // plane goes to (-1, -1, 1).
    ExpectNear(XMVector3TransformCoord(XMVectorSet(480, 270, 0.01f, 1), screen), 1, 1, 0);
    ExpectNear(XMVector3TransformCoord(XMVectorSet(-480, -270, 3.0f, 1), screen), -1, -1, 1);

    const float side = 1024.0f * 0.02f;
    // 0.02f is slightly below 0.02, and times 1024 it stays just under 20.48. This pins that
    // rounded side length.
    EXPECT_EQ(side, 20.479999f);
    const XMMATRIX shadow = XMMatrixOrthographicLH(side, side, 0.01f, 100.0f);
    EXPECT_EQ(shadow(0, 0), 2.0f / side);
    // 1 / (100 - 0.01) ≈ 0.010001. The next line checks -0.01 / 99.99 ≈ -0.00010001.
    EXPECT_FLOAT_EQ(shadow(2, 2), 0.010001f);
    EXPECT_FLOAT_EQ(shadow(3, 2), -0.00010001f);

    // Maps x in [0, 960] and y in [0, 540] onto [-1, 1] and keeps z in [0, 1]. The three checks
    // below hit both corners and the centre.
    const XMMATRIX offCenter = XMMatrixOrthographicOffCenterLH(0.0f, 960.0f, 0.0f, 540.0f, 0.0f, 1.0f);
    ExpectNear(XMVector3TransformCoord(XMVectorSet(960, 540, 1, 1), offCenter), 1, 1, 1);
    ExpectNear(XMVector3TransformCoord(XMVectorSet(0, 0, 0, 1), offCenter), -1, -1, 0);
    ExpectNear(XMVector3TransformCoord(XMVectorSet(480, 270, 0.5f, 1), offCenter), 0, 0, 0.5f);
}

TEST(DirectXMath, LookToBuildsLeftHandedViews)
{
    // From the origin along +z with y up the view is exactly the identity.
    const XMMATRIX identityView =
        XMMatrixLookToLH(XMVectorZero(), XMVectorSet(0, 0, 1, 0), XMVectorSet(0, 1, 0, 0));
    // From the origin looking along +z with y up, no element should differ from the identity, not
    // even by rounding.
    ExpectSameBits(identityView, XMMatrixIdentity());

    struct Case {
        // Each case gives the eye, the target, a world point and where that point should land in
        // view space.
        XMFLOAT3 eye, target, point, inView;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}},
        {{0, 0, -5}, {0, 0, 0}, {1, 2, 0}, {1, 2, 5}},
        // Looking down -x: world +z is the camera's right.
        {{5, 0, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 5}},
        // Looking down +x: world +z is the camera's left.
        {{-5, 0, 0}, {0, 0, 0}, {0, 3, 1}, {-1, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye.x << ", " << c.eye.y << ", " << c.eye.z);
        const XMVECTOR eye = XMLoadFloat3(&c.eye);
        const XMVECTOR target = XMLoadFloat3(&c.target);
        const XMVECTOR up = XMVectorSet(0, 1, 0, 0);
        // LookAt builds the direction as target minus eye itself, so both calls must yield
        // identical bits.
        const XMMATRIX to = XMMatrixLookToLH(eye, target - eye, up);
        const XMMATRIX at = XMMatrixLookAtLH(eye, target, up);
        ExpectSameBits(to, at);
        // Looking down -x with y up, the camera's right is up × forward = (0,1,0) × (-1,0,0) =
        // (0,0,1). That puts world +z on view x.
        ExpectNear(XMVector3TransformCoord(XMLoadFloat3(&c.point), to), c.inView.x, c.inView.y, c.inView.z, 1e-5f);
    }

    // The direction need not be a unit vector; the eye goes to the origin and the target onto +z.
    const XMVECTOR eye = XMVectorSet(1.5f, 1.2f, 0.0f, 1.0f);
    const XMVECTOR target = XMVectorSet(0.0f, 0.0f, 10.0f, 1.0f);
    const XMMATRIX view = XMMatrixLookToLH(eye, target - eye, XMVectorSet(0, 1, 0, 0));
    ExpectNear(XMVector3TransformCoord(eye, view), 0, 0, 0, 1e-5f);
    // The target lands on +z at its distance from the eye: sqrt(1.5² + 1.2² + 10²) = sqrt(103.69)
    // ≈ 10.182829.
    ExpectNear(XMVector3TransformCoord(target, view), 0, 0, 10.182829f, 1e-5f);
}

TEST(DirectXMath, RotationsAreLeftHandedRowVectorMatrices)
{
    const float quarter = XM_PIDIV2;
    struct Case {
        const char* name;
        // Each case holds a matrix built before the loop, so one rotation can appear in several
        // cases.
        XMMATRIX m;
        XMFLOAT3 in, out;
    };
    const Case cases[] = {
        {"x turns y into z", XMMatrixRotationX(quarter), {0, 1, 0}, {0, 0, 1}},
        {"x turns z into -y", XMMatrixRotationX(quarter), {0, 0, 1}, {0, -1, 0}},
        {"y turns x into -z", XMMatrixRotationY(quarter), {1, 0, 0}, {0, 0, -1}},
        {"y turns z into x", XMMatrixRotationY(quarter), {0, 0, 1}, {1, 0, 0}},
        {"z turns x into y", XMMatrixRotationZ(quarter), {1, 0, 0}, {0, 1, 0}},
        {"axis y as y", XMMatrixRotationAxis(XMVectorSet(0, 2, 0, 0), quarter), {1, 0, 0}, {0, 0, -1}},
        {"normal x as x", XMMatrixRotationNormal(XMVectorSet(1, 0, 0, 0), quarter), {0, 1, 0}, {0, 0, 1}},
        // Roll first, then pitch, then yaw: x -> y (roll) -> z (pitch) -> x (yaw).
        {"roll pitch yaw order", XMMatrixRotationRollPitchYaw(quarter, quarter, quarter), {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TransformNormal treats the input as a direction (w = 0), so only the rotation part of
        // each matrix is applied.
        ExpectNear(XMVector3TransformNormal(XMLoadFloat3(&c.in), c.m), c.out.x, c.out.y, c.out.z);
    }

    // Exactly the documented element layout.
    float s, c;
    XMScalarSinCos(&s, &c, 0.5f);
    // These expected matrices are in row-vector layout, so the sine signs sit mirrored from the
    // column-vector convention.
    ExpectSameBits(XMMatrixRotationX(0.5f), XMMatrixSet(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1));
    ExpectSameBits(XMMatrixRotationY(0.5f), XMMatrixSet(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1));
    ExpectSameBits(XMMatrixRotationZ(0.5f), XMMatrixSet(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // The arguments are pitch 0.3, yaw 0.5 and roll 0.7, and the product applies roll (Z), then
    // pitch (X), then yaw (Y). This must match bit for bit.
    ExpectSameBits(XMMatrixRotationRollPitchYaw(0.3f, 0.5f, 0.7f),
                   XMMatrixRotationZ(0.7f) * XMMatrixRotationX(0.3f) * XMMatrixRotationY(0.5f));

    // An arbitrary axis stays where it is.
    const XMVECTOR axis = XMVectorSet(1, 2, 3, 0);
    const XMVECTOR unit = XMVector3Normalize(axis);
    const XMFLOAT4 u = Get(unit);
    // Rotating a vector about its own axis leaves it unchanged. This also shows that the non-unit
    // axis (1,2,3) is normalised inside.
    ExpectNear(XMVector3TransformNormal(unit, XMMatrixRotationAxis(axis, 1.1f)), u.x, u.y, u.z);
}

TEST(DirectXMath, ProductsApplyTheLeftMatrixFirst)
{
    const XMVECTOR point = XMVectorSet(1, 0, 0, 1);
    // Scale then move: (1,0,0) -> (2,0,0) -> (3,0,0). Move then scale: (2,0,0) -> (4,0,0).
    ExpectNear(XMVector3Transform(point, XMMatrixScaling(2, 1, 1) * XMMatrixTranslation(1, 0, 0)), 3, 0, 0);
    ExpectNear(XMVector3Transform(point, XMMatrixTranslation(1, 0, 0) * XMMatrixScaling(2, 1, 1)), 4, 0, 0);
    // With row vectors, the translation ends up in the fourth row, after the scaled diagonal.
    ExpectSameBits(XMMatrixMultiply(XMMatrixScaling(2, 3, 4), XMMatrixTranslation(5, 6, 7)),
                   XMMatrixSet(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1));

    XMMATRIX m = XMMatrixRotationZ(0.25f);
    // The compound assignment must multiply on the right, exactly like the binary product.
    m *= XMMatrixTranslation(1, 2, 3);
    ExpectSameBits(m, XMMatrixRotationZ(0.25f) * XMMatrixTranslation(1, 2, 3));

    // Transpose swaps rows and columns; the transposed product is the product transposed.
    const XMMATRIX a = XMMatrixSet(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const XMMATRIX t = XMMatrixTranspose(a);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) EXPECT_EQ(t(row, column), a(column, row));
    // MultiplyTranspose(a, m) must equal transpose(a * m) bit for bit.
    ExpectSameBits(XMMatrixMultiplyTranspose(a, m), XMMatrixTranspose(a * m));
}

TEST(DirectXMath, TransformsTreatPointsAndDirectionsApart)
{
    const XMMATRIX m = XMMatrixScaling(2, 2, 2) * XMMatrixTranslation(10, 20, 30);
    // The input w of 7 is ignored: the point is treated as w = 1, so (1,1,1) scales to (2,2,2) and
    // then moves to (12,22,32).
    ExpectNear(XMVector3Transform(XMVectorSet(1, 1, 1, 7), m), 12, 22, 32);
    EXPECT_EQ(XMVectorGetW(XMVector3Transform(XMVectorSet(1, 1, 1, 7), m)), 1.0f);  // w of the input is not read
    // A direction is scaled but never translated.
    ExpectNear(XMVector3TransformNormal(XMVectorSet(1, 1, 1, 0), m), 2, 2, 2);
    // Coordinates are divided by the resulting w.
    const XMMATRIX homogeneous = XMMatrixSet(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4);
    // The fourth diagonal element makes w' = 4, so (8,4,2) divided by 4 gives (2,1,0.5).
    ExpectNear(XMVector3TransformCoord(XMVectorSet(8, 4, 2, 1), homogeneous), 2, 1, 0.5f);
}

TEST(DirectXMath, InverseTimesMatrixIsIdentity)
{
    // The cases include a view and a perspective projection. The perspective has a zero in (3,3)
    // but is still invertible.
    const XMMATRIX cases[] = {
        XMMatrixIdentity(),
        XMMatrixScaling(2, 3, 5) * XMMatrixRotationZ(XMConvertToRadians(70)) *
            XMMatrixRotationX(XMConvertToRadians(30)) * XMMatrixRotationY(XMConvertToRadians(50)) *
            XMMatrixTranslation(1, 2, 3),
        XMMatrixScaling(0.5f, 0.25f, 0.5f) * XMMatrixTranslation(-4, 0, 2.5f),
        XMMatrixLookToLH(XMVectorSet(1.5f, 1.2f, 0, 1), XMVectorSet(-1.5f, -1.2f, 10, 0), XMVectorSet(0, 1, 0, 0)),
        XMMatrixPerspectiveFovLH(XM_PIDIV2, 16.0f / 9.0f, 0.01f, 1000.0f),
        XMMatrixSet(2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5),
    };
    int index = 0;
    for (const XMMATRIX& m : cases) {
        SCOPED_TRACE(testing::Message() << "case " << index++);
        XMVECTOR determinant;
        const XMMATRIX inverse = XMMatrixInverse(&determinant, m);
        // The determinant from the out-parameter must match XMMatrixDeterminant within 1e-4 of its
        // own size, a relative tolerance.
        EXPECT_NEAR(XMVectorGetX(determinant), XMVectorGetX(XMMatrixDeterminant(m)),
                    1e-4f * std::fabs(XMVectorGetX(determinant)));
        ExpectIdentity(inverse * m, 2e-5f);
        // Both orders are checked, because a one-sided inverse could pass only one of them.
        ExpectIdentity(m * inverse, 2e-5f);
    }
    EXPECT_FLOAT_EQ(XMVectorGetX(XMMatrixDeterminant(XMMatrixScaling(2, 3, 5))), 30.0f);

    // Without a determinant out-parameter; a singular matrix gives no finite inverse.
    const XMMATRIX singular = XMMatrixInverse(nullptr, XMMatrixScaling(1, 0, 1));
    EXPECT_FALSE(std::isfinite(singular(1, 1)));
}

TEST(DirectXMath, VectorOperationsAndDegenerateNormals)
{
    ExpectNear(XMVector3Cross(XMVectorSet(1, 0, 0, 0), XMVectorSet(0, 1, 0, 0)), 0, 0, 1);
    ExpectNear(XMVector3Cross(XMVectorSet(0, 1, 0, 0), XMVectorSet(1, 0, 0, 0)), 0, 0, -1);
    // (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3). The input w of 9 plays no part.
    ExpectNear(XMVector3Cross(XMVectorSet(1, 2, 3, 9), XMVectorSet(4, 5, 6, 9)), -3, 6, -3);
    EXPECT_EQ(XMVectorGetW(XMVector3Cross(XMVectorSet(1, 2, 3, 9), XMVectorSet(4, 5, 6, 9))), 0.0f);
    // Only x, y and z take part: 4 + 10 + 18 = 32. The w value of 100 is ignored.
    EXPECT_EQ(XMVectorGetX(XMVector3Dot(XMVectorSet(1, 2, 3, 100), XMVectorSet(4, 5, 6, 100))), 32.0f);
    // 9 + 16 + 144 = 169, whose square root is exactly 13.
    EXPECT_EQ(XMVectorGetX(XMVector3Length(XMVectorSet(3, 4, 12, 100))), 13.0f);
    EXPECT_EQ(XMVectorGetX(XMVector3LengthSq(XMVectorSet(3, 4, 12, 100))), 169.0f);

    ExpectNear(XMVector3Normalize(XMVectorSet(3, 4, 0, 0)), 0.6f, 0.8f, 0.0f);
    // A zero vector normalises to all zeros, w included, rather than to NaN.
    const XMFLOAT4 zero = Get(XMVector3Normalize(XMVectorZero()));
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    EXPECT_EQ(zero.w, 0.0f);
    const float huge = std::numeric_limits<float>::max();
    // The squared length overflows to infinity. Every lane checked then comes back NaN, even z,
    // which was 0.
    const XMFLOAT4 overflow = Get(XMVector3Normalize(XMVectorSet(huge, huge, 0, 0)));
    EXPECT_TRUE(std::isnan(overflow.x));
    EXPECT_TRUE(std::isnan(overflow.z));
    const XMVECTOR forward = XMVector3Normalize(XMVectorSet(-1.5f, -1.2f, 10.0f, 0.0f));
    // This is the same direction as the view test above, divided by its length 10.182829.
    ExpectNear(forward, -1.5f / 10.182829f, -1.2f / 10.182829f, 10.0f / 10.182829f);

    const XMVECTOR a = XMVectorSet(1, 2, 3, 4);
    const XMVECTOR b = XMVectorSet(8, 6, 4, 2);
    // The operators work lane by lane on all four lanes, w included.
    const XMFLOAT4 sum = Get(a + b), difference = Get(b - a), product = Get(a * b), scaled = Get(2.0f * a),
                   quotient = Get(b / 2.0f), negated = Get(-a), lerp = Get(XMVectorLerp(a, b, 0.5f));
    // The w lanes add as 4 + 2 = 6.
    EXPECT_EQ(sum.w, 6.0f);
    EXPECT_EQ(difference.x, 7.0f);
    EXPECT_EQ(product.y, 12.0f);
    EXPECT_EQ(scaled.z, 6.0f);
    EXPECT_EQ(quotient.x, 4.0f);
    EXPECT_EQ(negated.y, -2.0f);
    // 1 + (8 - 1) * 0.5 = 4.5.
    EXPECT_EQ(lerp.x, 4.5f);
    // The min and max are taken per lane: min(4, 2) = 2 and max(4, 2) = 4.
    EXPECT_EQ(Get(XMVectorMin(a, b)).w, 2.0f);
    EXPECT_EQ(Get(XMVectorMax(a, b)).w, 4.0f);
}

TEST(DirectXMath, ScalarsStorageAndConstants)
{
    float s, c;
    XMScalarSinCos(&s, &c, 0.0f);
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(c, 1.0f);
    XMScalarSinCos(&s, &c, XM_PIDIV2);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_NEAR(c, 0.0f, 1e-7f);
    // At the float nearest pi/4 both round to the same value: the camera's cotangent is exactly 1.
    XMScalarSinCos(&s, &c, 0.7853982f);
    // At this float, sine and cosine round to the same value. The perspective test above relies on
    // that for its exact 1.0.
    EXPECT_EQ(s, c);
    EXPECT_FLOAT_EQ(XMConvertToRadians(180.0f), XM_PI);
    EXPECT_FLOAT_EQ(XMConvertToDegrees(XM_PI), 180.0f);

    // Storage is row-major with the translation in the fourth row.
    XMFLOAT4X4 stored;
    XMStoreFloat4x4(&stored, XMMatrixTranslation(7, 8, 9));
    // The same element is reached three ways: _41, m[3][1] and operator(). All three agree, and
    // the translation is in the fourth row.
    EXPECT_EQ(stored._41, 7.0f);
    EXPECT_EQ(stored.m[3][1], 8.0f);
    EXPECT_EQ(stored(3, 2), 9.0f);
    // The translation must not leak into the fourth column.
    EXPECT_EQ(stored._14, 0.0f);
    ExpectSameBits(XMLoadFloat4x4(&stored), XMMatrixTranslation(7, 8, 9));
    // The storage types have no padding, and XMMATRIX is 16-byte aligned.
    static_assert(sizeof(XMFLOAT4X4) == 64 && sizeof(XMMATRIX) == 64 && alignof(XMMATRIX) == 16);
    static_assert(sizeof(XMFLOAT3) == 12 && sizeof(XMFLOAT4) == 16 && sizeof(XMVECTOR) == 16);

    const XMFLOAT3 three{1, 2, 3};
    // Loading three floats sets w to 0.
    EXPECT_EQ(XMVectorGetW(XMLoadFloat3(&three)), 0.0f);
    XMFLOAT2 two;
    // Storing to two floats keeps x and y and drops z.
    XMStoreFloat2(&two, XMLoadFloat3(&three));
    EXPECT_EQ(two.y, 2.0f);
    const XMVECTORF32 constant = {{{1.0f, 2.0f, 3.0f, 4.0f}}};
    // An XMVECTORF32 converts directly to a vector for the lane getters.
    EXPECT_EQ(XMVectorGetZ(constant), 3.0f);
}
