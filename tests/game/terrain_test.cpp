// Terrain: triangle colliders taken from the model's meshes, and ray casts carried into model
// space and back, against a small terrain of known floors.
#include "game/TerrainComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "engine/CharacterData.h"
#include "models/FBXModelData.h"
#include "support/case_name.h"
#include "support/world_fixture.h"

using namespace DirectX;
using testing_support::Floor;
using testing_support::Triangles;

namespace {

HitRayLine Ray(XMFLOAT3 start, XMFLOAT3 end)
{
    HitRayLine ray;
    ray.start = start;
    ray.end = end;
    const float dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
    ray.length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (ray.length > 0.0f) ray.direction = XMFLOAT4A(dx / ray.length, dy / ray.length, dz / ray.length, 0.0f);
    return ray;
}

void ExpectNear(const XMFLOAT3& actual, const XMFLOAT3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TerrainTest : public testing_support::WorldFixture {
protected:
    TerrainComponent* MakeTerrain(const std::wstring& model, XMFLOAT3 position = {}, float yaw = 0.0f)
    {
        GameObject* object = MakeModelObject(model, position);
        object->characterData->rotation.y = yaw;
        auto* terrain = new TerrainComponent();
        object->AddComponent(terrain);
        return terrain;
    }
};

TEST(TriangleColliderTest, SetKeepsTheVerticesEdgesUnitNormalAndBox)
{
    TriangleCollider collider;
    collider.Set({1, 2, 3}, {1, 2, 5}, {4, 2, 5});
    EXPECT_EQ(collider.triangle.type, 2);
    EXPECT_EQ(collider.bounds.type, 3);
    EXPECT_FLOAT_EQ(collider.triangle.edge1.z, 2.0f);
    EXPECT_FLOAT_EQ(collider.triangle.edge2.x, 3.0f);
    EXPECT_FLOAT_EQ(collider.triangle.edge2.w, 0.0f);
    ExpectNear({collider.triangle.normal.x, collider.triangle.normal.y, collider.triangle.normal.z}, {0, 1, 0});
    ExpectNear(collider.bounds.min, {1, 2, 3});
    ExpectNear(collider.bounds.max, {4, 2, 5});
    ExpectNear(collider.bounds.halfSize, {1.5f, 0, 1});
    ExpectNear(collider.bounds.centre, {2.5f, 2, 4});

    TriangleCollider flat;
    flat.Set({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    ExpectNear({flat.triangle.normal.x, flat.triangle.normal.y, flat.triangle.normal.z}, {0, 0, 0});
}

TEST_F(TerrainTest, InitializeTakesOneColliderPerIndexTripleInMeshOrderAndTheModelBounds)
{
    FBXModelData* model = AddModel(L"Steps", {Floor(0, 0, 1, 1, 0), Floor(0, 1, 1, 2, 0.5f)});
    // An empty entry ends the meshes: what follows it is not read.
    model->meshes.push_back(nullptr);
    model->meshes.push_back(std::make_unique<FBXMeshData>());
    TerrainComponent* terrain = MakeTerrain(L"Steps");

    ASSERT_EQ(terrain->triangles.size(), 4u);
    EXPECT_FLOAT_EQ(terrain->triangles[0]->triangle.vertexB.z, 1.0f);
    EXPECT_FLOAT_EQ(terrain->triangles[2]->triangle.vertexA.y, 0.5f);
    ExpectNear(terrain->bounds.min, {0, 0, 0});
    ExpectNear(terrain->bounds.max, {1, 0.5f, 2});
    ExpectNear(terrain->bounds.centre, {0.5f, 0.25f, 1});
    EXPECT_EQ(terrain->owner->characterData->pipeline, &Pipeline(L"StaticToon"));

    Frame();
    EXPECT_TRUE(Pipeline(L"StaticToon").Holds(terrain->owner->characterData));
}

TEST_F(TerrainTest, AnOwnerWithoutItsModelGivesATerrainNoRayHits)
{
    TerrainComponent* terrain = MakeTerrain(L"NotLoaded");
    EXPECT_TRUE(terrain->triangles.empty());
    XMFLOAT3 point(7, 7, 7), normal(7, 7, 7);
    EXPECT_FALSE(terrain->RayCast(Ray({0, 1, 0}, {0, -1, 0}), point, normal));
    ExpectNear(point, {7, 7, 7});
}

struct RayCase {
    std::string name;
    XMFLOAT3 start;
    XMFLOAT3 end;
    bool hits;
    XMFLOAT3 point;
    XMFLOAT3 normal;
};

void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

class TerrainRayTest : public TerrainTest, public testing::WithParamInterface<RayCase> {};

// The ground floor at y 0 over -2..2, and an upper floor at y 1 over 0..1 in x and z, facing down.
TEST_P(TerrainRayTest, CastAgainstTwoFloors)
{
    AddModel(L"TwoFloors", {Floor(-2, -2, 2, 2, 0), Floor(0, 0, 1, 1, 1, true)});
    TerrainComponent* terrain = MakeTerrain(L"TwoFloors");
    const RayCase& c = GetParam();
    XMFLOAT3 point(9, 9, 9), normal(9, 9, 9);
    ASSERT_EQ(terrain->RayCast(Ray(c.start, c.end), point, normal), c.hits);
    if (c.hits) {
        ExpectNear(point, c.point);
        ExpectNear(normal, c.normal);
    } else {
        ExpectNear(point, {9, 9, 9});
        ExpectNear(normal, {9, 9, 9});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Segments, TerrainRayTest,
    testing::Values(
        RayCase{"DownOntoTheGround", {-1, 0.5f, -1}, {-1, -0.5f, -1}, true, {-1, 0, -1}, {0, 1, 0}},
        RayCase{"UpFromBelowTheGround", {-1, -0.5f, 1.5f}, {-1, 0.5f, 1.5f}, true, {-1, 0, 1.5f}, {0, 1, 0}},
        RayCase{"OutsideTheBox", {3, 1, 3}, {3, -1, 3}, false, {}, {}},
        RayCase{"InsideTheBoxBesideEveryTriangle", {-1.5f, 0.9f, 0.5f}, {-1.5f, 0.1f, 0.5f}, false, {}, {}},
        RayCase{"EndsExactlyOnTheSurface", {-1, 0.5f, -1}, {-1, 0, -1}, true, {-1, 0, -1}, {0, 1, 0}},
        RayCase{"StopsJustAbove", {-1, 0.5f, -1}, {-1, 0.001f, -1}, false, {}, {}},
        RayCase{"AlongTheSurface", {-1.5f, 0, -1}, {1.5f, 0, -1}, false, {}, {}},
        RayCase{"ThroughBothFloorsTakesTheUpper", {0.5f, 2, 0.25f}, {0.5f, -1, 0.25f}, true, {0.5f, 1, 0.25f}, {0, 0, 0}},
        RayCase{"UpThroughBothFloorsTakesTheGround", {0.5f, -1, 0.25f}, {0.5f, 2, 0.25f}, true, {0.5f, 0, 0.25f}, {0, 1, 0}},
        RayCase{"SlantedThroughADiagonalEdge", {-1.5f, 1, -1.5f}, {-0.5f, -1, -0.5f}, true, {-1, 0, -1}, {0, 1, 0}},
        RayCase{"OfNoLength", {-1, 0, -1}, {-1, 0, -1}, false, {}, {}}),
    CaseName());

// Of several hits the point takes, axis by axis, the coordinate met first along the ray; a later
// hit that changes a coordinate averages its normal in (the sum is normalised only at the end).
TEST_F(TerrainTest, TwoHitsKeepTheFirstPointAlongTheRayAndAverageTheNormals)
{
    // A floor at y 0 and a ramp rising from y 0 at x 0 to y 1 at x 1 (facing up and towards -x),
    // listed in both orders.
    const Triangles ramp = {{0, 0, -1}, {0, 0, 1}, {1, 1, 1}, {0, 0, -1}, {1, 1, 1}, {1, 1, -1}};
    AddModel(L"FloorThenRamp", {Floor(-2, -2, 2, 2, 0), ramp});
    AddModel(L"RampThenFloor", {ramp, Floor(-2, -2, 2, 2, 0)});
    TerrainComponent* floorFirst = MakeTerrain(L"FloorThenRamp");
    TerrainComponent* rampFirst = MakeTerrain(L"RampThenFloor");

    // Down and towards -x: the ramp at (0.5, 0.5, 0) comes before the floor at (0.25, 0, 0).
    const HitRayLine ray = Ray({1, 1.5f, 0}, {-0.5f, -1.5f, 0});
    const float s = std::sqrt(0.5f);

    XMFLOAT3 point{}, normal{};
    ASSERT_TRUE(floorFirst->RayCast(ray, point, normal));
    ExpectNear(point, {0.5f, 0.5f, 0});
    const float length = std::sqrt((s * 0.5f) * (s * 0.5f) + ((1 + s) * 0.5f) * ((1 + s) * 0.5f));
    ExpectNear(normal, {-s * 0.5f / length, (1 + s) * 0.5f / length, 0});

    // The floor, met later along the ray, changes nothing: the ramp's own normal stays.
    ASSERT_TRUE(rampFirst->RayCast(ray, point, normal));
    ExpectNear(point, {0.5f, 0.5f, 0});
    ExpectNear(normal, {-s, s, 0});
}

TEST_F(TerrainTest, AMovedAndTurnedTerrainIsHitWhereItIsDrawn)
{
    // A strip along model +x: turned 90 degrees about y it lies along world -z.
    AddModel(L"Strip", {Floor(0, -0.5f, 2, 0.5f, 0)});
    TerrainComponent* terrain = MakeTerrain(L"Strip", {10, 5, 10}, 90.0f);

    XMFLOAT3 point{}, normal{};
    ASSERT_TRUE(terrain->RayCast(Ray({10, 6, 8.5f}, {10, 4, 8.5f}), point, normal));
    ExpectNear(point, {10, 5, 8.5f});
    ExpectNear(normal, {0, 1, 0});
    EXPECT_FALSE(terrain->RayCast(Ray({11.5f, 6, 10}, {11.5f, 4, 10}), point, normal));

    // Moved on, it is hit at its new place without rebuilding anything.
    terrain->owner->characterData->position.y = 7;
    terrain->owner->characterData->dirty = true;
    ASSERT_TRUE(terrain->RayCast(Ray({10, 8, 8.5f}, {10, 6, 8.5f}), point, normal));
    ExpectNear(point, {10, 7, 8.5f});
}

}  // namespace
