// The game's data files as committed under Resources/: every model, clip, texture and sound the
// game loads, opened the way the game opens them, with the names, sizes, frame counts, windings
// and formats the game's code relies on.
#include "engine/WAVFileReader.h"
#include "support/fake_d3d12_device.h"

#include <WICTextureLoader.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------- FBX helpers

const aiScene* Import(Assimp::Importer& importer, const std::string& path)
{
    // Flags of 0 ask for no post-processing, so the scene holds what the reader produced: no
    // triangulation, no generated normals and no axis conversion. The importer owns the scene, so
    // it is valid only while that importer lives; this is why each test keeps its own Importer.
    const aiScene* scene = importer.ReadFile(path, 0);
    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; callers follow with ASSERT_NE on the result to stop the test.
    EXPECT_NE(scene, nullptr) << path << ": " << importer.GetErrorString();
    return scene;
}

// Builds the node's world matrix by walking up to the root. For a chain root -> A -> node, the
// result is root * A * node, applied to column vectors.
aiMatrix4x4 GlobalTransform(const aiNode* node)
{
    aiMatrix4x4 global = node->mTransformation;
    // Each parent is multiplied on the left, so the nearest parent is applied first and the root
    // last.
    for (const aiNode* parent = node->mParent; parent; parent = parent->mParent) global = parent->mTransformation * global;
    return global;
}

// Compares element by element with one absolute tolerance. A single entry off by more than the
// tolerance fails the whole comparison, whatever the matrix's scale.
bool NearlyEqual(const aiMatrix4x4& a, const aiMatrix4x4& b, float tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (std::fabs(a[row][column] - b[row][column]) > tolerance) return false;
    return true;
}

// Depth-first pre-order: a node is pushed before any of its children. PoseAt depends on this,
// because it looks up a parent's global matrix before computing the child's.
void CollectNodes(const aiNode* node, std::vector<const aiNode*>& nodes)
{
    nodes.push_back(node);
    for (unsigned i = 0; i < node->mNumChildren; ++i) CollectNodes(node->mChildren[i], nodes);
}

std::vector<const aiNode*> AllNodes(const aiScene* scene)
{
    std::vector<const aiNode*> nodes;
    // Starts at the root, so the root is always element 0.
    CollectNodes(scene->mRootNode, nodes);
    return nodes;
}

// Names of the node's ancestors, nearest first, up to (not including) the scene root.
std::vector<std::string> AncestorNames(const aiNode* node)
{
    std::vector<std::string> names;
    // The condition parent->mParent stops before the root itself, so a node directly under the
    // root yields an empty list.
    for (const aiNode* parent = node->mParent; parent && parent->mParent; parent = parent->mParent)
        names.emplace_back(parent->mName.C_Str());
    return names;
}

// Returns the value only when the scene has metadata, the key exists and Get accepts the requested
// type. The axis checks below read int32_t, and UnitScaleFactor is tried as both double and float.
template <typename T>
std::optional<T> Metadata(const aiScene* scene, const char* key)
{
    T value{};
    if (!scene->mMetaData || !scene->mMetaData->Get(key, value)) return std::nullopt;
    return value;
}

struct Bounds {
    // Starts inverted so the first Add sets both corners. With no points added, min stays above
    // max, and every range check on it fails.
    aiVector3D min{1e30f, 1e30f, 1e30f};
    aiVector3D max{-1e30f, -1e30f, -1e30f};
    void Add(const aiVector3D& p)
    {
        min = aiVector3D(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = aiVector3D(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
};

// Uses raw mesh-space vertices and ignores node transforms. That gives world positions only
// because the model test requires every mesh-holding node to sit at the identity.
Bounds SceneBounds(const aiScene* scene)
{
    Bounds bounds;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) bounds.Add(scene->mMeshes[m]->mVertices[v]);
    return bounds;
}

struct Triangle {
    aiVector3D a, b, c;
    // In Assimp, ^ is the cross product and * the dot product. The length of this vector is twice
    // the triangle's area, which the degenerate check in the terrain test relies on.
    aiVector3D Cross() const { return (b - a) ^ (c - a); }  // points out of the front side
};

// Flattens every mesh into one list, again without node transforms. Faces that are not triangles
// (points, lines, or polygons left untriangulated because no post-processing runs) are skipped.
std::vector<Triangle> Triangles(const aiScene* scene)
{
    std::vector<Triangle> triangles;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            if (face.mNumIndices != 3) continue;
            triangles.push_back({mesh->mVertices[face.mIndices[0]], mesh->mVertices[face.mIndices[1]],
                                 mesh->mVertices[face.mIndices[2]]});
        }
    }
    return triangles;
}

// Adds a·(b×c)/6 per face, the signed volume of the tetrahedron each face forms with the origin.
// For a closed mesh the sum is positive when faces point outwards. Example: a=(1,0,0), b=(0,1,0),
// c=(0,0,1) has front (1,1,1), pointing away from the origin, and adds +1/6.
double SignedVolume(const aiMesh* mesh)
{
    double volume = 0.0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        const aiFace& face = mesh->mFaces[f];
        const aiVector3D& a = mesh->mVertices[face.mIndices[0]];
        const aiVector3D& b = mesh->mVertices[face.mIndices[1]];
        const aiVector3D& c = mesh->mVertices[face.mIndices[2]];
        // Scalar triple product in float, accumulated in double so that many small faces do not
        // lose precision.
        volume += a * (b ^ c);
    }
    return volume / 6.0;
}

// Height of the highest upward-facing surface straight above or below (x, z), if any.
std::optional<float> SurfaceHeight(const std::vector<Triangle>& triangles, float x, float z)
{
    // Faces whose front points sideways or down are ignored, so ceilings and walls never count as
    // ground. Where several upward faces stack, the highest wins.
    std::optional<float> best;
    for (const Triangle& t : triangles) {
        if (t.Cross().y <= 0.0f) continue;
        // barycentric coordinates of (x, z) in the triangle's ground-plane projection
        const double d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
        // A near-zero determinant means the triangle's ground-plane shadow has no area, so it can
        // hold no point and would divide by zero.
        if (std::fabs(d) < 1e-12) continue;
        // l1, l2 and l3 weight a, b and c. Example: a=(0,0,0), b=(0,0,1), c=(1,0,0) gives d=-1. At
        // (0.25, 0.25) this yields l1=0.5, l2=0.25 and l3=0.25, which recombine to x=0.25, z=0.25.
        const double l1 = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
        const double l2 = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
        const double l3 = 1.0 - l1 - l2;
        // A slightly negative limit lets a point lying exactly on an edge shared by two triangles
        // count for both, instead of falling between them through rounding.
        constexpr double kEdge = -1e-6;
        if (l1 < kEdge || l2 < kEdge || l3 < kEdge) continue;
        // Interpolates the three corners' heights with the same weights.
        const float y = static_cast<float>(l1 * t.a.y + l2 * t.b.y + l3 * t.c.y);
        if (!best || y > *best) best = y;
    }
    return best;
}

