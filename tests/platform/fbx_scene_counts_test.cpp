// What the game will build from a scene, counted in the trial's child after the reader, and the
// limit on each count: a file at every limit passes, one past any is refused with the count.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <fbxsdk.h>

#include "platform/fbx/FbxRead.h"
#include "platform/fbx/FbxSceneCounts.h"
#include "support/hostile_fbx.h"
#include "support/text_fbx.h"

using namespace testing_support;

namespace {

struct Limit {
    uint64_t FbxSceneCounts::*count;
    uint64_t most;
    const char* what;
};

const Limit kLimits[] = {
    {&FbxSceneCounts::meshes, 1024, "meshes"},
    {&FbxSceneCounts::polygonVertices, 1250000, "polygon vertices"},
    {&FbxSceneCounts::skinWeights, 2097152, "skin weights"},
    {&FbxSceneCounts::clusters, 2048, "skin clusters"},
    {&FbxSceneCounts::materials, 256, "materials"},
    {&FbxSceneCounts::materialProperties, 16384, "material properties"},
    {&FbxSceneCounts::textureLinks, 1024, "texture links"},
    {&FbxSceneCounts::animationKeys, 2097152, "animation keys"},
    {&FbxSceneCounts::nodes, 16384, "nodes"},
};

TEST(FbxSceneCounts, EachCountMayReachItsLimitButNotPassIt)
{
    FbxSceneCounts atEveryLimit;
    for (const Limit& limit : kLimits) atEveryLimit.*limit.count = limit.most;
    std::string reason;
    EXPECT_TRUE(CheckFbxSceneCounts(atEveryLimit, reason)) << reason;
    for (const Limit& limit : kLimits) {
        SCOPED_TRACE(limit.what);
        FbxSceneCounts past = atEveryLimit;
        past.*limit.count = limit.most + 1;
        reason.clear();
        EXPECT_FALSE(CheckFbxSceneCounts(past, reason));
        EXPECT_EQ(reason, std::to_string(limit.most + 1) + " " + limit.what + ", more than the " +
                              std::to_string(limit.most) + " a model may have");
    }
}

// The counts of a file, as the reader reads it.
FbxSceneCounts CountsOf(const std::string& text)
{
    FbxScene* scene = FbxScene::Create(nullptr, "counted");
    std::string reason;
    EXPECT_TRUE(ReadFbxBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "counted.fbx", *scene, reason))
        << reason;
    const FbxSceneCounts counts = CountFbxScene(*scene);
    scene->Destroy();
    return counts;
}

TEST(FbxSceneCounts, AreWhatTheReaderMadeOfTheFile)
{
    const FbxSceneCounts skinned = CountsOf(TextFbxOfSkinClusters(3));
    EXPECT_EQ(skinned.meshes, 1u);
    EXPECT_EQ(skinned.polygonVertices, 3u);
    EXPECT_EQ(skinned.clusters, 3u);
    EXPECT_EQ(skinned.skinWeights, 9u);
    EXPECT_EQ(skinned.materials, 1u);
    EXPECT_EQ(skinned.nodes, 5u) << "the root, the mesh's model and three bones";

    // One triangle a material: the reader splits the mesh into one mesh a material.
    const FbxSceneCounts three = CountsOf(TextFbxOfMaterials(3, 0));
    EXPECT_EQ(three.meshes, 3u);
    EXPECT_EQ(three.polygonVertices, 9u);
    EXPECT_EQ(three.materials, 3u);
    EXPECT_EQ(CountsOf(TextFbxOfMaterials(3, 5)).materialProperties - three.materialProperties, 15u);

    EXPECT_EQ(CountsOf(TextFbxOfLayeredTexture(7)).textureLinks, 7u);
    EXPECT_EQ(CountsOf(TextFbxOfMeshesAndLayeredTexture(4, 0)).meshes, 4u);
    // The reader keeps a position, a rotation and a scaling key for each time a curve has a key.
    EXPECT_EQ(CountsOf(TextFbxOfAnimation(1, 1, 20)).animationKeys - CountsOf(TextFbxOfAnimation(1, 1, 10)).animationKeys,
              30u);
}

// A file past a limit is refused by the read that checks, with the count and the limit.
TEST(FbxSceneCounts, AFilePastALimitIsRefusedAfterTheReader)
{
    const std::string file = TextFbxOfLayeredTexture(1025);
    FbxScene* scene = FbxScene::Create(nullptr, "counted");
    std::string reason;
    EXPECT_FALSE(ReadCheckedFbxBytes(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "counted.fbx", *scene,
                                     reason));
    EXPECT_EQ(reason, "1025 texture links, more than the 1024 a model may have");
    scene->Destroy();
}

}  // namespace
