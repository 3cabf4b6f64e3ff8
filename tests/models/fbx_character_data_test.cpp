// FBXCharacterData: its buffers, binding a model, switching clips and the bone palette at known
// frames.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <fbxsdk.h>

#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "support/fake_application.h"
#include "support/fbx_fixtures.h"
#include "support/temporary_directory.h"

using namespace testing_support;

namespace {

// A quarter turn about +Z, used as the last rotation key of Turn's Bone1. Half a second into that
// one-second clip, the bone has turned 45 degrees.
const aiQuaternion kQuarterTurnZ(aiVector3D(0, 0, 1), static_cast<float>(M_PI / 2));

// Bone0 at the origin, Bone1 one unit above it, Bone2 beside it; a triangle skinned to all three.
FbxFixtureScene Rig()
{
    FbxFixtureScene scene;
    // Each node is given as its name, its parent's name (empty for a root) and a translation from
    // that parent.
    scene.nodes = {{"Bone0", "", {0, 0, 0}}, {"Bone1", "Bone0", {0, 1, 0}}, {"Bone2", "Bone0", {1, 0, 0}}};
    FbxFixtureMesh mesh = TriangleMesh("Body");
    // Each bone weights one triangle vertex fully, so the model's bone order is Bone0, Bone1,
    // Bone2. That order fixes the palette indices 0, 1 and 2 checked below.
    mesh.bones = {{"Bone0", {{0, 1.0f}}}, {"Bone1", {{1, 1.0f}}}, {"Bone2", {{2, 1.0f}}}};
    scene.meshes = {mesh};
    return scene;
}

// Bone1 turns a quarter about Z over one second; the clip has no Bone2.
FbxFixtureScene Turn()
{
    FbxFixtureScene scene;
    scene.nodes = {{"Bone0", "", {0, 0, 0}}, {"Bone1", "Bone0", {0, 1, 0}}};
    scene.hasAnimation = true;
    scene.animation.seconds = 1.0;
    // Bone1's translation is held at (0, 1, 0), and its rotation runs from identity at 0 s to the
    // quarter turn at 1 s.
    scene.animation.channels = {{"Bone1", {{0.0, {0, 1, 0}}}, {{0.0, aiQuaternion()}, {1.0, kQuarterTurnZ}}}};
    return scene;
}

// Bone1 moves up by one unit over two seconds.
FbxFixtureScene Lift()
{
    FbxFixtureScene scene;
    scene.nodes = {{"Bone0", "", {0, 0, 0}}, {"Bone1", "Bone0", {0, 1, 0}}};
    scene.hasAnimation = true;
    scene.animation.seconds = 2.0;
    // Translation keys take Bone1 from y = 1 to y = 2 over two seconds. Its rotation stays at
    // identity.
    scene.animation.channels = {{"Bone1", {{0.0, {0, 1, 0}}, {2.0, {0, 2, 0}}}, {{0.0, aiQuaternion()}}}};
    return scene;
}

// The comparison is exact: the rest pose must come out as identity, not merely near it.
bool IsIdentity(const DirectX::XMFLOAT4X4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

class CharacterRecords : public testing::Test {
protected:
    void SetUp() override
    {
        // The last argument chooses LoadAnimation over LoadModel. All four records go into the
        // shared singleton store.
        Load("rig.fbx", Rig(), L"Lark", false);
        // This scene holds only an unskinned triangle, which gives a model with no bones.
        Load("still.fbx", FbxFixtureScene{{}, {TriangleMesh("Rock")}, {}, false, {}}, L"Rock", false);
        Load("turn.fbx", Turn(), L"TURN", true);
        Load("lift.fbx", Lift(), L"LIFT", true);
    }
    void TearDown() override
    {
        // The store outlives each test, so its records are cleared here. Otherwise the next SetUp
        // would try to load names that are already stored.
        store->models.clear();
        store->animations.clear();
    }

    void Load(const std::string& file, const FbxFixtureScene& scene, const std::wstring& name, bool animation)
    {
        const std::filesystem::path path = directory.Path() / file;
        ASSERT_TRUE(WriteFbxFixture(scene, path.string()));
        // A fatal assertion inside this helper returns only from Load. SetUp carries on, but the
        // test is still marked failed.
        ASSERT_EQ(animation ? store->LoadAnimation(path.wstring(), name) : store->LoadModel(path.wstring(), name), S_OK);
    }

    FakeApplicationScope app;
    TemporaryDirectory directory;
    FBXModelManager* store = FBXModelManager::GetInstance();
};

TEST_F(CharacterRecords, ANewRecordHasItsWorldBufferAndLightNames)
{
    FBXCharacterData record;
    EXPECT_EQ(record.constantBufferCount, 1u);
    ASSERT_NE(record.GetConstantBuffer(0), nullptr);
    EXPECT_EQ(record.GetConstantBuffer(0)->GetDesc().Width, 256u);
    EXPECT_EQ(record.model, nullptr);
    EXPECT_EQ(record.animation, nullptr);
    EXPECT_TRUE(record.animationName.empty());
    EXPECT_EQ(record.frame, 0);
    EXPECT_TRUE(record.boneMatrices.empty());
    EXPECT_EQ(record.ambientLightName, L"SCENE_AMBIENT");
    EXPECT_EQ(record.directionalLightName, L"SCENE_DIRECTIONAL");
    EXPECT_EQ(record.cameraName, L"MainCamera");
}

TEST_F(CharacterRecords, EveryRecordOfAModelHoldsItsPaletteInBufferOne)
{
    FBXCharacterData first;
    FBXCharacterData second;
    // Two records of one model share the model record, and each gets its own palette buffer.
    ASSERT_EQ(first.SetModel(L"Lark"), S_OK);
    ASSERT_EQ(second.SetModel(L"Lark"), S_OK);
    const FBXModelData* model = store->GetModel(L"Lark");
    ASSERT_EQ(model->boneCount, 3);
    // The palette takes constant buffer slot 1, after the world buffer in slot 0, which gives a
    // count of 2.
    EXPECT_EQ(model->boneConstantBufferIndex, 1);
    for (const FBXCharacterData* record : {&first, &second}) {
        EXPECT_EQ(record->model, model);
        EXPECT_EQ(record->constantBufferCount, 2u);
        ASSERT_NE(record->GetConstantBuffer(1), nullptr);
        EXPECT_EQ(record->GetConstantBuffer(1)->GetDesc().Width, 256u);   // 3 x 64 rounded up
        ASSERT_EQ(record->boneMatrices.size(), 3u);
        for (const auto& matrix : record->boneMatrices) EXPECT_TRUE(IsIdentity(matrix));
        // Before any clip is set, each bone's node index is 0, not the -1 that marks a bone a clip
        // lacks.
        EXPECT_EQ(record->boneNodeIndices, (std::vector<int32_t>{0, 0, 0}));
    }

    // A name that is not loaded clears the model, also one set before.
    EXPECT_EQ(first.SetModel(L"Nobody"), E_FAIL);
    // The failed lookup also clears a model that was set before it.
    EXPECT_EQ(first.model, nullptr);
}

TEST_F(CharacterRecords, AModelWithoutBonesGetsNoPalette)
{
    FBXCharacterData record;
    ASSERT_EQ(record.SetModel(L"Rock"), S_OK);
    EXPECT_EQ(record.constantBufferCount, 1u);
    EXPECT_TRUE(record.boneMatrices.empty());
    EXPECT_TRUE(record.boneNodeIndices.empty());
    // The frame is set to 9 so that the restart to 0 is visible, even though this model has no
    // bones.
    record.frame = 9;
    record.SetAnimation(L"TURN");
    EXPECT_EQ(record.animationName, L"TURN");
    EXPECT_EQ(record.animation, store->GetAnimation(L"TURN"));
    EXPECT_EQ(record.frame, 0);
    record.UpdateBoneMatrices(30);
    EXPECT_TRUE(record.boneMatrices.empty());
}

TEST_F(CharacterRecords, ThePaletteFollowsTheClipsNodesByName)
{
    FBXCharacterData record;
    ASSERT_EQ(record.SetModel(L"Lark"), S_OK);
    record.SetAnimation(L"TURN");
    const FBXModelData* clip = store->GetAnimation(L"TURN");
    ASSERT_EQ(record.animation, clip);
    EXPECT_EQ(record.frame, 0);
    // Bones match the clip's nodes of the same names; Bone2 has none.
    ASSERT_EQ(record.boneNodeIndices.size(), 3u);
    // The indices point into the clip's nodeNames, which is in scene order, so they also work with
    // clip->scene->GetNode.
    EXPECT_STREQ(clip->nodeNames[record.boneNodeIndices[0]], "Bone0");
    EXPECT_STREQ(clip->nodeNames[record.boneNodeIndices[1]], "Bone1");
    // Bone2 has no node in the clip, and its palette entry stays identity (checked below).
    EXPECT_EQ(record.boneNodeIndices[2], -1);

    // The rest pose at frame 0.
    for (const auto& matrix : record.boneMatrices) EXPECT_TRUE(IsIdentity(matrix));

    // Frame 30 is half a second in: Bone1 has turned 45 degrees about its own origin (0, 1, 0).
    record.UpdateBoneMatrices(30);
    const double c = std::cos(M_PI / 4);
    const double s = std::sin(M_PI / 4);
    // With row vectors, a point p maps to (p - (0,1,0))R + (0,1,0). The translation row is
    // therefore (0,1,0) - (0,1,0)R = (s, 1 - c, 0), about (0.7071, 0.2929, 0).
    const double expected[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {s, 1 - c, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(record.boneMatrices[1].m[r][k], expected[r][k], 1e-6) << r << k;
    EXPECT_TRUE(IsIdentity(record.boneMatrices[0]));
    EXPECT_TRUE(IsIdentity(record.boneMatrices[2]));

    // The time is exactly 30 x the double 1/60: the palette equals the node evaluated there,
    // times the bind inverse, narrowed element by element.
    FbxTime half;
    // The time is built as 30 x (1/60) rather than written as 0.5. The exact comparisons below
    // need the very double the record uses.
    half.SetSecondDouble(30 * (1.0 / 60.0));
    const FbxAMatrix pose =
        clip->scene->GetNode(record.boneNodeIndices[1])->EvaluateGlobalTransform(half) * record.model->inverseBindMatrices[1];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(record.boneMatrices[1].m[r][k], static_cast<float>(pose.mData[r][k]));
}

TEST_F(CharacterRecords, SwitchingClipsRestartsOnlyForANewLoadedClip)
{
    FBXCharacterData record;
    ASSERT_EQ(record.SetModel(L"Lark"), S_OK);
    record.SetAnimation(L"TURN");
    // The frame is set by hand so that choosing the same clip again can be seen to keep it.
    record.frame = 30;
    record.UpdateBoneMatrices(30);
    const DirectX::XMFLOAT4X4 turned = record.boneMatrices[1];

    record.SetAnimation(L"TURN");
    EXPECT_EQ(record.frame, 30);
    // A byte-for-byte comparison shows the palette was neither reset nor recomputed.
    EXPECT_EQ(std::memcmp(&record.boneMatrices[1], &turned, sizeof(turned)), 0);

    // A clip name that is not loaded is ignored. The name, clip and frame all stay as they were.
    record.SetAnimation(L"NOT_LOADED");
    EXPECT_EQ(record.animationName, L"TURN");
    EXPECT_EQ(record.animation, store->GetAnimation(L"TURN"));
    EXPECT_EQ(record.frame, 30);

    record.frame = 12;
    // A different loaded clip resets the frame from 12 to 0 and returns the palette to the rest
    // pose.
    record.SetAnimation(L"LIFT");
    EXPECT_EQ(record.animationName, L"LIFT");
    EXPECT_EQ(record.frame, 0);
    for (const auto& matrix : record.boneMatrices) EXPECT_TRUE(IsIdentity(matrix));
    // One second into LIFT Bone1 has risen half a unit.
    record.UpdateBoneMatrices(60);
    EXPECT_FLOAT_EQ(record.boneMatrices[1].m[3][1], 0.5f);
    // LIFT has no rotation and no sideways move, so only the y of the translation changes.
    EXPECT_EQ(record.boneMatrices[1].m[0][0], 1.0f);
    EXPECT_EQ(record.boneMatrices[1].m[3][0], 0.0f);
}

TEST_F(CharacterRecords, CallsOutOfOrderChangeNothingUnsafe)
{
    FBXCharacterData record;
    // Without a model or a clip, the update computes nothing and leaves the palette empty.
    record.UpdateBoneMatrices(5);   // no clip yet
    EXPECT_TRUE(record.boneMatrices.empty());
    // The clip name is kept even without a model, but with no bones there are no node indices to
    // match.
    record.SetAnimation(L"TURN");   // no model yet: the clip plays on no bones
    EXPECT_EQ(record.animationName, L"TURN");
    EXPECT_TRUE(record.boneNodeIndices.empty());
    record.UpdateBoneMatrices(5);
    EXPECT_TRUE(record.boneMatrices.empty());
}

}  // namespace