// Segment p -> q against a triangle (both sides); the crossing's front-facing direction or none.
std::optional<aiVector3D> SegmentHit(const Triangle& t, const aiVector3D& p, const aiVector3D& q)
{
    // h, s and qv are the usual ray-triangle terms. u and v are the hit's barycentric coordinates,
    // and along is the fraction of p -> q at which the plane is crossed.
    const aiVector3D e1 = t.b - t.a, e2 = t.c - t.a, dir = q - p;
    const aiVector3D h = dir ^ e2;
    const float det = e1 * h;
    // A near-zero determinant means the segment runs parallel to the triangle's plane.
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    const aiVector3D s = p - t.a;
    const float u = (s * h) / det;
    if (u < 0.0f || u > 1.0f) return std::nullopt;
    const aiVector3D qv = s ^ e1;
    const float v = (dir * qv) / det;
    if (v < 0.0f || u + v > 1.0f) return std::nullopt;
    const float along = (e2 * qv) / det;
    // Limiting along to [0, 1] turns the infinite ray test into a segment test, so walls more than
    // the segment's length away do not count.
    if (along < 0.0f || along > 1.0f) return std::nullopt;
    // Returns the front direction whichever side was hit; the caller decides by its sign whether
    // the wall faces the walker.
    return t.Cross();
}

std::string DiffuseTextureName(const aiMaterial* material)
{
    aiString path;
    // Reads only the first diffuse slot. A material with none yields an empty name, which then
    // fails the comparison against the expected texture.
    if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) return {};
    std::string name = path.C_Str();
    // Both separator kinds are accepted, so paths stored with either kind of slash reduce to the
    // same bare file name.
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// ---------------------------------------------------------------- the models

struct ModelCase {
    const char* file;
    // Also names the folder under Resources/textures where this model's textures must lie.
    const char* store;                          // the name the game stores the model under
    std::map<std::string, std::string> materials;  // material name -> diffuse texture file
    // bounds.min on each axis must fall in [minLow, minHigh] and bounds.max in [maxLow, maxHigh].
    // For the lark, min.x must be between -40 and -15 and max.y between 100 and 150.
    aiVector3D minLow, minHigh, maxLow, maxHigh;   // allowed ranges of the bounds
    bool skinned;
};

// Lets gtest print a failing parameter as its file path rather than as raw bytes.
std::ostream& operator<<(std::ostream& out, const ModelCase& c) { return out << c.file; }

// Each entry becomes one instance of every ModelFile test.
const ModelCase kModels[] = {
    {"Resources/fbx/lark.fbx", "Lark", {{"LarkMaterial", "lark.png"}},
     {-40, 0, -40}, {-15, 0, -15}, {15, 100, 15}, {40, 150, 40}, true},
    {"Resources/fbx/TerrainSample.fbx", "TerrainSample",
     {{"TerrainGrass", "grass.png"}, {"TerrainSand", "sand.png"}, {"TerrainRock", "rock.png"}},
     {-30, -20, -20}, {-20, -8, -10}, {25, 1, 30}, {50, 10, 50}, false},
    {"Resources/fbx/Platform.fbx", "Platform", {{"PlatformTop", "platform.png"}, {"PlatformSide", "platform_side.png"}},
     {-3, -0.5f, -3}, {-2, -0.2f, -2}, {2, 0, 2}, {3, 0, 3}, false},
    {"Resources/fbx/SkyDome001.fbx", "SkyDome", {{"SkyMaterial", "sky.png"}},
     {-95, -10, -95}, {-7, -1, -7}, {7, 7, 7}, {95, 95, 95}, false},
    {"Resources/fbx/Heart.fbx", "GoldenHeart", {{"GoldMaterial", "heart.png"}},
     {-60, 0, -30}, {-10, 0, -2}, {10, 60, 2}, {60, 100, 30}, false},
};

// Empty fixture; GetParam() hands each test its ModelCase.
class ModelFile : public testing::TestWithParam<ModelCase> {};

// What every model shares: authored in the engine's axis system (declared, so no reader converts),
// triangles with unit normals and one UV set, no vertex colours, every mesh with a material and a
// texture that exists where the game looks for it, mesh nodes at the identity.
TEST_P(ModelFile, LoadsWithItsNamesAxesAndTextures)
{
    const ModelCase& c = GetParam();
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, c.file);
    ASSERT_NE(scene, nullptr);

    // EXPECT_EQ compares a std::optional with an int, so a missing key (nullopt) fails as well as
    // a wrong value. Up is index 1 with sign +1, and front is index 2 with sign +1.
    EXPECT_EQ(Metadata<int32_t>(scene, "UpAxis"), 1);
    EXPECT_EQ(Metadata<int32_t>(scene, "UpAxisSign"), 1);
    EXPECT_EQ(Metadata<int32_t>(scene, "FrontAxis"), 2);
    EXPECT_EQ(Metadata<int32_t>(scene, "FrontAxisSign"), 1);
    EXPECT_EQ(Metadata<int32_t>(scene, "CoordAxis"), 0);
    EXPECT_EQ(Metadata<int32_t>(scene, "CoordAxisSign"), -1);  // left-handed
    ASSERT_TRUE(Metadata<double>(scene, "UnitScaleFactor") || Metadata<float>(scene, "UnitScaleFactor"));
    // Takes the double if present, otherwise the float, otherwise 0. The 0 then fails the equality
    // check below, so the ASSERT above only documents the cause.
    const double unit = Metadata<double>(scene, "UnitScaleFactor").value_or(
        Metadata<float>(scene, "UnitScaleFactor").value_or(0.0f));
    EXPECT_DOUBLE_EQ(unit, 1.0);

    // Animation lives in separate clip files, tested further down.
    EXPECT_EQ(scene->mNumAnimations, 0u) << "models carry no clip";
    ASSERT_GT(scene->mNumMeshes, 0u);
    std::set<std::string> materialNames;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        const aiMaterial* material = scene->mMaterials[m];
        const std::string name = material->GetName().C_Str();
        // The reader's default material is skipped because it is not an authored one; a mesh that
        // actually uses it still fails the per-mesh check below.
        if (name == AI_DEFAULT_MATERIAL_NAME) continue;
        EXPECT_LE(name.size(), 63u) << name;
        // set::insert reports false for a name already seen, which catches duplicates.
        EXPECT_TRUE(materialNames.insert(name).second) << "two materials named " << name;
        // ASSERT rather than EXPECT because c.materials.at below would throw on an unknown name.
        ASSERT_TRUE(c.materials.count(name)) << "unexpected material " << name;
        const std::string texture = DiffuseTextureName(material);
        EXPECT_EQ(texture, c.materials.at(name)) << name;
        EXPECT_NE(texture.find(".png"), std::string::npos) << texture;
        // The path is relative, so the tests must run from the folder that contains Resources.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::string("Resources/textures/") + c.store + "/" + texture))
            << texture << " is not under Resources/textures/" << c.store;
    }
    // Every name was unique and expected, so equal counts mean each expected material appears
    // exactly once.
    EXPECT_EQ(materialNames.size(), c.materials.size());

    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        // Adds the mesh's name and index to every failure message in this iteration.
        SCOPED_TRACE(std::string("mesh ") + mesh->mName.C_Str() + " #" + std::to_string(m));
        // A mesh whose material is the default one fails here, because that name is never in the
        // map.
        EXPECT_TRUE(c.materials.count(scene->mMaterials[mesh->mMaterialIndex]->GetName().C_Str()));
        // The type mask must be exactly triangles. A quad in the file would stay a polygon, since
        // nothing triangulates it, and would fail here. This also makes the three-index reads
        // below stay within each face.
        EXPECT_EQ(mesh->mPrimitiveTypes, static_cast<unsigned>(aiPrimitiveType_TRIANGLE));
        // ASSERT, because the loops below read mNormals.
        ASSERT_TRUE(mesh->HasNormals());
        EXPECT_TRUE(mesh->HasTextureCoords(0));
        EXPECT_FALSE(mesh->HasVertexColors(0));
        EXPECT_EQ(mesh->HasBones(), c.skinned);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
            ASSERT_NEAR(mesh->mNormals[v].Length(), 1.0f, 1e-3f) << "vertex " << v;
        // the stored normals agree with the winding: front faces are the ones the normals leave
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            const Triangle t{mesh->mVertices[face.mIndices[0]], mesh->mVertices[face.mIndices[1]],
                             mesh->mVertices[face.mIndices[2]]};
            // The three corner normals are summed and must lie on the front side of the face.
            // Example: front (0,1,0) with every normal (0,1,0) gives a dot product of 3 > 0. A
            // face wound against its normals gives a negative value.
            const aiVector3D n = mesh->mNormals[face.mIndices[0]] + mesh->mNormals[face.mIndices[1]] +
                                 mesh->mNormals[face.mIndices[2]];
            ASSERT_GT(t.Cross() * n, 0.0f) << "face " << f;
        }
    }
    for (const aiNode* node : AllNodes(scene)) {
        if (node->mNumMeshes == 0) continue;
        // Requires identity up the whole parent chain, not only locally, so raw vertices are world
        // positions for SceneBounds and the tests below.
        EXPECT_TRUE(NearlyEqual(GlobalTransform(node), aiMatrix4x4(), 1e-6f))
            << node->mName.C_Str() << " holds meshes away from the identity";
    }

    const Bounds bounds = SceneBounds(scene);
    // aiVector3D's operator[] indexes x, y, z as 0, 1, 2.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(bounds.min[axis], c.minLow[axis]) << "axis " << axis;
        EXPECT_LE(bounds.min[axis], c.minHigh[axis]) << "axis " << axis;
        EXPECT_GE(bounds.max[axis], c.maxLow[axis]) << "axis " << axis;
        EXPECT_LE(bounds.max[axis], c.maxHigh[axis]) << "axis " << axis;
    }
}

