// Mesh extraction: the bytes of the uploaded vertices in both strides, influences, bounds, the
// derived attributes, and buffers that come and go with their mesh.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "models/FBXModelManager.h"
#include "models/MeshVertex.h"
#include "support/case_name.h"
#include "support/fake_application.h"
#include "support/fbx_fixtures.h"
#include "support/temporary_directory.h"

using namespace testing_support;

namespace {

// Copies the fields in the vertex's member order (position, normal, tangent, colour, texcoord).
// argb's r, g, b and a go into the colour as given, so callers fill them in the stored order. The
// expectations below put alpha first, so an input colour (1, 0.5, 0, 1) is passed as {1, 1, 0.5,
// 0}.
StaticMeshVertex Vertex(aiVector3D p, aiVector3D n, aiVector3D t, aiColor4D argb, float u, float v)
{
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {t.x, t.y, t.z}, {argb.r, argb.g, argb.b, argb.a}, {u, v}};
}

// Each test gets its own fake application and temporary directory, but the model store is a single
// instance reached through GetInstance and shared by every test.
class MeshExtraction : public testing::Test {
protected:
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so the store's models and animations are
        // dropped while the fake application they went to still exists; without it a model named
        // Model would still be found by the next test.
        store->models.clear();
        store->animations.clear();
    }

    // Writes the scene to mesh.fbx, replacing any earlier file of that name, loads it under the
    // given name and returns the stored record, or null when loading failed; the checks are
    // EXPECTs, so the null still reaches the caller's ASSERT_NE.
    FBXModelData* Load(const FbxFixtureScene& scene, const std::wstring& name = L"Model")
    {
        const std::filesystem::path path = directory.Path() / "mesh.fbx";
        EXPECT_TRUE(WriteFbxFixture(scene, path.string()));
        EXPECT_EQ(store->LoadModel(path.wstring(), name), S_OK);
        return store->GetModel(name);
    }

    // The bytes that went into the named vertex buffer, and its stride.
    std::vector<uint8_t> Uploaded(const std::wstring& key, int32_t& stride)
    {
        // Returns empty and leaves stride untouched when the key has no buffer or the buffer has
        // no resource, so callers that start stride at 0 see stride 0 and a size mismatch.
        const auto found = app.Meshes().vertexBuffers.find(key);
        if (found == app.Meshes().vertexBuffers.end() || !found->second->resource) return {};
        stride = found->second->stride;
        return static_cast<FakeResource*>(found->second->resource.Get())->Bytes();
    }

    FakeApplicationScope app;
    TemporaryDirectory directory;
    FBXModelManager* store = FBXModelManager::GetInstance();
};

