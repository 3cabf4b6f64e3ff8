// Every pair test through CollisionManager::HitTest: a table per pair of shape types with touching,
// separate, just-touching, contained and degenerate cases, and the contact each hit reports.
#include "engine/CollisionManager.h"

#include "support/hit_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using DirectX::XMFLOAT3;
using namespace shapes;

// The tolerance is absolute and applies to each coordinate. The expected contacts are chosen to
// come out at or very near these round values.
constexpr float kTolerance = 1e-5f;
// The sentinel lies far from every shape in the tables, so a contact left over from before a call
// cannot pass for a computed one. PairsWithoutATestNeverHit checks that a miss leaves it exactly
// as written.
const XMFLOAT3 kUntouched{-123.0f, 456.0f, -789.0f};

// Each row holds the two shapes, whether HitTest must report a hit, and the contact it must
// report. Rows that miss pass {} for the contact.
template <class P, class Q>
struct PairCase {
    std::string name;
    P p;
    Q q;
    bool hit;
    XMFLOAT3 contact;  // read only when hit
};

// NaN is checked on its own because every comparison with NaN is false. The failure message then
// prints all three coordinates together instead of three separate EXPECT_NEAR failures.
void ExpectContact(const XMFLOAT3& actual, const XMFLOAT3& expected)
{
    EXPECT_FALSE(std::isnan(actual.x) || std::isnan(actual.y) || std::isnan(actual.z))
        << actual.x << ", " << actual.y << ", " << actual.z;
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Runs HitTest(p, q); when the two types differ, also HitTest(q, p), which must pick the same test.
template <class P, class Q>
void RunTable(const std::vector<PairCase<P, Q>>& cases)
{
    // Each row gets a fresh manager, so one row's contact cannot carry over into the next.
    for (const PairCase<P, Q>& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionManager manager;
        manager.contactPoint = kUntouched;
        // An ASSERT failure returns from RunTable, so one wrong hit result skips the remaining
        // rows of that table as well.
        ASSERT_EQ(manager.HitTest(&c.p, &c.q), c.hit);
        if (c.hit) {
            ExpectContact(manager.contactPoint, c.contact);
        }
        // Rows whose shapes share a type are not run swapped. For circles and spheres, the
        // argument order changes which rim the contact lies on.
        if (c.p.type != c.q.type) {
            SCOPED_TRACE("arguments swapped");
            // The swapped call must report the same contact as the unswapped one, so a mixed pair
            // reaches one routine with its shapes in a fixed order.
            CollisionManager swapped;
            ASSERT_EQ(swapped.HitTest(&c.q, &c.p), c.hit);
            if (c.hit) {
                ExpectContact(swapped.contactPoint, c.contact);
            }
        }
    }
}

// The expected type ids are 0, 1, 2, 3, 5, 6 and 7; no shape here uses 4. A pillar carries an
// embedded circle with its own circle id, and a default-constructed shape starts with zeroed
// fields.
TEST(CollisionShapes, TypeIdsAndZeroedFields)
{
    EXPECT_EQ(HitQuad().type, 0);
    EXPECT_EQ(HitCircle().type, 1);
    EXPECT_EQ(HitTriangle().type, 2);
    EXPECT_EQ(HitAABB().type, 3);
    EXPECT_EQ(HitSphere().type, 5);
    const HitPillar pillar;
    EXPECT_EQ(pillar.type, 6);
    EXPECT_EQ(pillar.circle.type, 1);
    EXPECT_EQ(HitRayLine().type, 7);

    EXPECT_EQ(pillar.layer, 0);
    EXPECT_EQ(pillar.tag, 0);
    EXPECT_EQ(pillar.height, 0.0f);
    EXPECT_EQ(pillar.circle.radius, 0.0f);
    const HitRayLine ray;
    EXPECT_EQ(ray.direction.w, 0.0f);
    EXPECT_EQ(ray.length, 0.0f);
    // A default-constructed ray must keep direction on a 16-byte boundary, not only the zeroes
    // checked above.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&ray.direction) % 16, 0u);
}

// SetLayer writes the layer and the tag and leaves the type unchanged.
TEST(CollisionShapes, SetLayerSetsLayerAndTagOnly)
{
    HitPillar pillar = Pillar(1.0f, 0.0f, 2.0f, 2.0f, 0.5f);
    pillar.SetLayer(0, 10);
    EXPECT_EQ(pillar.type, 6);
    EXPECT_EQ(pillar.layer, 0);
    EXPECT_EQ(pillar.tag, 10);
    EXPECT_EQ(pillar.circle.layer, 0);  // the embedded circle is not put on a layer

    HitSphere sphere;
    // The call goes through a HitAreaBase reference, which is how code holding only the base would
    // call it.
    static_cast<HitAreaBase&>(sphere).SetLayer(6, 0);
    EXPECT_EQ(sphere.layer, 6);
    EXPECT_EQ(sphere.tag, 0);
}

// Quad takes a centre, a width and a height, as the comment on p shows. Every hit in this table
// reports P's centre clamped into Q. For example, Q = Quad(1.5, 0.5, 2, 2) spans [0.5, 2.5] x
// [-0.5, 1.5], so P's centre (0, 0) clamps to (0.5, 0). Edges and corners that only touch count as
// hits, and so do zero-size rectangles at one point.
TEST(CollisionShapes, RectangleRectangle)
{
    const HitQuad p = Quad(0.0f, 0.0f, 2.0f, 2.0f);  // [-1, 1] x [-1, 1]
    RunTable<HitQuad, HitQuad>({
        {"overlapping: P's centre clamped into Q", p, Quad(1.5f, 0.5f, 2.0f, 2.0f), true, {0.5f, 0.0f, 0.0f}},
        {"separate along x", p, Quad(3.5f, 0.0f, 2.0f, 2.0f), false, {}},
        {"separate along y", p, Quad(0.0f, -3.5f, 2.0f, 2.0f), false, {}},
        {"edges just touching", p, Quad(2.0f, 0.0f, 2.0f, 2.0f), true, {1.0f, 0.0f, 0.0f}},
        {"corners just touching", p, Quad(2.0f, 2.0f, 2.0f, 2.0f), true, {1.0f, 1.0f, 0.0f}},
        {"Q inside P", p, Quad(0.25f, 0.25f, 0.5f, 0.5f), true, {0.0f, 0.0f, 0.0f}},
        {"P inside Q", Quad(0.5f, -0.5f, 0.5f, 0.5f), p, true, {0.5f, -0.5f, 0.0f}},
        {"two points at one place", Quad(1.0f, 1.0f, 0.0f, 0.0f), Quad(1.0f, 1.0f, 0.0f, 0.0f), true,
         {1.0f, 1.0f, 0.0f}},
        {"two points apart", Quad(1.0f, 1.0f, 0.0f, 0.0f), Quad(1.0f, 1.5f, 0.0f, 0.0f), false, {}},
    });
}

// Where the circle's centre lies beside an edge or inside the rectangle, the contact is that
// centre clamped into the rectangle. Off a corner, the corners are tried starting from (min.x,
// min.y), and the first one within the radius is reported. For the flat rectangle [-0.5, 0.5] x
// [0, 0], the first corner is about 1.1 from (0.6, 0.1), which is beyond 0.5. The next corner
// reported, (0.5, 0), is about 0.14 away. A distance equal to the radius counts as a hit.
TEST(CollisionShapes, RectangleCircle)
{
    const HitQuad r = Quad(0.0f, 0.0f, 2.0f, 2.0f);  // [-1, 1] x [-1, 1]
    RunTable<HitQuad, HitCircle>({
        {"over the top edge, just touching", r, Circle(0.5f, 1.5f, 0.5f), true, {0.5f, 1.0f, 0.0f}},
        {"beside the right edge", r, Circle(1.25f, 0.0f, 0.5f), true, {1.0f, 0.0f, 0.0f}},
        {"above, out of reach", r, Circle(0.0f, 2.0f, 0.5f), false, {}},
        // 3-4-5 in eighths: the corner (1, 1) lies exactly on the circle.
        {"corner region, corner on the circle", r, Circle(1.375f, 1.5f, 0.625f), true, {1.0f, 1.0f, 0.0f}},
        {"corner region, corner just outside", r, Circle(1.375f, 1.5f, 0.6f), false, {}},
        {"corners tried from (min.x, min.y), not the nearest", Quad(0.125f, 0.125f, 0.25f, 0.25f),
         Circle(0.5f, 0.5f, 1.0f), true, {0.0f, 0.0f, 0.0f}},
        {"circle inside: contact at its centre", r, Circle(0.25f, -0.25f, 0.5f), true, {0.25f, -0.25f, 0.0f}},
        {"rectangle inside the circle", r, Circle(0.0f, 0.0f, 5.0f), true, {0.0f, 0.0f, 0.0f}},
        {"radius 0 on the edge", r, Circle(1.0f, 0.0f, 0.0f), true, {1.0f, 0.0f, 0.0f}},
        {"radius 0 just off the edge", r, Circle(1.0001f, 0.0f, 0.0f), false, {}},
        {"flat rectangle reached at its end", Quad(0.0f, 0.0f, 1.0f, 0.0f), Circle(0.6f, 0.1f, 0.5f), true,
         {0.5f, 0.0f, 0.0f}},
    });
}

// The contact is normally Q's centre moved Q's radius towards P. When P's radius exceeds the
// distance between the centres, it is P's centre moved P's radius towards Q. In the 3-4-5 row the
// distance is 5, so the contact is (3, 4) - 3.5 x (0.6, 0.8) = (0.9, 1.2). When the centres
// coincide, there is no direction to move along, so the contact is the shared centre.
TEST(CollisionShapes, CircleCircle)
{
    RunTable<HitCircle, HitCircle>({
        {"overlapping", Circle(0.0f, 0.0f, 1.0f), Circle(1.5f, 0.0f, 1.0f), true, {0.5f, 0.0f, 0.0f}},
        // P's radius exceeds the distance: the contact is on P's rim.
        {"P's radius beyond the distance", Circle(0.0f, 0.0f, 2.0f), Circle(1.0f, 0.0f, 1.0f), true,
         {2.0f, 0.0f, 0.0f}},
        {"Q's radius beyond the distance: still Q's rim", Circle(0.0f, 0.0f, 1.0f), Circle(1.0f, 0.0f, 2.0f),
         true, {-1.0f, 0.0f, 0.0f}},
        {"just touching", Circle(0.0f, 0.0f, 1.0f), Circle(0.0f, 2.0f, 1.0f), true, {0.0f, 1.0f, 0.0f}},
        {"separate", Circle(0.0f, 0.0f, 1.0f), Circle(0.0f, 2.5f, 1.0f), false, {}},
        {"3-4-5", Circle(0.0f, 0.0f, 2.0f), Circle(3.0f, 4.0f, 3.5f), true, {0.9f, 1.2f, 0.0f}},
        {"contained", Circle(0.0f, 0.0f, 3.0f), Circle(0.5f, 0.0f, 0.5f), true, {3.0f, 0.0f, 0.0f}},
        {"same centre", Circle(1.0f, 2.0f, 1.0f), Circle(1.0f, 2.0f, 0.5f), true, {1.0f, 2.0f, 0.0f}},
        {"same centre, radius 0", Circle(1.0f, 2.0f, 0.0f), Circle(1.0f, 2.0f, 0.0f), true, {1.0f, 2.0f, 0.0f}},
        {"points apart", Circle(1.0f, 2.0f, 0.0f), Circle(1.0f, 2.5f, 0.0f), false, {}},
    });
}

// The triangle test is two-sided, so segments from above and from below both hit. Vertices, edges
// and segment ends lying on the surface count, while parallel, in-plane and zero-length segments
// miss. The slanted segment crosses y = 0 halfway, at (0.5, 0, 0.5). The long edge is x + z = 2,
// so (1.5, 1.5) lies outside.
TEST(CollisionShapes, TriangleSegment)
{
    // Horizontal, in y = 0, with the right angle at the origin.
    const HitTriangle t = Triangle({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    // The determinant grows with both edge lengths and with the segment's length: 0.01 x 0.01 x
    // 0.5 = 0.00005, and 1 x 1 x 0.0001 = 0.0001. Only magnitudes below 0.0001 are refused, so a
    // tiny triangle or a very short segment can miss even when it crosses.
    RunTable<HitTriangle, HitRayLine>({
        {"down through the middle", t, Ray({0.5f, 1.0f, 0.5f}, {0.5f, -1.0f, 0.5f}), true, {0.5f, 0.0f, 0.5f}},
        {"up through the middle", t, Ray({0.5f, -1.0f, 0.5f}, {0.5f, 1.0f, 0.5f}), true, {0.5f, 0.0f, 0.5f}},
        {"ending on the surface", t, Ray({0.5f, 1.0f, 0.5f}, {0.5f, 0.0f, 0.5f}), true, {0.5f, 0.0f, 0.5f}},
        {"starting on the surface", t, Ray({0.5f, 0.0f, 0.5f}, {0.5f, -1.0f, 0.5f}), true, {0.5f, 0.0f, 0.5f}},
        {"stopping just above", t, Ray({0.5f, 1.0f, 0.5f}, {0.5f, 0.01f, 0.5f}), false, {}},
        {"through a vertex", t, Ray({0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), true, {0.0f, 0.0f, 0.0f}},
        {"through the long edge", t, Ray({1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f}), true, {1.0f, 0.0f, 1.0f}},
        {"beside the long edge", t, Ray({1.5f, 1.0f, 1.5f}, {1.5f, -1.0f, 1.5f}), false, {}},
        {"slanted", t, Ray({0.0f, 1.0f, 0.0f}, {1.0f, -1.0f, 1.0f}), true, {0.5f, 0.0f, 0.5f}},
        {"parallel above", t, Ray({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}), false, {}},
        {"lying in the plane", t, Ray({-1.0f, 0.0f, 0.5f}, {3.0f, 0.0f, 0.5f}), false, {}},
        {"length 0 on the surface", t, Ray({0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}), false, {}},
        {"degenerate triangle", Triangle({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}),
         Ray({0.5f, 1.0f, 0.0f}, {0.5f, -1.0f, 0.0f}), false, {}},
        // A small triangle crossed by a short segment: the determinant 0.00005 is refused.
        {"determinant below 0.0001", Triangle({0.0f, 0.0f, 0.0f}, {0.01f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.01f}),
         Ray({0.001f, 0.25f, 0.001f}, {0.001f, -0.25f, 0.001f}), false, {}},
        // Unit legs and a segment of length 0.0001: the determinant is exactly 0.0001 in magnitude.
        {"determinant exactly 0.0001", Triangle({0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}),
         Ray({0.25f, 0.00005f, 0.25f}, {0.25f, -0.00005f, 0.25f}), true, {0.25f, 0.0f, 0.25f}},
    });
}

// Box takes the min and max corners. As with rectangles, the contact is P's centre clamped into Q.
// For example, (1, 1, 1) clamped into [1.5, 3] x [0, 2] x [0.5, 1.5] gives (1.5, 1, 1).
TEST(CollisionShapes, BoxBox)
{
    const HitAABB p = Box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    RunTable<HitAABB, HitAABB>({
        {"overlapping", p, Box({1.5f, 0.0f, 0.5f}, {3.0f, 2.0f, 1.5f}), true, {1.5f, 1.0f, 1.0f}},
        {"separate along z only", p, Box({0.0f, 0.0f, 3.0f}, {2.0f, 2.0f, 4.0f}), false, {}},
        {"separate below", p, Box({0.0f, -3.0f, 0.0f}, {2.0f, -1.0f, 2.0f}), false, {}},
        {"faces just touching", p, Box({2.0f, 0.0f, 0.0f}, {4.0f, 2.0f, 2.0f}), true, {2.0f, 1.0f, 1.0f}},
        {"Q inside P", p, Box({0.5f, 0.5f, 0.5f}, {1.5f, 1.5f, 1.5f}), true, {1.0f, 1.0f, 1.0f}},
        {"P inside Q", Box({0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}), p, true, {0.75f, 0.75f, 0.75f}},
        {"two points at one place", Box({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}),
         Box({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}), true, {1.0f, 1.0f, 1.0f}},
    });
}

// The contact is the sphere's centre clamped into the box, including off a corner, unlike the
// corner order for rectangles and circles. From (3, 3, 3) the clamp gives (2, 2, 2) at a distance
// of √3 ≈ 1.73, so a radius of 1.5 misses and 2 hits. A distance exactly equal to the radius hits.
TEST(CollisionShapes, BoxSphere)
{
    const HitAABB b = Box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    RunTable<HitAABB, HitSphere>({
        {"beside a face", b, Sphere({3.0f, 1.0f, 1.0f}, 1.5f), true, {2.0f, 1.0f, 1.0f}},
        {"just touching a face", b, Sphere({3.0f, 1.0f, 1.0f}, 1.0f), true, {2.0f, 1.0f, 1.0f}},
        {"off a corner, out of reach", b, Sphere({3.0f, 3.0f, 3.0f}, 1.5f), false, {}},
        {"off a corner, within reach", b, Sphere({3.0f, 3.0f, 3.0f}, 2.0f), true, {2.0f, 2.0f, 2.0f}},
        {"below an edge", b, Sphere({1.0f, -1.0f, -1.0f}, 1.5f), true, {1.0f, 0.0f, 0.0f}},
        {"centre inside the box", b, Sphere({1.0f, 0.5f, 1.5f}, 0.25f), true, {1.0f, 0.5f, 1.5f}},
        {"box inside the sphere", b, Sphere({1.0f, 1.0f, 1.0f}, 10.0f), true, {1.0f, 1.0f, 1.0f}},
        {"radius 0 on a face", b, Sphere({2.0f, 1.0f, 1.0f}, 0.0f), true, {2.0f, 1.0f, 1.0f}},
        {"radius 0 just off a face", b, Sphere({2.001f, 1.0f, 1.0f}, 0.0f), false, {}},
    });
}

// The contact is where the segment enters the box, or its start when it starts inside. An entry
// exactly at the segment's end still hits. A segment parallel to a face hits only within that
// face's slab, the face itself included.
TEST(CollisionShapes, BoxRay)
{
    const HitAABB b = Box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    HitRayLine stillRay = Ray({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f});
    stillRay.direction = {0.0f, 0.0f, 0.0f, 0.0f};  // an owner that guards its division
    // Both zero-length rows inside the box must miss. In the first, the helper derives the
    // direction from a zero length. In the second, the direction is zeroed by hand.
    RunTable<HitAABB, HitRayLine>({
        {"entering a face", b, Ray({-1.0f, 1.0f, 1.0f}, {3.0f, 1.0f, 1.0f}), true, {0.0f, 1.0f, 1.0f}},
        {"entering from above", b, Ray({1.0f, 5.0f, 0.5f}, {1.0f, -5.0f, 0.5f}), true, {1.0f, 2.0f, 0.5f}},
        {"diagonal into an edge", b, Ray({-1.0f, -1.0f, 1.0f}, {3.0f, 3.0f, 1.0f}), true, {0.0f, 0.0f, 1.0f}},
        {"starting inside: the start", b, Ray({1.0f, 1.0f, 1.0f}, {5.0f, 1.0f, 1.0f}), true, {1.0f, 1.0f, 1.0f}},
        {"entry beyond the length", b, Ray({-3.0f, 1.0f, 1.0f}, {-2.0f, 1.0f, 1.0f}), false, {}},
        {"entry exactly at the length", b, Ray({-1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f}), true,
         {0.0f, 1.0f, 1.0f}},
        {"pointing away", b, Ray({-1.0f, 1.0f, 1.0f}, {-3.0f, 1.0f, 1.0f}), false, {}},
        {"parallel, outside the slab", b, Ray({-1.0f, 3.0f, 1.0f}, {3.0f, 3.0f, 1.0f}), false, {}},
        {"parallel, along a face", b, Ray({-1.0f, 2.0f, 1.0f}, {3.0f, 2.0f, 1.0f}), true, {0.0f, 2.0f, 1.0f}},
        {"passing beside", b, Ray({-1.0f, 3.0f, 1.0f}, {3.0f, 2.5f, 1.0f}), false, {}},
        {"length 0 inside (direction 0 / 0)", b, Ray({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}), false, {}},
        {"length 0 inside (direction 0)", b, stillRay, false, {}},
        {"flat box crossed", Box({0.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 2.0f}),
         Ray({1.0f, 2.0f, 1.0f}, {1.0f, 0.0f, 1.0f}), true, {1.0f, 1.0f, 1.0f}},
    });
}

// This is the mirror of the circle rule: the contact is normally Q's centre moved Q's radius
// towards P. When Q's radius exceeds the distance, it is P's centre moved P's radius towards Q. In
// the 3-4-5 row the contact is (0, 3, 4) - 4 x (0, 0.6, 0.8) = (0, 0.6, 0.8).
TEST(CollisionShapes, SphereSphere)
{
    RunTable<HitSphere, HitSphere>({
        // Radius 1, centres 2 apart: the second centre moved 1 towards the first.
        {"just touching", Sphere({0.0f, 0.0f, 0.0f}, 1.0f), Sphere({2.0f, 0.0f, 0.0f}, 1.0f), true,
         {1.0f, 0.0f, 0.0f}},
        {"overlapping", Sphere({0.0f, 0.0f, 0.0f}, 1.0f), Sphere({0.0f, 1.5f, 0.0f}, 1.0f), true,
         {0.0f, 0.5f, 0.0f}},
        // Q's radius exceeds the distance: the contact is on P's surface.
        {"Q's radius beyond the distance", Sphere({0.0f, 0.0f, 0.0f}, 1.0f), Sphere({0.0f, 0.0f, 1.0f}, 2.0f),
         true, {0.0f, 0.0f, 1.0f}},
        {"P's radius beyond the distance: still Q's surface", Sphere({0.0f, 0.0f, 0.0f}, 2.0f),
         Sphere({0.0f, 0.0f, 1.0f}, 1.0f), true, {0.0f, 0.0f, 0.0f}},
        {"separate", Sphere({0.0f, 0.0f, 0.0f}, 1.0f), Sphere({3.0f, 0.0f, 0.0f}, 1.0f), false, {}},
        {"3-4-5", Sphere({0.0f, 0.0f, 0.0f}, 2.0f), Sphere({0.0f, 3.0f, 4.0f}, 4.0f), true, {0.0f, 0.6f, 0.8f}},
        {"contained", Sphere({0.0f, 0.0f, 0.0f}, 3.0f), Sphere({0.5f, 0.0f, 0.0f}, 0.25f), true,
         {0.25f, 0.0f, 0.0f}},
        {"same centre", Sphere({1.0f, 2.0f, 3.0f}, 1.0f), Sphere({1.0f, 2.0f, 3.0f}, 0.5f), true,
         {1.0f, 2.0f, 3.0f}},
        {"same centre, radius 0", Sphere({1.0f, 2.0f, 3.0f}, 0.0f), Sphere({1.0f, 2.0f, 3.0f}, 0.0f), true,
         {1.0f, 2.0f, 3.0f}},
    });
}

// Pillar takes x, the bottom y, z, the height and the radius. The contact's x and z come from the
// circle test seen from above, with the pillar's circle taking Q's part. Its y is the sphere's
// centre height clamped into the pillar's span. For (1, 1, 0) this gives (0.5, 1, 0). At the rim,
// the point (0.5, 2, 0) lies about 0.32 from (0.6, 2.3, 0) but about 0.53 from (0.85, 2.4, 0),
// either side of the radius 0.5.
TEST(CollisionShapes, SpherePillar)
{
    const HitPillar k = Pillar(0.0f, 0.0f, 0.0f, 2.0f, 0.5f);  // from y 0 to 2, radius 0.5 about the y axis
    RunTable<HitSphere, HitPillar>({
        {"beside, just touching", Sphere({1.0f, 1.0f, 0.0f}, 0.5f), k, true, {0.5f, 1.0f, 0.0f}},
        {"beside along z", Sphere({0.0f, 0.5f, 0.75f}, 0.5f), k, true, {0.0f, 0.5f, 0.5f}},
        {"separate", Sphere({2.0f, 1.0f, 0.0f}, 0.5f), k, false, {}},
        // Straight above the axis: the two circles seen from above share a centre.
        {"resting on the top", Sphere({0.0f, 2.25f, 0.0f}, 0.5f), k, true, {0.0f, 2.0f, 0.0f}},
        {"above the top, out of reach", Sphere({0.0f, 3.0f, 0.0f}, 0.5f), k, false, {}},
        {"below the bottom, out of reach", Sphere({0.25f, -0.75f, 0.0f}, 0.5f), k, false, {}},
        {"at the rim, corner within reach", Sphere({0.6f, 2.3f, 0.0f}, 0.5f), k, true, {0.5f, 2.0f, 0.0f}},
        {"at the rim, corner out of reach", Sphere({0.85f, 2.4f, 0.0f}, 0.5f), k, false, {}},
        // Small sphere inside: the flat test reports the cross-section's rim beyond it.
        {"inside the pillar", Sphere({0.1f, 1.0f, 0.1f}, 0.1f), k, true, {0.35355339f, 1.0f, 0.35355339f}},
        {"pillar of height 0, touched from above", Sphere({0.0f, 1.5f, 0.0f}, 0.5f),
         Pillar(0.0f, 1.0f, 0.0f, 0.0f, 0.5f), true, {0.0f, 1.0f, 0.0f}},
    });
}

TEST(CollisionShapes, SphereSegment)
{
    const HitSphere s = Sphere({0.0f, 0.0f, 0.0f}, 1.0f);
    RunTable<HitSphere, HitRayLine>({
        {"through: the entry", s, Ray({-2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}), true, {-1.0f, 0.0f, 0.0f}},
        {"from inside: the exit", s, Ray({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}), true, {1.0f, 0.0f, 0.0f}},
        {"wholly inside: the middle", s, Ray({-0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}), true, {0.0f, 0.0f, 0.0f}},
        {"tangent", s, Ray({-2.0f, 1.0f, 0.0f}, {2.0f, 1.0f, 0.0f}), true, {0.0f, 1.0f, 0.0f}},
        {"passing beside", s, Ray({-2.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 0.0f}), false, {}},
        {"ending before the sphere", s, Ray({-3.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}), false, {}},
        {"ending on the surface", s, Ray({-2.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}), true, {-1.0f, 0.0f, 0.0f}},
        {"pointing away", s, Ray({1.5f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}), false, {}},
        {"thick segment, tangent", s, Ray({-2.0f, 1.5f, 0.0f}, {2.0f, 1.5f, 0.0f}, 0.5f), true,
         {0.0f, 1.5f, 0.0f}},
        {"length 0 at the centre", s, Ray({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}), false, {}},
        {"length 0 on the surface", s, Ray({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}), false, {}},
    });
}

// x and z follow the circle rule, so (0.75, 0) moved 0.5 towards the origin gives (0.25, 0). The y
// depends on how the height spans sit. If Q starts at or above P's bottom and ends above P's top,
// y is Q's bottom; equal spans fall here and give 0, not the middle. If Q ends below P's top, y is
// Q's top. If one span lies within the other, y is the middle of the inner span.
TEST(CollisionShapes, PillarPillar)
{
    const HitPillar p = Pillar(0.0f, 0.0f, 0.0f, 2.0f, 0.5f);  // y from 0 to 2
    RunTable<HitPillar, HitPillar>({
        {"side by side, same height: Q's bottom", p, Pillar(0.75f, 0.0f, 0.0f, 2.0f, 0.5f), true,
         {0.25f, 0.0f, 0.0f}},
        {"Q higher: Q's bottom", p, Pillar(0.75f, 1.5f, 0.0f, 2.0f, 0.5f), true, {0.25f, 1.5f, 0.0f}},
        {"Q lower: Q's top", p, Pillar(0.75f, -1.5f, 0.0f, 2.0f, 0.5f), true, {0.25f, 0.5f, 0.0f}},
        {"P within Q's height: P's middle", p, Pillar(0.75f, -1.0f, 0.0f, 4.0f, 0.5f), true,
         {0.25f, 1.0f, 0.0f}},
        {"Q within P's height: Q's middle", p, Pillar(0.75f, 0.25f, 0.0f, 1.0f, 0.5f), true,
         {0.25f, 0.75f, 0.0f}},
        {"heights just touching", p, Pillar(0.75f, 2.0f, 0.0f, 2.0f, 0.5f), true, {0.25f, 2.0f, 0.0f}},
        {"heights apart", p, Pillar(0.75f, 2.5f, 0.0f, 2.0f, 0.5f), false, {}},
        {"apart on the ground", p, Pillar(2.0f, 0.0f, 0.0f, 2.0f, 0.5f), false, {}},
        {"side by side along z", p, Pillar(0.0f, 0.0f, 0.75f, 2.0f, 0.5f), true, {0.0f, 0.0f, 0.25f}},
        {"circles just touching", p, Pillar(0.0f, 0.0f, -1.0f, 2.0f, 0.5f), true, {0.0f, 0.0f, -0.5f}},
        {"one axis", p, Pillar(0.0f, 0.5f, 0.0f, 2.0f, 0.25f), true, {0.0f, 0.5f, 0.0f}},
    });
}

// A false result here still leaves the circle test's x and z in contactPoint. Callers must not
// read contactPoint after a miss expecting it to be unchanged.
TEST(CollisionShapes, HeightMissKeepsThePlanarContact)
{
    const HitPillar p = Pillar(0.0f, 0.0f, 0.0f, 2.0f, 0.5f);
    const HitPillar q = Pillar(0.75f, 2.5f, 0.0f, 2.0f, 0.5f);
    CollisionManager manager;
    EXPECT_FALSE(manager.HitTest(&p, &q));
    ExpectContact(manager.contactPoint, {0.25f, 0.0f, 0.0f});
}

// Pairs of types without a test never hit and leave the contact point as it was, even when the
// shapes occupy the same place.
TEST(CollisionShapes, PairsWithoutATestNeverHit)
{
    // All the shapes overlap around (1, 1, 1), so any false result comes from the dispatch and not
    // from the geometry.
    const HitTriangle triangle = Triangle({0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f});
    const HitAABB box = Box({0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
    const HitSphere sphere = Sphere({1.0f, 1.0f, 1.0f}, 1.0f);
    const HitPillar pillar = Pillar(1.0f, 0.0f, 1.0f, 2.0f, 1.0f);
    const HitCircle circle = Circle(1.0f, 1.0f, 1.0f);
    const HitQuad quad = Quad(1.0f, 1.0f, 2.0f, 2.0f);
    const HitRayLine ray = Ray({1.0f, 5.0f, 1.0f}, {1.0f, -5.0f, 1.0f});
    // These copies differ from a real sphere only in their type id. A miss therefore shows that
    // HitTest picks a test by the type field alone.
    HitSphere four = sphere;
    four.type = 4;
    HitSphere eight = sphere;
    eight.type = 8;
    HitSphere negative = sphere;
    negative.type = -1;

    // Base pointers let shapes of different types, and null, share one table.
    const struct {
        const char* name;
        const HitAreaBase* a;
        const HitAreaBase* b;
    } cases[] = {
        {"triangle with box", &triangle, &box},       {"triangle with sphere", &triangle, &sphere},
        {"triangle with triangle", &triangle, &triangle}, {"box with pillar", &box, &pillar},
        {"circle with sphere", &circle, &sphere},     {"quad with box", &quad, &box},
        {"circle with pillar", &circle, &pillar},     {"ray with ray", &ray, &ray},
        {"pillar with ray", &pillar, &ray},           {"id 4 with sphere", &four, &sphere},
        {"id 4 with id 4", &four, &four},             {"id 8 with sphere", &eight, &sphere},
        {"id 8 with ray", &eight, &ray},              {"id -1 with quad", &negative, &quad},
        {"missing shape", &sphere, nullptr},          {"no shapes", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pair is tried in both orders on a fresh manager with the sentinel written.
        for (bool swapped : {false, true}) {
            CollisionManager manager;
            manager.contactPoint = kUntouched;
            EXPECT_FALSE(swapped ? manager.HitTest(c.b, c.a) : manager.HitTest(c.a, c.b));
            // The coordinates are compared exactly, because a miss must not write the contact at
            // all.
            EXPECT_EQ(manager.contactPoint.x, kUntouched.x);
            EXPECT_EQ(manager.contactPoint.y, kUntouched.y);
            EXPECT_EQ(manager.contactPoint.z, kUntouched.z);
        }
    }
}

}  // namespace