// The prefix Resources appears in each instance's test name.
INSTANTIATE_TEST_SUITE_P(Resources, ModelFile, testing::ValuesIn(kModels));

// Solid models face outwards, the sky dome inwards.
TEST(ModelWinding, SolidsFaceOutAndTheSkyFacesIn)
{
    // A fresh importer each iteration frees the previous scene before the next is read.
    for (const char* file : {"Resources/fbx/lark.fbx", "Resources/fbx/Heart.fbx"}) {
        Assimp::Importer importer;
        const aiScene* scene = Import(importer, file);
        ASSERT_NE(scene, nullptr);
        // Checked per mesh, so each part of a solid must close outward on its own.
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) EXPECT_GT(SignedVolume(scene->mMeshes[m]), 0.0) << file;
    }
    Assimp::Importer importer;
    const aiScene* sky = Import(importer, "Resources/fbx/SkyDome001.fbx");
    ASSERT_NE(sky, nullptr);
    for (const Triangle& t : Triangles(sky)) {
        // The centroid stands for the whole triangle.
        const aiVector3D centre = (t.a + t.b + t.c) / 3.0f;
        const aiVector3D fromEye = centre - aiVector3D(0, 1, 0);  // a camera near the middle of the level
        // The front must face the viewer. Example: a triangle overhead at (0, 50, 0) facing down
        // has front (0,-1,0), and fromEye is (0,49,0); the dot product is -49 < 0, so it passes.
        ASSERT_LT(t.Cross() * fromEye, 0.0f) << "a sky triangle at " << centre.x << ", " << centre.y << ", " << centre.z
                                              << " is not seen from inside";
    }
}

// ---------------------------------------------------------------- the ground and the platform

struct GroundSpot {
    // height is the ground height expected under the spot at (x, z).
    float x, z, height;
};

// The start and the hearts on the ground (x, z and the heart's height), where the player stands.
const GroundSpot kGroundSpots[] = {
    {0, 0, 0},  {3, 8, 0},   {-11, 10, -4}, {13, 22, -3}, {0, 20, -6},
    {-7, 18, -4}, {20, 20, 0}, {25, 15, 1},   {7, 30, -8},  {15, 10, 0},
};

TEST(Terrain, GroundAtTheStartAndUnderEveryHeartWithARimAndNoSlivers)
{
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, "Resources/fbx/TerrainSample.fbx");
    ASSERT_NE(scene, nullptr);
    const std::vector<Triangle> triangles = Triangles(scene);
    // Counts only triangles; quads or polygons left in the file are not included.
    EXPECT_LT(triangles.size(), 10000u) << "every triangle is tested by two rays a frame";

    for (const GroundSpot& spot : kGroundSpots) {
        // the spot and the ground around it, as far as the player's pillar reaches
        for (float dx : {-0.3f, 0.0f, 0.3f})
            for (float dz : {-0.3f, 0.0f, 0.3f}) {
                // Samples a 3 x 3 grid 0.3 apart around each spot. Example: for {-11, 10, -4}, x
                // runs -11.3 to -10.7 and z 9.7 to 10.3, and all nine points must read -4 within
                // 1e-3.
                const std::optional<float> y = SurfaceHeight(triangles, spot.x + dx, spot.z + dz);
                ASSERT_TRUE(y) << "no ground at " << spot.x + dx << ", " << spot.z + dz;
                EXPECT_NEAR(*y, spot.height, 1e-3f) << "at " << spot.x + dx << ", " << spot.z + dz;
            }
    }
    // Under the platform (centre (10, 10), radius 2.5, lowest top 0.5) the ground stays low enough
    // for a player standing on the platform not to be snapped down to it.
    for (float dx = -2.5f; dx <= 2.5f; dx += 0.5f)
        for (float dz = -2.5f; dz <= 2.5f; dz += 0.5f) {
            // The steps of 0.5 are exact in float, so both loops visit -2.5 through 2.5 inclusive:
            // 11 x 11 = 121 samples. Each must find ground at or below 0.
            const std::optional<float> y = SurfaceHeight(triangles, 10 + dx, 10 + dz);
            ASSERT_TRUE(y);
            EXPECT_LE(*y, 0.0f);
        }

    for (const Triangle& t : triangles) {
        // The shortest edge must be at least 0.1.
        const float shortest = std::min({(t.b - t.a).Length(), (t.c - t.b).Length(), (t.a - t.c).Length()});
        ASSERT_GE(shortest, 0.1f) << "sliver at " << t.a.x << ", " << t.a.y << ", " << t.a.z;
        // Cross length is twice the area, so this requires an area of at least 1e-4.
        ASSERT_GE(t.Cross().Length(), 2e-4f) << "degenerate triangle at " << t.a.x << ", " << t.a.z;
    }

    // Walking out near any edge, a wall facing the walker, at least one unit high, stops the way.
    const Bounds bounds = SceneBounds(scene);
    // Only x and z of the start are used; y is replaced by the ground height found there.
    std::vector<std::pair<aiVector3D, aiVector3D>> walks;  // start (x, z) and direction
    // x takes -18.5 + 2.5k for k = 0..20, that is 21 values up to 31.5, each walking out toward -Z
    // and toward +Z. The z loop gives 19 values up to 36.5. That makes 80 walks, each tried at two
    // heights.
    for (float x = -18.5f; x < 34; x += 2.5f) {
        walks.push_back({{x, 0, -8.5f}, {0, 0, -1}});
        walks.push_back({{x, 0, 38.5f}, {0, 0, 1}});
    }
    for (float z = -8.5f; z < 39; z += 2.5f) {
        walks.push_back({{-18.5f, 0, z}, {-1, 0, 0}});
        walks.push_back({{33.5f, 0, z}, {1, 0, 0}});
    }
    for (const auto& [start, direction] : walks) {
        // Every start must itself lie on ground, or no height exists to walk from.
        const std::optional<float> ground = SurfaceHeight(triangles, start.x, start.z);
        ASSERT_TRUE(ground) << start.x << ", " << start.z;
        for (float above : {0.25f, 1.0f}) {
            const aiVector3D p(start.x, *ground + above, start.z);
            // Each walk is a 4-unit segment in the walking direction.
            const aiVector3D q = p + direction * 4.0f;
            bool blocked = false;
            for (const Triangle& t : triangles)
                if (const std::optional<aiVector3D> n = SegmentHit(t, p, q); n && *n * direction < 0.0f) blocked = true;
            EXPECT_TRUE(blocked) << "no rim beyond " << start.x << ", " << start.z << " at " << above << " above the ground";
        }
    }
    // The mesh must reach past x = -20 and z = 40, beyond the walks' starting lines.
    EXPECT_LT(bounds.min.x, -20.0f);
    EXPECT_GT(bounds.max.z, 40.0f);
}