// One unskinned mesh on its own is uploaded in the static layout with no bones, unlike the several
// unskinned meshes further down, which take the skinned layout.
TEST_F(MeshExtraction, ALoneMeshUploadsItsVerticesIn60Bytes)
{
    FbxFixtureScene scene;
    FbxFixtureMesh mesh;
    mesh.node = "Plate";
    mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.normals = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.uvs = {{0.25f, 0.25f, 0}, {0, 1, 0}, {1, 0, 0}};
    mesh.colors = {{1, 0.5f, 0, 1}, {0, 0, 1, 0.5f}, {0.25f, 0.75f, 1, 0}};
    scene.meshes = {mesh};
    const FBXModelData* model = Load(scene);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->meshes.size(), 1u);
    const FBXMeshData& data = *model->meshes[0];

    // Colours alpha first; tangents (-nz, 0, nx) unless the normal points up, so a normal along x
    // gives a tangent whose x is -0; v turned down.
    const StaticMeshVertex expected[3] = {
        Vertex({0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0.5f, 0}, 0.25f, 0.75f),
        Vertex({0, 1, 0}, {1, 0, 0}, {-0.0f, 0, 1}, {0.5f, 0, 0, 1}, 0, 0),
        Vertex({1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0.25f, 0.75f, 1}, 1, 1),
    };
    int32_t stride = 0;
    // Buffers are keyed by the model name and the mesh's two-digit index, so the first mesh of
    // Model is Model_00 and the second is Model_01.
    const std::vector<uint8_t> bytes = Uploaded(L"Model_00", stride);
    // 60 is the size of one StaticMeshVertex: position, normal and tangent have 3 floats each,
    // colour 4 and texcoord 2, which makes 15 floats of 4 bytes.
    EXPECT_EQ(stride, 60);
    // memcmp compares bits, so the tangent x must be negative zero exactly; each v is stored as 1
    // - v, so (0.25, 0.25) becomes (0.25, 0.75), 0 becomes 1 and 1 becomes 0.
    ASSERT_EQ(bytes.size(), sizeof(expected));
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);
    ASSERT_EQ(data.vertices.size(), 3u);
    EXPECT_EQ(std::memcmp(data.vertices.data(), expected, sizeof(expected)), 0);

    EXPECT_EQ(data.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(data.vertexCount, 3);
    EXPECT_EQ(data.skinCount, 0);
    EXPECT_STREQ(data.nodeName, "Plate");
    EXPECT_EQ(data.meshKey, L"Model_00");
    EXPECT_EQ(model->boneCount, 0);
    // The index buffer shares the mesh's key and holds 32-bit indices, 12 bytes for the one
    // triangle.
    const auto index = app.Meshes().indexBuffers.find(L"Model_00");
    ASSERT_NE(index, app.Meshes().indexBuffers.end());
    const std::vector<uint8_t>& indexBytes = static_cast<FakeResource*>(index->second->resource.Get())->Bytes();
    const uint32_t indices[3] = {0, 1, 2};
    ASSERT_EQ(indexBytes.size(), sizeof(indices));
    EXPECT_EQ(std::memcmp(indexBytes.data(), indices, sizeof(indices)), 0);
}

// Without uvs or colours every vertex gets texcoord (0, 0), not the flipped (0, 1), and a colour
// of all ones.
TEST_F(MeshExtraction, MissingAttributesTakeTheirDefaults)
{
    FbxFixtureScene scene;
    FbxFixtureMesh mesh;
    mesh.node = "Bare";
    mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0.5f}, {0, 1, 0.5f}, {1, 0, 0.5f}};
    // A normal straight down has no tangent; one that points up takes (1, 0, 0).
    mesh.normals = {{0, -1, 0}, {0, -1, 0}, {0, -1, 0}, {0, 0.995f, 0.0998749f}, {0, 1, 0}, {0, 1, 0}};
    scene.meshes = {mesh};
    const FBXModelData* model = Load(scene);
    ASSERT_NE(model, nullptr);
    const std::vector<StaticMeshVertex>& v = model->meshes[0]->vertices;
    ASSERT_EQ(v.size(), 6u);
    for (const StaticMeshVertex& vertex : v) {
        EXPECT_EQ(vertex.texcoord[0], 0.0f);
        EXPECT_EQ(vertex.texcoord[1], 0.0f);
        for (float c : vertex.color) EXPECT_EQ(c, 1.0f);
    }
    for (int i = 0; i < 3; ++i)
        for (float t : v[i].tangent) EXPECT_EQ(t, 0.0f);
    // v[3]'s normal has y 0.995, not 1, yet counts as pointing up: the other formula, (-nz, 0,
    // nx), would give x -0.0998749, but the vertex gets x 1 and z 0.
    EXPECT_EQ(v[3].tangent[0], 1.0f);
    EXPECT_EQ(v[3].tangent[2], 0.0f);

    // Without normals, normals and tangents stay zero.
    FbxFixtureScene plain;
    // TriangleMesh's normals are cleared so the mesh has no normal layer; loading it as Flat
    // overwrites mesh.fbx, while the first model stays in the store under Model.
    FbxFixtureMesh flat = TriangleMesh("Flat");
    flat.normals.clear();
    plain.meshes = {flat};
    const FBXModelData* second = Load(plain, L"Flat");
    ASSERT_NE(second, nullptr);
    for (const StaticMeshVertex& vertex : second->meshes[0]->vertices) {
        for (float n : vertex.normal) EXPECT_EQ(n, 0.0f);
        for (float t : vertex.tangent) EXPECT_EQ(t, 0.0f);
    }
}

