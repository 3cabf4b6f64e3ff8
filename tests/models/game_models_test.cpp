// The game's own model and clip files load as the play screen loads them, with their textures,
// and the character's bones are driven by every clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "support/fake_application.h"

using namespace testing_support;

namespace {

// Pairs a file with the name the store registers it under. That name is the key later passed to
// GetModel, GetAnimation and the unload calls.
struct GameFile {
    const wchar_t* path;
    const wchar_t* name;
};

const GameFile kModels[] = {
    {L"./Resources/fbx/TerrainSample.fbx", L"TerrainSample"},
    {L"./Resources/fbx/Platform.fbx", L"Platform"},
    {L"./Resources/fbx/SkyDome001.fbx", L"SkyDome"},
    {L"./Resources/fbx/lark.fbx", L"Lark"},
    {L"./Resources/fbx/Heart.fbx", L"GoldenHeart"},
};
// The clips are applied in turn to one character record built on the Lark model. The name "WAIT00"
// is matched in the bone test to pick the clip checked against the bind pose.
const GameFile kClips[] = {
    {L"./Resources/fbx/LarkAnime/lark_WAIT00.fbx", L"WAIT00"},
    {L"./Resources/fbx/LarkAnime/lark_WALK00_F.fbx", L"WALK_F"},
    {L"./Resources/fbx/LarkAnime/lark_UMATOBI00.fbx", L"JUMP"},
};

// Returns false at the first NaN or infinite element of the sixteen, so a single broken value in a
// sampled bone matrix fails the check.
bool Finite(const DirectX::XMFLOAT4X4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    return true;
}

class GameModels : public testing::Test {
protected:
    void SetUp() override
    {
        // Tests run where the game runs, beside Resources/.
        if (!std::filesystem::exists("Resources/fbx/lark.fbx")) GTEST_SKIP() << "the game's data is not in place";
        // A fatal assertion here skips the test body, but gtest still runs TearDown, so any files
        // loaded before the failure are unloaded there.
        for (const GameFile& file : kModels) ASSERT_EQ(store->LoadModel(file.path, file.name), S_OK) << file.name;
        for (const GameFile& file : kClips) ASSERT_EQ(store->LoadAnimation(file.path, file.name), S_OK) << file.name;
    }
    void TearDown() override
    {
        // This unloads every model by name, including models the mesh test has already unloaded
        // itself, so this path also calls UnloadModel on names that are no longer loaded.
        for (const GameFile& file : kModels) store->UnloadModel(file.name);
        for (const GameFile& file : kClips) store->UnloadAnimation(file.name);
    }

    // Members are built in declaration order, so the fake application scope exists before the
    // store singleton is fetched and used.
    FakeApplicationScope app;
    FBXModelManager* store = FBXModelManager::GetInstance();
};

TEST_F(GameModels, EveryModelHasDrawableMeshesMaterialsAndTextures)
{
    for (const GameFile& file : kModels) {
        SCOPED_TRACE(testing::Message() << file.name);
        const FBXModelData* model = store->GetModel(file.name);
        ASSERT_NE(model, nullptr);
        ASSERT_FALSE(model->meshes.empty());
        EXPECT_LT(model->boundsMin.x, model->boundsMax.x);
        EXPECT_LT(model->boundsMin.y, model->boundsMax.y);
        EXPECT_LT(model->boundsMin.z, model->boundsMax.z);
        for (const auto& mesh : model->meshes) {
            EXPECT_GT(mesh->vertexCount, 0);
            // The vertex count is a whole number of triangles: for example, 36 vertices for 12
            // triangles passes, and 35 fails.
            EXPECT_EQ(mesh->vertexCount % 3, 0);
            EXPECT_TRUE(app.Meshes().vertexBuffers.count(mesh->meshKey));
            EXPECT_TRUE(app.Meshes().indexBuffers.count(mesh->meshKey));
            // Every mesh names a material of its model, and that material found its texture.
            ASSERT_FALSE(mesh->materialName.empty());
            ASSERT_TRUE(model->materials.count(mesh->materialName));
            const FBXMaterialData& material = *model->materials.at(mesh->materialName);
            // Bit 0 of the mask is the diffuse texture bit, the same kind that ClassifyTextureSlot
            // gives as 1.
            EXPECT_EQ(material.textureMask & 1u, 1u);
            for (const std::wstring& key : material.diffuseTextures) EXPECT_NE(app.Textures().Get(key), nullptr);
        }
    }
    // The clips are still loaded at this point, so empty registries show two things: unloading the
    // models released every vertex and index buffer, and clips hold no mesh buffers.
    for (const GameFile& file : kModels) store->UnloadModel(file.name);
    EXPECT_TRUE(app.Meshes().vertexBuffers.empty());
    EXPECT_TRUE(app.Meshes().indexBuffers.empty());
}

TEST_F(GameModels, TheCharactersBonesFollowEveryClip)
{
    const FBXModelData* lark = store->GetModel(L"Lark");
    ASSERT_GT(lark->boneCount, 1);
    // Every skinned vertex of the character has a stride of 124 bytes. Any change to the vertex
    // layout must change this number too.
    for (const auto& mesh : lark->meshes) EXPECT_EQ(app.Meshes().vertexBuffers.at(mesh->meshKey)->stride, 124);

    FBXCharacterData record;
    ASSERT_EQ(record.SetModel(L"Lark"), S_OK);
    // The model's bone buffer index is checked after SetModel has run on it.
    EXPECT_EQ(lark->boneConstantBufferIndex, 1);
    for (const GameFile& file : kClips) {
        SCOPED_TRACE(testing::Message() << file.name);
        const FBXModelData* clip = store->GetAnimation(file.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->frameCount, 0);
        record.SetAnimation(file.name);
        // The record points at the same clip object the store holds, not a copy of it.
        ASSERT_EQ(record.animation, clip);
        // A negative index marks a model bone that the clip has no node for, and the message names
        // that bone.
        for (size_t i = 0; i < record.boneNodeIndices.size(); ++i)
            EXPECT_GE(record.boneNodeIndices[i], 0) << lark->boneNames[i];

        // The idle clip starts in the rest pose, which is the bind pose: bind pose and clip agree
        // bone for bone.
        if (std::wstring(file.name) == L"WAIT00") {
            for (size_t i = 0; i < record.boneMatrices.size(); ++i) {
                const DirectX::XMFLOAT4X4& m = record.boneMatrices[i];
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_NEAR(m.m[r][c], r == c ? 1.0f : 0.0f, 1e-4f) << lark->boneNames[i] << " " << r << c;
            }
        }

        // The clip moves the bones: some matrix differs between its first frame and a quarter in.
        const std::vector<DirectX::XMFLOAT4X4> first = record.boneMatrices;
        // This uses integer division: a 120-frame clip is sampled at frame 30, while a clip of
        // under four frames is sampled at frame 0.
        record.UpdateBoneMatrices(clip->frameCount / 4);
        bool moved = false;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_TRUE(Finite(record.boneMatrices[i]));
            // This compares bytes, so any bit change counts as movement. Finite is still checked
            // on every bone after the first bone that moved.
            moved = moved || std::memcmp(&first[i], &record.boneMatrices[i], sizeof(first[i])) != 0;
        }
        EXPECT_TRUE(moved);
    }
}

}  // namespace