// The ground is drawn in cells of several sizes: where a small cell meets a large one, the large
// one must have a corner there too, or the two leave a crack that shows the sky and lets a ray
// through. So every edge of a ground triangle is the edge of exactly one more triangle: the next
// ground triangle, or the rim's wall along the outline.
TEST(Terrain, GroundIsClosedEdgeToEdge)
{
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, "Resources/fbx/TerrainSample.fbx");
    ASSERT_NE(scene, nullptr);
    const std::vector<Triangle> triangles = Triangles(scene);
    using Corner = std::tuple<long, long, long>;
    // Rounds to thousandths so that corners shared by separate meshes or duplicated vertices get
    // the same key. Example: x = 1.23449 becomes 1234.
    auto corner = [](const aiVector3D& p) {
        return Corner(std::lround(p.x * 1000.0f), std::lround(p.y * 1000.0f), std::lround(p.z * 1000.0f));
    };
    auto edge = [&](const aiVector3D& a, const aiVector3D& b) {
        const Corner p = corner(a), q = corner(b);
        // Stores the smaller corner first, so a->b and b->a give one key; tuples compare
        // lexicographically.
        return p < q ? std::make_pair(p, q) : std::make_pair(q, p);
    };
    std::map<std::pair<Corner, Corner>, int> uses;
    for (const Triangle& t : triangles)
        for (const auto& e : {edge(t.a, t.b), edge(t.b, t.c), edge(t.c, t.a)}) ++uses[e];

    // Ground triangles face up and have all three corners inside this box; anything else is only
    // counted, not checked.
    auto inside = [](const aiVector3D& p) { return p.x >= -20 && p.x <= 35 && p.z >= -10 && p.z <= 40; };
    size_t ground = 0;
    for (const Triangle& t : triangles) {
        if (t.Cross().y <= 0.0f || !inside(t.a) || !inside(t.b) || !inside(t.c)) continue;
        ++ground;
        for (const auto& e : {edge(t.a, t.b), edge(t.b, t.c), edge(t.c, t.a)})
            ASSERT_EQ(uses[e], 2) << "an edge of the ground triangle at " << t.a.x << ", " << t.a.z;
    }
    // Without ground triangles the loop would pass vacuously.
    EXPECT_GT(ground, 0u);
}

TEST(Platform, DiscWithItsTopAtZeroRoundTheOrigin)
{
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, "Resources/fbx/Platform.fbx");
    ASSERT_NE(scene, nullptr);
    const std::vector<Triangle> triangles = Triangles(scene);
    for (float x : {-2.0f, 0.0f, 1.0f, 2.0f})
        for (float z : {-2.0f, 0.0f, 1.5f}) {
            // Skips samples outside radius 2.4. Example: (2, 1.5) gives 6.25 > 5.76 and is
            // skipped, while (2, 0) gives 4 and is kept.
            if (x * x + z * z > 2.4f * 2.4f) continue;
            const std::optional<float> y = SurfaceHeight(triangles, x, z);
            ASSERT_TRUE(y) << x << ", " << z;
            // FLOAT_EQ allows only a few units in the last place, so the top must be authored at
            // exactly 0.
            EXPECT_FLOAT_EQ(*y, 0.0f);
        }
    for (const Triangle& t : triangles)
        EXPECT_GE(std::min({(t.b - t.a).Length(), (t.c - t.b).Length(), (t.a - t.c).Length()}), 0.1f);
    // round: the footprint does not change as it turns
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) {
            const aiVector3D& p = scene->mMeshes[m]->mVertices[v];
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            // Every vertex lies either on the vertical axis or at radius 2.5 within 1e-3, so the
            // outline is one circle.
            EXPECT_TRUE(r < 1e-4f || std::fabs(r - 2.5f) < 1e-3f) << "radius " << r;
        }
}

// ---------------------------------------------------------------- the character and its clips

const char* const kLarkBones[] = {
    "Hips",       "Spine",      "Head",       "Crest",      "Tail",       "UpperArm_R", "LowerArm_R", "UpperArm_L",
    "LowerArm_L", "UpperLeg_R", "LowerLeg_R", "Foot_R",     "UpperLeg_L", "LowerLeg_L", "Foot_L",
};