// Each mesh's bounds are the per-axis min and max of its own positions, and the model's are their
// per-axis union: x min -2 and y min -6 come from High, while z min -4 and x max 5 come from Low.
TEST_F(MeshExtraction, BoundsCoverEveryPositionOfEveryMesh)
{
    FbxFixtureScene scene;
    FbxFixtureMesh low;
    low.node = "Low";
    // The largest x sits at the first polygon vertex only; every y is negative.
    low.positions = {{5, -1, 0}, {0, -3, 2}, {1, -2, -4}};
    FbxFixtureMesh high;
    high.node = "High";
    high.positions = {{-2, -0.5f, 1}, {0, -6, 3}, {1, -1, 0}};
    scene.meshes = {low, high};
    const FBXModelData* model = Load(scene);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->meshes.size(), 2u);
    const FBXMeshData& first = *model->meshes[0];
    EXPECT_EQ(first.boundsMin.x, 0.0f);
    EXPECT_EQ(first.boundsMin.y, -3.0f);
    EXPECT_EQ(first.boundsMin.z, -4.0f);
    EXPECT_EQ(first.boundsMax.x, 5.0f);
    // Every y is negative, so a maximum that started at 0 instead of the lowest float would report
    // 0 here rather than -1.
    EXPECT_EQ(first.boundsMax.y, -1.0f);
    EXPECT_EQ(first.boundsMax.z, 2.0f);
    EXPECT_EQ(model->boundsMin.x, -2.0f);
    EXPECT_EQ(model->boundsMin.y, -6.0f);
    EXPECT_EQ(model->boundsMin.z, -4.0f);
    EXPECT_EQ(model->boundsMax.x, 5.0f);
    EXPECT_EQ(model->boundsMax.y, -0.5f);
    EXPECT_EQ(model->boundsMax.z, 3.0f);
}

// With two meshes and no skin, each mesh becomes a bone named after its node, numbered in mesh
// order. Its vertices go up in the 124-byte skinned layout: the 60-byte static vertex, then 8 bone
// indices and 8 weights of 4 bytes each.
TEST_F(MeshExtraction, SeveralUnskinnedMeshesAreBoundToTheirNodesAsBones)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("Left"), TriangleMesh("Right", 3)};
    const FBXModelData* model = Load(scene);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->boneCount, 2);
    EXPECT_STREQ(model->boneNames[0], "Left");
    EXPECT_STREQ(model->boneNames[1], "Right");
    ASSERT_EQ(model->inverseBindMatrices.size(), 2u);
    for (int m = 0; m < 2; ++m) {
        int32_t stride = 0;
        const std::vector<uint8_t> bytes = Uploaded(m == 0 ? L"Model_00" : L"Model_01", stride);
        EXPECT_EQ(stride, 124);
        ASSERT_EQ(bytes.size(), 3 * sizeof(SkinnedMeshVertex));
        for (int i = 0; i < 3; ++i) {
            SkinnedMeshVertex v;
            // Copies each vertex into an aligned local instead of reading through a cast pointer
            // into the byte vector.
            std::memcpy(&v, bytes.data() + i * sizeof(SkinnedMeshVertex), sizeof(v));
            EXPECT_EQ(std::memcmp(&v.vertex, &model->meshes[m]->vertices[i], sizeof(StaticMeshVertex)), 0);
            // Mesh m is bound to bone m alone with weight 1; the seven unused slots hold bone 0
            // with weight 0.
            const uint32_t bones[8] = {static_cast<uint32_t>(m), 0, 0, 0, 0, 0, 0, 0};
            const float weights[8] = {1, 0, 0, 0, 0, 0, 0, 0};
            EXPECT_EQ(std::memcmp(v.boneIndices, bones, sizeof(bones)), 0);
            EXPECT_EQ(std::memcmp(v.boneWeights, weights, sizeof(weights)), 0);
        }
    }
}