TEST(Lark, SkinnedWithItsBonesAtRestAndFacingFront)
{
    Assimp::Importer importer;
    const aiScene* scene = Import(importer, "Resources/fbx/lark.fbx");
    ASSERT_NE(scene, nullptr);

    std::set<std::string> bones;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        ASSERT_TRUE(mesh->HasBones());
        // Holds one weight list per vertex of this mesh, filled from all bones.
        std::vector<std::vector<float>> influences(mesh->mNumVertices);
        for (unsigned b = 0; b < mesh->mNumBones; ++b) {
            const aiBone* bone = mesh->mBones[b];
            bones.insert(bone->mName.C_Str());
            for (unsigned w = 0; w < bone->mNumWeights; ++w)
                influences.at(bone->mWeights[w].mVertexId).push_back(bone->mWeights[w].mWeight);
            // bind pose = rest pose: the cluster's inverse bind matrix is the inverse of the
            // bone node's default global transform, which is what the game uses
            const aiNode* node = scene->mRootNode->FindNode(bone->mName);
            ASSERT_NE(node, nullptr) << bone->mName.C_Str();
            aiMatrix4x4 inverse = GlobalTransform(node);
            // Inverse() works in place.
            inverse.Inverse();
            EXPECT_TRUE(NearlyEqual(bone->mOffsetMatrix, inverse, 1e-3f)) << bone->mName.C_Str();
        }
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            const std::vector<float>& w = influences[v];
            ASSERT_GE(w.size(), 1u) << "vertex " << v << " is not skinned";
            // Each vertex takes between 1 and 8 weights.
            ASSERT_LE(w.size(), 8u) << "vertex " << v;
            float sum = 0;
            for (float x : w) sum += x;
            // Weights must sum to 1, so a vertex whose bones all hold their rest pose stays where
            // it is.
            ASSERT_NEAR(sum, 1.0f, 1e-4f) << "vertex " << v;
        }
    }
    // Set equality means no listed bone is missing and no extra bone skins the mesh.
    EXPECT_EQ(bones, std::set<std::string>(std::begin(kLarkBones), std::end(kLarkBones)));
    EXPECT_LE(bones.size(), 64u);

    // Origin at the feet, centred, the face (above the body) towards +Z.
    const Bounds bounds = SceneBounds(scene);
    // The lowest vertex is at y = 0, so the origin is at the feet.
    EXPECT_NEAR(bounds.min.y, 0.0f, 1e-4f);
    // min.x mirrors max.x, so the body is centred in x.
    EXPECT_NEAR(bounds.min.x, -bounds.max.x, 1e-3f);
    float frontOfHead = -1e30f, backOfHead = 1e30f;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m)
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) {
            const aiVector3D& p = scene->mMeshes[m]->mVertices[v];
            // Only vertices above y = 60 count as the head.
            if (p.y < 60) continue;
            frontOfHead = std::max(frontOfHead, p.z);
            backOfHead = std::min(backOfHead, p.z);
        }
    // The head must reach at least 5 units further toward +Z than toward -Z. Example: front 20,
    // back -10 gives 20 > 15, which passes.
    EXPECT_GT(frontOfHead, -backOfHead + 5.0f) << "the beak points along +Z";
}

struct ClipCase {
    const char* file;
    // Expected frame count at 60 frames per second.
    unsigned frames;  // at 60 frames per second
    bool loops;
};

std::ostream& operator<<(std::ostream& out, const ClipCase& c) { return out << c.file; }

const ClipCase kClips[] = {
    {"Resources/fbx/LarkAnime/lark_WAIT00.fbx", 120, true},
    {"Resources/fbx/LarkAnime/lark_WALK00_F.fbx", 40, true},
    {"Resources/fbx/LarkAnime/lark_UMATOBI00.fbx", 45, false},
};

class ClipFile : public testing::TestWithParam<ClipCase> {};

bool SameRotation(const aiQuaternion& a, const aiQuaternion& b, float tolerance)
{
    // q and -q are the same rotation, so |dot| is compared with 1. Example: (0,0,0,1) against
    // (0,0,0,-1) gives dot -1 and counts as the same. This assumes unit quaternions.
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    return std::fabs(std::fabs(dot) - 1.0f) < tolerance;
}