// A mesh whose only polygon is a line has nothing to draw and gets no buffers, but it still
// numbers its bones first: the mesh after it binds to bone 1, whether the bones are a skin's
// clusters or the meshes' own nodes.
struct LineFirstCase {
    const char* name;
    // true: each mesh has a skin cluster, on BoneA and BoneB; false: the meshes are rigid and
    // their nodes become the bones.
    bool skinned;
    const char* bones[2];
    double inverseBindY[2];  // the translation of each bone's inverse bind matrix
};

// Lets googletest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const LineFirstCase& c, std::ostream* out) { *out << c.name; }

class LineOnlyMeshFirst : public MeshExtraction, public testing::WithParamInterface<LineFirstCase> {};

// Wire has two positions and one two-vertex face, a line. In the skinned case BoneA sits at y 1
// and BoneB at y 2, so their inverse bind translations are -1 and -2. The rigid case's bones, Wire
// and Body, have a y translation of 0.
TEST_P(LineOnlyMeshFirst, KeepsTheBoneNumbering)
{
    const LineFirstCase& c = GetParam();
    FbxFixtureScene scene;
    FbxFixtureMesh wire;
    wire.node = "Wire";
    wire.positions = {{0, 0, 0}, {1, 0, 0}};
    wire.faceSizes = {2};
    FbxFixtureMesh body = TriangleMesh("Body", 3);
    if (c.skinned) {
        scene.nodes = {{"BoneA", "", {0, 1, 0}}, {"BoneB", "", {0, 2, 0}}};
        wire.bones = {{"BoneA", {{0, 1.0f}, {1, 1.0f}}}};
        body.bones = {{"BoneB", {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}}}};
    }
    scene.meshes = {wire, body};
    const FBXModelData* model = Load(scene);
    ASSERT_NE(model, nullptr);

    ASSERT_EQ(model->boneCount, 2);
    ASSERT_EQ(model->inverseBindMatrices.size(), 2u);
    for (int b = 0; b < 2; ++b) {
        EXPECT_STREQ(model->boneNames[b], c.bones[b]);
        EXPECT_DOUBLE_EQ(model->inverseBindMatrices[b].mData[3][1], c.inverseBindY[b]) << b;
    }

    ASSERT_EQ(model->meshes.size(), 2u);
    const FBXMeshData& line = *model->meshes[0];
    EXPECT_EQ(line.skinCount, c.skinned ? 1 : 0);
    // The line mesh still keeps its vertices and indices, one index per vertex, but nothing is
    // uploaded under its key.
    EXPECT_EQ(line.vertices.size(), static_cast<size_t>(line.vertexCount));
    EXPECT_EQ(line.indices.size(), static_cast<size_t>(line.vertexCount));
    EXPECT_EQ(app.Meshes().vertexBuffers.count(line.meshKey), 0u);
    EXPECT_EQ(app.Meshes().indexBuffers.count(line.meshKey), 0u);

    int32_t stride = 0;
    // Body is the second mesh, so its key is Model_01. In both cases its vertices point at bone 1,
    // not 0, because the line mesh still took bone 0.
    const std::vector<uint8_t> bytes = Uploaded(L"Model_01", stride);
    EXPECT_EQ(stride, 124);
    ASSERT_EQ(bytes.size(), 3 * sizeof(SkinnedMeshVertex));
    const uint32_t bones[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const float weights[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        SkinnedMeshVertex v;
        std::memcpy(&v, bytes.data() + i * sizeof(SkinnedMeshVertex), sizeof(v));
        EXPECT_EQ(std::memcmp(v.boneIndices, bones, sizeof(bones)), 0) << "vertex " << i;
        EXPECT_EQ(std::memcmp(v.boneWeights, weights, sizeof(weights)), 0) << "vertex " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    MeshExtraction, LineOnlyMeshFirst,
    testing::Values(LineFirstCase{"skinned", true, {"BoneA", "BoneB"}, {-1.0, -2.0}},
                    LineFirstCase{"rigid", false, {"Wire", "Body"}, {0.0, 0.0}}),
    CaseName());

// Ten bones form a chain, with Bone0 as the root and each later bone the child of the one before,
// each offset 0.5 in y from its parent.
TEST_F(MeshExtraction, SkinnedVerticesCarryTheFirstEightInfluencesAsRead)
{
    FbxFixtureScene scene;
    FbxFixtureMesh mesh = TriangleMesh("Body");
    for (int b = 0; b < 10; ++b) {
        scene.nodes.push_back({"Bone" + std::to_string(b), b == 0 ? "" : "Bone" + std::to_string(b - 1), {0, 0.5f, 0}});
        FbxFixtureBone bone{"Bone" + std::to_string(b), {}};
        // Weights (b + 1) / 64 are exact in float, so memcmp against 1 / 64.0f and the others can
        // match bit for bit.
        bone.weights.push_back({0, static_cast<float>(b + 1) / 64.0f});    // vertex 0: ten influences
        if (b >= 7) bone.weights.push_back({1, 0.25f});                   // vertex 1: three
        if (b == 2) bone.weights.push_back({2, 0.5f});                    // vertex 2: two, summing 0.9
        if (b == 5) bone.weights.push_back({2, 0.4f});
        mesh.bones.push_back(bone);
    }
    scene.meshes = {mesh};
    const FBXModelData* model = Load(scene);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->boneCount, 10);
    for (int b = 0; b < 10; ++b) EXPECT_EQ(std::string(model->boneNames[b]), "Bone" + std::to_string(b));
    EXPECT_EQ(model->meshes[0]->skinCount, 1);

    int32_t stride = 0;
    const std::vector<uint8_t> bytes = Uploaded(L"Model_00", stride);
    EXPECT_EQ(stride, 124);
    ASSERT_EQ(bytes.size(), 3 * sizeof(SkinnedMeshVertex));
    SkinnedMeshVertex v[3];
    std::memcpy(v, bytes.data(), sizeof(v));

    // Only the first eight influences in bone order are kept, so Bone8 and Bone9 drop out. The
    // weights are not renormalised and still sum to 36 / 64.
    const uint32_t firstBones[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    const float firstWeights[8] = {1 / 64.0f, 2 / 64.0f, 3 / 64.0f, 4 / 64.0f, 5 / 64.0f, 6 / 64.0f, 7 / 64.0f, 8 / 64.0f};
    EXPECT_EQ(std::memcmp(v[0].boneIndices, firstBones, sizeof(firstBones)), 0);
    EXPECT_EQ(std::memcmp(v[0].boneWeights, firstWeights, sizeof(firstWeights)), 0);

    // Vertex 1's three weights of 0.25 sum to 0.75 and are left that way; its unused slots hold
    // bone 0 with weight 0.
    const uint32_t secondBones[8] = {7, 8, 9, 0, 0, 0, 0, 0};
    const float secondWeights[8] = {0.25f, 0.25f, 0.25f, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(v[1].boneIndices, secondBones, sizeof(secondBones)), 0);
    EXPECT_EQ(std::memcmp(v[1].boneWeights, secondWeights, sizeof(secondWeights)), 0);

    // Vertex 2 keeps 0.5 and 0.4 in bone order, summing 0.9.
    const uint32_t thirdBones[8] = {2, 5, 0, 0, 0, 0, 0, 0};
    const float thirdWeights[8] = {0.5f, 0.4f, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(v[2].boneIndices, thirdBones, sizeof(thirdBones)), 0);
    EXPECT_EQ(std::memcmp(v[2].boneWeights, thirdWeights, sizeof(thirdWeights)), 0);

    // Inverse bind matrices undo each bone's default global transform: Bone b sits at
    // y = 0.5 (b + 1).
    for (int b = 0; b < 10; ++b) {
        const FbxAMatrix& inverse = model->inverseBindMatrices[b];
        // Bone 9, at y 5, gives -5; the diagonal stays 1 because the chain only translates.
        EXPECT_DOUBLE_EQ(inverse.mData[3][1], -0.5 * (b + 1)) << b;
        EXPECT_EQ(inverse.mData[0][0], 1.0);
    }
}

// The fixture is written as text FBX. The colour layer's text from ReferenceInformationType
// through the brace after Colors: is replaced by an IndexToDirect reference with a three-entry
// ColorIndex and no colours. The load must then fail with E_FAIL, store no model and leave no
// buffers.
TEST_F(MeshExtraction, AColourLayerThatIndexesNoColoursFailsTheModel)
{
    FbxFixtureScene scene;
    FbxFixtureMesh mesh = TriangleMesh("Body");
    mesh.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    scene.meshes = {mesh};
    const std::filesystem::path path = directory.Path() / "colours.fbx";
    ASSERT_TRUE(WriteFbxFixture(scene, path.string()));
    std::stringstream text;
    text << std::ifstream(path, std::ios::binary).rdbuf();
    std::string edited = text.str();
    // Index-to-direct with an index array and no colours to index.
    const size_t layer = edited.find("LayerElementColor: 0 {");
    ASSERT_NE(layer, std::string::npos);
    const size_t start = edited.find("ReferenceInformationType", layer);
    // end is the brace that closes the Colors array, so the replacement removes the colour values
    // together with the old reference type.
    const size_t end = edited.find("}", edited.find("Colors:", layer));
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    edited.replace(start, end + 1 - start, "ReferenceInformationType: \"IndexToDirect\"\n\t\t\tColorIndex: *3 {\n\t\t\t\ta: 0,1,2\n\t\t\t}");
    std::ofstream(path, std::ios::binary) << edited;

    EXPECT_EQ(store->LoadModel(path.wstring(), L"Model"), E_FAIL);
    EXPECT_EQ(store->GetModel(L"Model"), nullptr);
    EXPECT_TRUE(app.Meshes().vertexBuffers.empty());
    EXPECT_TRUE(app.Meshes().indexBuffers.empty());
}

// Unloading the two-mesh model Heart removes both meshes' vertex and index buffers and every view.
TEST_F(MeshExtraction, BuffersLiveAsLongAsTheirMeshRecord)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("A"), TriangleMesh("B")};
    ASSERT_NE(Load(scene, L"Heart"), nullptr);
    EXPECT_EQ(app.Meshes().vertexBuffers.size(), 2u);
    EXPECT_EQ(app.Meshes().indexBuffers.size(), 2u);
    store->UnloadModel(L"Heart");
    EXPECT_TRUE(app.Meshes().vertexBuffers.empty());
    EXPECT_TRUE(app.Meshes().indexBuffers.empty());
    EXPECT_TRUE(app.Meshes().views.empty());
}

TEST_F(MeshExtraction, AMeshWhoseBuffersCannotBeMadeFailsTheModel)
{
    FbxFixtureScene scene;
    scene.meshes = {TriangleMesh("A"), TriangleMesh("B")};
    const std::filesystem::path path = directory.Path() / "mesh.fbx";
    ASSERT_TRUE(WriteFbxFixture(scene, path.string()));
    // The fake device is set to fail creation with E_OUTOFMEMORY. The load reports E_FAIL rather
    // than that code, stores no model and keeps no buffers or views from either mesh.
    app.device.failCreation = E_OUTOFMEMORY;
    EXPECT_EQ(store->LoadModel(path.wstring(), L"Model"), E_FAIL);
    EXPECT_EQ(store->GetModel(L"Model"), nullptr);
    EXPECT_TRUE(app.Meshes().vertexBuffers.empty());
    EXPECT_TRUE(app.Meshes().indexBuffers.empty());
    EXPECT_TRUE(app.Meshes().views.empty());
}

}  // namespace