// One stack from 0 s at 60 frames per second; the model's bones found by name with the same
// parents and the same rest transforms above them; loops close; in place.
TEST_P(ClipFile, OneStackFromZeroOverTheModelsSkeletonInPlace)
{
    const ClipCase& c = GetParam();
    Assimp::Importer modelImporter, clipImporter;
    const aiScene* model = Import(modelImporter, "Resources/fbx/lark.fbx");
    const aiScene* clip = Import(clipImporter, c.file);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(clip, nullptr);

    ASSERT_EQ(clip->mNumAnimations, 1u);
    const aiAnimation* animation = clip->mAnimations[0];
    // ASSERT, so the division below never divides by zero.
    ASSERT_GT(animation->mTicksPerSecond, 0.0);
    const double seconds = animation->mDuration / animation->mTicksPerSecond;
    // Example: 45 ticks at 60 ticks per second is 0.75 s, which is 45 frames.
    EXPECT_EQ(static_cast<unsigned>(std::floor(seconds / (1.0 / 60.0))), c.frames);
    // With 60 ticks per second, a key's time in ticks equals its frame number, which PoseAt relies
    // on.
    EXPECT_DOUBLE_EQ(animation->mTicksPerSecond, 60.0);

    std::map<std::string, const aiNodeAnim*> channels;
    for (unsigned i = 0; i < animation->mNumChannels; ++i) {
        const aiNodeAnim* channel = animation->mChannels[i];
        channels[channel->mNodeName.C_Str()] = channel;
        // At least one key of each kind makes the [0] and count - 1 reads below valid.
        ASSERT_GT(channel->mNumRotationKeys, 0u);
        ASSERT_GT(channel->mNumPositionKeys, 0u);
        EXPECT_NEAR(channel->mRotationKeys[0].mTime, 0.0, 1e-6) << "starts at 0 s";
        EXPECT_NEAR(channel->mPositionKeys[0].mTime, 0.0, 1e-6);
    }

    std::set<std::string> names;
    // Names must be unique because clips are matched to the model, and parents to children in
    // PoseAt, by name alone.
    for (const aiNode* node : AllNodes(clip))
        EXPECT_TRUE(names.insert(node->mName.C_Str()).second) << "two nodes named " << node->mName.C_Str();

    // the nodes above the skeleton stand where the model's do
    for (const std::string& name : AncestorNames(model->mRootNode->FindNode("Hips"))) {
        const aiNode* clipNode = clip->mRootNode->FindNode(name.c_str());
        ASSERT_NE(clipNode, nullptr) << name;
        // Compares local transforms of the nodes above the skeleton, so both files put Hips in the
        // same frame.
        EXPECT_TRUE(NearlyEqual(clipNode->mTransformation, model->mRootNode->FindNode(name.c_str())->mTransformation, 1e-4f))
            << name;
    }
    for (const char* bone : kLarkBones) {
        SCOPED_TRACE(bone);
        const aiNode* modelNode = model->mRootNode->FindNode(bone);
        const aiNode* clipNode = clip->mRootNode->FindNode(bone);
        ASSERT_NE(modelNode, nullptr);
        ASSERT_NE(clipNode, nullptr);
        // Same chain of parent names from the bone up to the root's child.
        EXPECT_EQ(AncestorNames(clipNode), AncestorNames(modelNode));
        // ASSERT, because channels.at below would throw.
        ASSERT_TRUE(channels.count(bone)) << "no keys";
        const aiNodeAnim* channel = channels.at(bone);
        aiVector3D restScale, restPosition;
        aiQuaternion restRotation;
        // Splits the model's rest local transform into scale, rotation and position, for
        // comparison with the keys.
        modelNode->mTransformation.Decompose(restScale, restRotation, restPosition);
        const aiVectorKey& firstPosition = channel->mPositionKeys[0];
        const aiVectorKey& lastPosition = channel->mPositionKeys[channel->mNumPositionKeys - 1];
        const aiQuatKey& firstRotation = channel->mRotationKeys[0];
        const aiQuatKey& lastRotation = channel->mRotationKeys[channel->mNumRotationKeys - 1];
        if (c.loops) {
            // The last rotation key must land on the clip's end, so the closing pose is actually
            // keyed.
            EXPECT_NEAR(lastRotation.mTime, animation->mDuration, 1e-6);
            EXPECT_TRUE(SameRotation(firstRotation.mValue, lastRotation.mValue, 1e-4f)) << "the loop jumps";
            EXPECT_NEAR((firstPosition.mValue - lastPosition.mValue).Length(), 0.0f, 1e-3f) << "the loop jumps";
        }
        // Chosen by file name; only the idle clip must start at rest.
        if (std::string(c.file).find("WAIT00") != std::string::npos) {
            // frame 0 of the idle is the pose shown through the countdown: the rest pose
            EXPECT_TRUE(SameRotation(firstRotation.mValue, restRotation, 1e-4f));
            EXPECT_NEAR((firstPosition.mValue - restPosition).Length(), 0.0f, 1e-3f);
        }
        // in place: no horizontal root motion anywhere, no vertical root motion in the jump
        if (std::string(bone) == "Hips")
            for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) {
                const aiVector3D& p = channel->mPositionKeys[k].mValue;
                EXPECT_NEAR(p.x, restPosition.x, 1e-3f);
                EXPECT_NEAR(p.z, restPosition.z, 1e-3f);
                // Looping clips may bob vertically; the jump may not, since its height comes from
                // elsewhere.
                if (!c.loops) {
                    EXPECT_NEAR(p.y, restPosition.y, 1e-3f);
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ClipFile, testing::ValuesIn(kClips));

// The clip's node transforms at a whole frame (every frame carries a key).
std::map<std::string, aiMatrix4x4> PoseAt(const aiScene* clip, double frame)
{
    const aiAnimation* animation = clip->mAnimations[0];
    std::map<std::string, const aiNodeAnim*> channels;
    for (unsigned i = 0; i < animation->mNumChannels; ++i) channels[animation->mChannels[i]->mNodeName.C_Str()] = animation->mChannels[i];
    // Picks the key closest in time to the frame. On a tie the earlier key wins, because only a
    // strictly smaller distance replaces it.
    auto keyAt = [frame](const auto* keys, unsigned count) {
        unsigned best = 0;
        for (unsigned k = 0; k < count; ++k)
            if (std::fabs(keys[k].mTime - frame) < std::fabs(keys[best].mTime - frame)) best = k;
        return keys[best].mValue;
    };
    std::map<std::string, aiMatrix4x4> globals;
    for (const aiNode* node : AllNodes(clip)) {
        aiMatrix4x4 local = node->mTransformation;
        if (const auto it = channels.find(node->mName.C_Str()); it != channels.end()) {
            const aiNodeAnim* c = it->second;
            // Rebuilds the local matrix from scale, rotation and position keys, replacing the
            // node's stored transform.
            local = aiMatrix4x4(keyAt(c->mScalingKeys, c->mNumScalingKeys), keyAt(c->mRotationKeys, c->mNumRotationKeys),
                                keyAt(c->mPositionKeys, c->mNumPositionKeys));
        }
        // The parent's entry already exists because AllNodes lists parents first. The root, having
        // no parent, keeps its local matrix.
        const auto parent = node->mParent ? globals.find(node->mParent->mName.C_Str()) : globals.end();
        // Keyed by name, so a duplicated name would overwrite; the clip test rules that out.
        globals[node->mName.C_Str()] = parent == globals.end() ? local : parent->second * local;
    }
    return globals;
}

// Skinned through every frame of every clip, the character stays whole (no stretched or flung
// vertices) and on its feet: the lowest point stays at the ground, except in the jump, where the
// game lifts the whole model.
TEST(LarkPoses, EveryClipFrameKeepsTheCharacterWholeAndGrounded)
{
    Assimp::Importer modelImporter;
    const aiScene* model = Import(modelImporter, "Resources/fbx/lark.fbx");
    ASSERT_NE(model, nullptr);
    // Only the first mesh is skinned and measured here.
    const aiMesh* mesh = model->mMeshes[0];
    ASSERT_TRUE(mesh->HasBones());
    // The rest pose's bounds set the height limit below.
    const Bounds rest = SceneBounds(model);

    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.file);
        Assimp::Importer clipImporter;
        const aiScene* clip = Import(clipImporter, c.file);
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->mNumAnimations, 1u);
        // The highest value the lowest point reaches over the clip, used for the jump check.
        float highestFeet = -1e30f;
        for (unsigned frame = 0; frame < c.frames; ++frame) {
            const std::map<std::string, aiMatrix4x4> pose = PoseAt(clip, frame);
            // Vertices start at the origin and accumulate each bone's weighted share. With weights
            // summing to 1 and every bone at rest, palette * vertex gives the vertex back.
            std::vector<aiVector3D> skinned(mesh->mNumVertices, aiVector3D(0, 0, 0));
            for (unsigned b = 0; b < mesh->mNumBones; ++b) {
                const aiBone* bone = mesh->mBones[b];
                ASSERT_TRUE(pose.count(bone->mName.C_Str())) << bone->mName.C_Str();
                // Bone world matrix in this frame times the inverse bind matrix: the matrix that
                // carries a rest-pose vertex to its posed place.
                const aiMatrix4x4 palette = pose.at(bone->mName.C_Str()) * bone->mOffsetMatrix;
                for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                    const aiVertexWeight& weight = bone->mWeights[w];
                    skinned[weight.mVertexId] += (palette * mesh->mVertices[weight.mVertexId]) * weight.mWeight;
                }
            }
            Bounds bounds;
            float stretch = 0.0f;
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) bounds.Add(skinned[v]);
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                for (unsigned k = 0; k < 3; ++k) {
                    const unsigned i = face.mIndices[k], j = face.mIndices[(k + 1) % 3];
                    const float before = (mesh->mVertices[i] - mesh->mVertices[j]).Length();
                    const float after = (skinned[i] - skinned[j]).Length();
                    // The rest length is floored at 0.5 so short edges do not inflate the ratio.
                    // Example: 0.2 -> 0.8 gives 1.6 and passes; 2 -> 4.2 gives 2.1 and fails.
                    stretch = std::max(stretch, after / std::max(before, 0.5f));
                }
            }
            EXPECT_LT(stretch, 2.0f) << "frame " << frame << ": an edge is stretched to twice its length";
            // Allows 2 units of sinking below the ground.
            EXPECT_GT(bounds.min.y, -2.0f) << "frame " << frame << ": a foot sinks into the ground";
            if (c.loops) {
                EXPECT_LT(bounds.min.y, 2.0f) << "frame " << frame << ": the feet leave the ground";
            }
            highestFeet = std::max(highestFeet, bounds.min.y);
            // The top may rise at most 30% above the rest pose's highest point.
            EXPECT_LT(bounds.max.y, rest.max.y * 1.3f) << "frame " << frame;
            EXPECT_LT(std::max(-bounds.min.x, bounds.max.x), 70.0f) << "frame " << frame;
            EXPECT_LT(std::max(-bounds.min.z, bounds.max.z), 70.0f) << "frame " << frame;
        }
        if (!c.loops) {
            // The jump must lift the feet above 8 at some frame.
            EXPECT_GT(highestFeet, 8.0f) << "the legs never tuck up in the air";
        }
    }
}

// ---------------------------------------------------------------- textures

// A PNG as the texture store loads it: the texture it creates and the pixels to upload.
struct Picture {
    D3D12_RESOURCE_DESC desc{};
    D3D12_SUBRESOURCE_DATA subresource{};
    std::unique_ptr<uint8_t[]> pixels;
    uint32_t Bgra(uint32_t x, uint32_t y) const  // B8G8R8A8: blue in the low byte
    {
        uint32_t value;
        // Reads 4 bytes at row * RowPitch + x * 4; memcpy avoids an unaligned 32-bit load.
        std::memcpy(&value, static_cast<const uint8_t*>(subresource.pData) + y * subresource.RowPitch + x * 4, 4);
        return value;
    }
    // Alpha is the top byte of the B8G8R8A8 value.
    uint8_t Alpha(uint32_t x, uint32_t y) const { return static_cast<uint8_t>(Bgra(x, y) >> 24); }
    uint32_t Width() const { return static_cast<uint32_t>(desc.Width); }
    uint32_t Height() const { return desc.Height; }
};

std::unique_ptr<Picture> LoadPicture(const std::wstring& path)
{
    // The fake device lives only for this call. Only the description is kept from the texture it
    // creates, and the texture is released before returning.
    testing_support::FakeDevice device;
    ID3D12Resource* texture = nullptr;
    auto picture = std::make_unique<Picture>();
    // The decoded pixels are stored in picture->pixels, with subresource.pData pointing into them,
    // so the Picture must outlive any read through Bgra.
    const HRESULT hr = DirectX::LoadWICTextureFromFile(&device, path.c_str(), &texture, picture->pixels,
                                                       picture->subresource, 0);
    // Either failure returns null; the callers ASSERT on that.
    if (FAILED(hr) || !texture) return nullptr;
    picture->desc = texture->GetDesc();
    texture->Release();
    return picture;
}

struct TextureCase {
    const wchar_t* path;
    uint32_t width, height;
};

std::ostream& operator<<(std::ostream& out, const TextureCase& c)
{
    return out << std::filesystem::path(c.path).string();
}

const TextureCase kTextures[] = {
    {L"Resources/textures/HUD/UITexture.png", 512, 512},
    {L"Resources/textures/Title/TitleSample.png", 960, 540},
    {L"Resources/textures/ToonShader/Tone.png", 256, 4},
    {L"Resources/textures/Lark/lark.png", 256, 256},
    {L"Resources/textures/TerrainSample/grass.png", 128, 128},
    {L"Resources/textures/TerrainSample/sand.png", 128, 128},
    {L"Resources/textures/TerrainSample/rock.png", 128, 128},
    {L"Resources/textures/Platform/platform.png", 256, 256},
    {L"Resources/textures/Platform/platform_side.png", 64, 64},
    {L"Resources/textures/SkyDome/sky.png", 512, 256},
    {L"Resources/textures/GoldenHeart/heart.png", 128, 128},
};

class TextureFile : public testing::TestWithParam<TextureCase> {};

// 8-bit RGBA without colour-space chunks, so every texture is plain UNORM, one mip.
TEST_P(TextureFile, DecodesToItsSizeAsPlainRgba)
{
    const std::unique_ptr<Picture> picture = LoadPicture(GetParam().path);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->Width(), GetParam().width);
    EXPECT_EQ(picture->Height(), GetParam().height);
    // Checks that exactly one mip level is created.
    EXPECT_EQ(picture->desc.MipLevels, 1);
    EXPECT_EQ(picture->desc.Format, DXGI_FORMAT_B8G8R8A8_UNORM);  // 8-bit RGBA, no sRGB marking
}

INSTANTIATE_TEST_SUITE_P(Resources, TextureFile, testing::ValuesIn(kTextures));

// The font: 80 glyphs in 32 x 56 cells, 16 to a row. Each glyph has opaque texels and keeps off
// its cell's border (point sampling would show a neighbour's edge); alpha is 0 or 255 since the
// sprite pipeline does not blend; nothing lies beyond the 80th cell.
TEST(HudTexture, EightyGlyphCellsOnATransparentSheet)
{
    const std::unique_ptr<Picture> picture = LoadPicture(L"Resources/textures/HUD/UITexture.png");
    ASSERT_NE(picture, nullptr);
    // 512 / 32 = 16 columns.
    const uint32_t columns = picture->Width() / 32;
    ASSERT_EQ(columns, 16u);
    // 512 / 56 is 9 full rows, with 8 rows of texels left over. The +1 gives those their own row
    // 9, so every texel has a slot: 160 in all.
    std::vector<int> opaquePerCell(columns * (picture->Height() / 56 + 1), 0);
    for (uint32_t y = 0; y < picture->Height(); ++y)
        for (uint32_t x = 0; x < picture->Width(); ++x) {
            const uint8_t alpha = picture->Alpha(x, y);
            ASSERT_TRUE(alpha == 0 || alpha == 255) << x << ", " << y;
            if (alpha == 0) continue;
            // Example: texel (70, 60) is in row 1, column 2, so cell 18, at cx 6, cy 4 inside the
            // cell.
            const uint32_t cell = (y / 56) * columns + x / 32;
            ASSERT_LT(cell, 80u) << "texel " << x << ", " << y << " beyond the font";
            const uint32_t cx = x % 32, cy = y % 56;
            // Column 0 or 31 and row 0 or 55 of a cell must stay transparent.
            ASSERT_TRUE(cx > 0 && cx < 31 && cy > 0 && cy < 55) << "glyph " << cell << " touches its border";
            ++opaquePerCell[cell];
        }
    // Only the first 80 cells are required to hold more than 40 opaque texels.
    for (uint32_t cell = 0; cell < 80; ++cell) EXPECT_GT(opaquePerCell[cell], 40) << "glyph " << cell << " is empty";
}

// The menu picture: the top-left texels stretched over the screen share one opaque colour; the
// three banner bands hold art; the rows two bands share, and those under the result's text line,
// stay clear.
TEST(TitleTexture, BackgroundTexelsAndBannerBands)
{
    const std::unique_ptr<Picture> picture = LoadPicture(L"Resources/textures/Title/TitleSample.png");
    ASSERT_NE(picture, nullptr);
    const uint32_t background = picture->Bgra(0, 0);
    // The top byte is alpha, so 255 means opaque.
    EXPECT_EQ(background >> 24, 255u);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(picture->Bgra(x, y), background) << x << ", " << y;

    // Counts rows in the inclusive range [first, last] with at least one texel of any alpha; the
    // inner loop stops at the first such texel.
    auto opaqueRows = [&](uint32_t first, uint32_t last) {
        int rows = 0;
        for (uint32_t y = first; y <= last; ++y)
            for (uint32_t x = 0; x < picture->Width(); ++x)
                if (picture->Alpha(x, y) > 0) {
                    ++rows;
                    break;
                }
        return rows;
    };
    // Rows 74 to 199 are 126 rows, more than 60 of which must hold art.
    EXPECT_GT(opaqueRows(74, 199), 60) << "title";
    EXPECT_GT(opaqueRows(217, 342), 60) << "game over";
    EXPECT_GT(opaqueRows(375, 509), 60) << "result";
    EXPECT_EQ(opaqueRows(200, 216), 0);
    EXPECT_EQ(opaqueRows(510, 517), 0);
}

// The toon ramp: constant down each column, from shadow on the left to full light on the right.
TEST(ToneTexture, RampBrightensLeftToRight)
{
    const std::unique_ptr<Picture> picture = LoadPicture(L"Resources/textures/ToonShader/Tone.png");
    ASSERT_NE(picture, nullptr);
    int previous = -1;
    for (uint32_t x = 0; x < picture->Width(); ++x) {
        // Every row must repeat row 0, so the ramp varies only across x.
        for (uint32_t y = 1; y < picture->Height(); ++y) EXPECT_EQ(picture->Bgra(x, y), picture->Bgra(x, 0));
        const uint32_t texel = picture->Bgra(x, 0);
        // Sums blue, green and red, from 0 to 765. Starting previous at -1 lets column 0 pass
        // whatever its value.
        const int brightness = (texel & 0xFF) + ((texel >> 8) & 0xFF) + ((texel >> 16) & 0xFF);
        EXPECT_GE(brightness, previous) << "column " << x;
        EXPECT_EQ(texel >> 24, 255u);
        previous = brightness;
    }
    // The rightmost texel must be opaque white.
    EXPECT_EQ(picture->Bgra(picture->Width() - 1, 0), 0xFFFFFFFFu);
    // The low byte is blue, so the leftmost column must be visibly darker than full.
    EXPECT_LT(picture->Bgra(0, 0) & 0xFF, 200u);
}

// ---------------------------------------------------------------- sounds

struct SoundCase {
    const wchar_t* path;
    uint16_t channels;
    double minSeconds, maxSeconds;
    bool loops;
};

std::ostream& operator<<(std::ostream& out, const SoundCase& c)
{
    return out << std::filesystem::path(c.path).string();
}

const SoundCase kSounds[] = {
    {L"Resources/sounds/InGameBGM.wav", 2, 20.0, 40.0, true},
    {L"Resources/sounds/GameClearJingle.wav", 2, 2.0, 5.0, false},
    {L"Resources/sounds/GameOverJingle.wav", 2, 2.0, 5.0, false},
    {L"Resources/sounds/getHeartBell0.wav", 1, 0.3, 0.8, false},
    {L"Resources/sounds/getHeartBell1.wav", 1, 0.3, 0.8, false},
    {L"Resources/sounds/getHeartBell2.wav", 1, 0.3, 0.8, false},
    {L"Resources/sounds/getHeartBell3.wav", 1, 0.3, 0.8, false},
    {L"Resources/sounds/getHeartBell4.wav", 1, 0.3, 0.8, false},
    {L"Resources/sounds/getHeartBell5.wav", 1, 0.3, 0.8, false},
};

class SoundFile : public testing::TestWithParam<SoundCase> {};

// 16-bit PCM with even-sized chunks (the engine's chunk walk does not skip pad bytes); the music
// loops over all of itself, the jingles and bells play once; not silent, not clipped flat.
TEST_P(SoundFile, ParsesAsPcmWithItsLoopRegion)
{
    const SoundCase& c = GetParam();
    std::unique_ptr<uint8_t[]> bytes;
    WaveInfo info{};
    // The loader fills bytes, and info.format and info.audioData point into it, so bytes must stay
    // alive while info is read.
    ASSERT_EQ(LoadWAVAudioFromFile(c.path, bytes, info), S_OK);
    ASSERT_NE(info.format, nullptr);
    EXPECT_EQ(info.format->wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(info.format->nChannels, c.channels);
    EXPECT_EQ(info.format->wBitsPerSample, 16);
    // 16-bit samples are 2 bytes, so a frame takes 2 bytes per channel.
    EXPECT_EQ(info.format->nBlockAlign, c.channels * 2);
    EXPECT_EQ(info.format->nAvgBytesPerSec, info.format->nSamplesPerSec * info.format->nBlockAlign);
    EXPECT_TRUE(info.format->nSamplesPerSec == 44100 || info.format->nSamplesPerSec == 48000);
    // ASSERT, so the frame count below is exact. Example: stereo at 48000 Hz for 30 s is 5,760,000
    // bytes, or 1,440,000 frames.
    ASSERT_EQ(info.audioBytes % info.format->nBlockAlign, 0u);
    const uint32_t frames = info.audioBytes / info.format->nBlockAlign;
    const double seconds = static_cast<double>(frames) / info.format->nSamplesPerSec;
    EXPECT_GE(seconds, c.minSeconds);
    EXPECT_LE(seconds, c.maxSeconds);
    if (c.loops) {
        EXPECT_EQ(info.loopStart, 0u);
        // Looping sounds must loop over every frame, from frame 0 to the end.
        EXPECT_EQ(info.loopLength, frames);
    } else {
        EXPECT_EQ(info.loopLength, 0u);
    }

    // every chunk has an even size, and the RIFF size is the file's
    std::ifstream file(std::filesystem::path(c.path), std::ios::binary);
    const std::vector<char> raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GE(raw.size(), 12u);
    uint32_t riffSize;
    std::memcpy(&riffSize, raw.data() + 4, 4);
    // The RIFF size at offset 4 excludes its own 8-byte header, so adding 8 must give the file's
    // length.
    EXPECT_EQ(riffSize + 8, raw.size());
    // The walk starts after the 12-byte RIFF header with its form type. Each chunk has an 8-byte
    // header and is stepped over by exactly 8 + size with no pad byte, as in the engine's walk, so
    // an odd size would misplace every following header.
    for (size_t offset = 12; offset + 8 <= raw.size();) {
        uint32_t size;
        std::memcpy(&size, raw.data() + offset + 4, 4);
        // The chunk's 4-character id is printed in the failure message.
        EXPECT_EQ(size % 2, 0u) << std::string(raw.data() + offset, 4);
        offset += 8 + size;
    }

    int16_t peak = 0;
    // Samples are read as interleaved int16 across all channels.
    for (uint32_t i = 0; i < info.audioBytes / 2; ++i) {
        int16_t sample;
        std::memcpy(&sample, info.audioData + 2 * i, 2);
        peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(sample)));
    }
    // The peak must be above 8000 to count as not silent, and below 32767 to count as not clipped
    // flat.
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);
}

INSTANTIATE_TEST_SUITE_P(Resources, SoundFile, testing::ValuesIn(kSounds));

}  // namespace
