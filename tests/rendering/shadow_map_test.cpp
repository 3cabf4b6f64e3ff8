// The pre-pass on the headless device: GBuffReset clears the shadow map and the normal buffer every
// frame, and the two shadow-map pipelines draw static and skinned models into the shadow map as the
// scene's directional light sees them.
#include <gtest/gtest.h>
#include <DirectXMath.h>
#include <d3dx12.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Application.h"
#include "engine/TextureManager.h"
#include "models/FBXCharacterData.h"
#include "models/MeshVertex.h"
#include "rendering/LightManager.h"
#include "rendering/ShadowMapPipeline.h"
#include "support/render_fixture.h"

using namespace DirectX;
using testing_support::HandMadeMesh;

namespace {

constexpr int kSize = 1024;  // the shadow map's width and height

// The light travels along +z and its view follows a camera at the origin looking at (0, 0, 5):
// the light's eye is at (0, 0, -95), so world z lands at depth (z + 95 - 0.01) / 99.99, and world
// x, y at texel column 512 + x * 50 and row 512 - y * 50 (20.48 units across 1024 texels).
float DepthOf(float worldZ) { return (worldZ + 95.0f - 0.01f) / 99.99f; }

StaticMeshVertex StaticVertex(float x, float y, float z)
{
    StaticMeshVertex vertex{};
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.position[2] = z;
    vertex.color[0] = vertex.color[1] = vertex.color[2] = vertex.color[3] = 1.0f;
    return vertex;
}

// A cube of side 2 around the origin, its faces clockwise seen from outside.
HandMadeMesh Cube()
{
    std::vector<StaticMeshVertex> vertices;
    std::vector<uint32_t> indices;
    // Each face: a corner and the two edge directions, ordered so that (a, a + u, a + u + v) turns
    // clockwise seen from outside (left-handed, y up).
    const float faces[6][9] = {
        {-1, -1, -1, 0, 2, 0, 2, 0, 0},  // -z, towards the light
        {1, -1, 1, 0, 2, 0, -2, 0, 0},   // +z
        {-1, -1, 1, 0, 2, 0, 0, 0, -2},  // -x
        {1, -1, -1, 0, 2, 0, 0, 0, 2},   // +x
        {-1, 1, -1, 0, 0, 2, 2, 0, 0},   // +y
        {-1, -1, 1, 0, 0, -2, 2, 0, 0},  // -y
    };
    for (const auto& f : faces) {
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        vertices.push_back(StaticVertex(f[0], f[1], f[2]));
        vertices.push_back(StaticVertex(f[0] + f[3], f[1] + f[4], f[2] + f[5]));
        vertices.push_back(StaticVertex(f[0] + f[3] + f[6], f[1] + f[4] + f[7], f[2] + f[5] + f[8]));
        vertices.push_back(StaticVertex(f[0] + f[6], f[1] + f[7], f[2] + f[8]));
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
    return HandMadeMesh::Of(vertices, indices);
}

// A 2 x 2 square at z = 0 facing the light, every vertex half on bone 1 (first influence) and half
// on bone 2 (sixth influence, in the second set of four).
HandMadeMesh SkinnedSquare()
{
    std::vector<SkinnedMeshVertex> vertices;
    for (const auto& corner : {XMFLOAT2(-1, -1), XMFLOAT2(-1, 1), XMFLOAT2(1, 1), XMFLOAT2(1, -1)}) {
        SkinnedMeshVertex vertex{};
        vertex.vertex = StaticVertex(corner.x, corner.y, 0.0f);
        vertex.boneIndices[0] = 1;
        vertex.boneWeights[0] = 0.5f;
        vertex.boneIndices[5] = 2;
        vertex.boneWeights[5] = 0.5f;
        vertices.push_back(vertex);
    }
    return HandMadeMesh::Of(vertices, {0, 1, 2, 0, 2, 3});
}

XMFLOAT4X4 Translation(float x, float y, float z)
{
    XMFLOAT4X4 matrix;
    XMStoreFloat4x4(&matrix, XMMatrixTranslation(x, y, z));
    return matrix;
}

// The texels a draw wrote (depth below 1): their bounding box and the depths seen inside it.
struct Footprint {
    int left = kSize, top = kSize, right = -1, bottom = -1;
    int texels = 0;
    float minDepth = 1.0f, maxDepth = 0.0f;
};

Footprint FootprintIn(const std::vector<float>& depth, int left, int top, int right, int bottom)
{
    Footprint found;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float d = depth[static_cast<size_t>(y) * kSize + x];
            if (d >= 1.0f) continue;
            ++found.texels;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
            found.minDepth = std::min(found.minDepth, d);
            found.maxDepth = std::max(found.maxDepth, d);
        }
    }
    return found;
}

class ShadowMap : public testing_support::RenderFixture {
protected:
    void StartScene()
    {
        StartWith([&] {
            SetSceneLights(XMFLOAT3(0.0f, 0.0f, 1.0f));
            RegisterPrePass();
            AddModel(L"Cube", {Cube()});
            AddModel(L"Rig", {SkinnedSquare()}, 3);
        });
        LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL")
            ->UpdateShadowView(XMFLOAT3(0.0f, 0.0f, 0.0f), XMFLOAT3(0.0f, 0.0f, 5.0f));
    }
    ShadowMapPipeline* Shadow(const wchar_t* name) { return dynamic_cast<ShadowMapPipeline*>(PrePass(name)); }
};

TEST_F(ShadowMap, PipelinesAreRegisteredWithTheLightsProjection)
{
    StartScene();
    for (const wchar_t* name : {L"StaticShadowMap", L"SkeltalShadowMap"}) {
        ShadowMapPipeline* pipeline = Shadow(name);
        ASSERT_NE(pipeline, nullptr);
        // 2 / 20.48, 2 / 20.48, 1 / 99.99 and -0.01 / 99.99, untransposed.
        EXPECT_FLOAT_EQ(pipeline->projection.m[0][0], 2.0f / 20.48f);
        EXPECT_FLOAT_EQ(pipeline->projection.m[1][1], 2.0f / 20.48f);
        EXPECT_FLOAT_EQ(pipeline->projection.m[2][2], 0.010001f);
        EXPECT_FLOAT_EQ(pipeline->projection.m[3][2], -0.00010001f);
        EXPECT_EQ(pipeline->projection.m[3][3], 1.0f);
        EXPECT_EQ(pipeline->viewport.Width, 1024.0f);
        EXPECT_EQ(pipeline->scissorRect.bottom, 1024);
        // Nothing queued: no list.
        EXPECT_EQ(pipeline->Draw(), nullptr);
    }
    EXPECT_TRUE(Shadow(L"StaticShadowMap")->isStatic);
    EXPECT_FALSE(Shadow(L"SkeltalShadowMap")->isStatic);
}

TEST_F(ShadowMap, StaticCubesLeaveTheirDepthAndOneElsewhere)
{
    StartScene();
    FBXCharacterData* left = AddCharacter(L"Cube");
    left->position = XMFLOAT3(-3.0f, 2.0f, 0.0f);
    FBXCharacterData* right = AddCharacter(L"Cube");
    right->position = XMFLOAT3(4.0f, -1.0f, 0.0f);
    right->dirty = true;
    // A third one in front of the light's near plane writes nothing.
    FBXCharacterData* behindLight = AddCharacter(L"Cube");
    behindLight->position = XMFLOAT3(0.0f, 0.0f, -97.0f);
    PrePass(L"StaticShadowMap")->AddDrawObject(left);
    PrePass(L"StaticShadowMap")->AddDrawObject(behindLight);
    PrePass(L"StaticShadowMap")->AddDrawObject(right);
    NextFrame();
    EXPECT_TRUE(PrePass(L"StaticShadowMap")->drawList.empty());

    const std::vector<float> depth = ReadShadowMap();
    ASSERT_EQ(depth.size(), static_cast<size_t>(kSize) * kSize);
    // Cube at (-3, 2): x -4..-2 and y 1..3 cover columns 312..411 and rows 362..461. Its face
    // towards the light (z = -1) is the one seen.
    const Footprint a = FootprintIn(depth, 0, 0, kSize / 2, kSize);
    EXPECT_EQ(a.left, 312);
    EXPECT_EQ(a.right, 411);
    EXPECT_EQ(a.top, 362);
    EXPECT_EQ(a.bottom, 461);
    EXPECT_EQ(a.texels, 100 * 100);
    EXPECT_NEAR(a.minDepth, DepthOf(-1.0f), 1e-5f);
    EXPECT_NEAR(a.maxDepth, DepthOf(-1.0f), 1e-5f);
    // The second record of the same model, at (4, -1): columns 662..761, rows 512..611.
    const Footprint b = FootprintIn(depth, kSize / 2, 0, kSize, kSize);
    EXPECT_EQ(b.left, 662);
    EXPECT_EQ(b.right, 761);
    EXPECT_EQ(b.top, 512);
    EXPECT_EQ(b.bottom, 611);
    EXPECT_EQ(b.texels, 100 * 100);
    EXPECT_NEAR(b.minDepth, DepthOf(-1.0f), 1e-5f);
    // Everything else keeps the clear depth.
    EXPECT_EQ(std::count(depth.begin(), depth.end(), 1.0f), kSize * kSize - 2 * 100 * 100);

    // The world buffer holds the transposed world matrix: (x, y, z) sits in the last column.
    float* world = nullptr;
    ASSERT_EQ(left->GetConstantBuffer(0)->Map(0, nullptr, reinterpret_cast<void**>(&world)), S_OK);
    EXPECT_EQ(world[3], -3.0f);
    EXPECT_EQ(world[7], 2.0f);
    EXPECT_EQ(world[11], 0.0f);
    EXPECT_EQ(world[15], 1.0f);
    left->GetConstantBuffer(0)->Unmap(0, nullptr);
}

TEST_F(ShadowMap, SkinnedDepthMovesWithItsBones)
{
    StartScene();
    FBXCharacterData* rig = AddCharacter(L"Rig");
    ASSERT_EQ(rig->boneMatrices.size(), 3u);

    // Identity palette: the square stays at z = 0 over columns and rows 462..561.
    PrePass(L"SkeltalShadowMap")->AddDrawObject(rig);
    NextFrame();
    std::vector<float> depth = ReadShadowMap();
    Footprint at = FootprintIn(depth, 0, 0, kSize, kSize);
    EXPECT_EQ(at.left, 462);
    EXPECT_EQ(at.right, 561);
    EXPECT_EQ(at.top, 462);
    EXPECT_EQ(at.bottom, 561);
    EXPECT_NEAR(at.minDepth, DepthOf(0.0f), 1e-5f);
    EXPECT_NEAR(at.maxDepth, DepthOf(0.0f), 1e-5f);

    // Half of bone 1 moved by (4, 0, 2) and half of bone 2 moved by (0, 0, 4): the square moves by
    // (2, 0, 3), to columns 562..661 at depth of z = 3. The bones' translation sits in their
    // fourth row, as the model's palette holds it.
    rig->boneMatrices[1] = Translation(4.0f, 0.0f, 2.0f);
    rig->boneMatrices[2] = Translation(0.0f, 0.0f, 4.0f);
    PrePass(L"SkeltalShadowMap")->AddDrawObject(rig);
    NextFrame();
    depth = ReadShadowMap();
    at = FootprintIn(depth, 0, 0, kSize, kSize);
    EXPECT_EQ(at.left, 562);
    EXPECT_EQ(at.right, 661);
    EXPECT_EQ(at.top, 462);
    EXPECT_EQ(at.bottom, 561);
    EXPECT_EQ(at.texels, 100 * 100);
    EXPECT_NEAR(at.minDepth, DepthOf(3.0f), 1e-5f);
    EXPECT_NEAR(at.maxDepth, DepthOf(3.0f), 1e-5f);
}

TEST_F(ShadowMap, ShadowMapAndNormalBufferAreClearedEveryFrame)
{
    StartScene();
    FBXCharacterData* cube = AddCharacter(L"Cube");
    PrePass(L"StaticShadowMap")->AddDrawObject(cube);
    NextFrame();
    ASSERT_EQ(FootprintIn(ReadShadowMap(), 0, 0, kSize, kSize).texels, 100 * 100);

    // Something drew into the normal buffer.
    TextureEntry* normals = app->textureManager->Get(L"NormalBuffer");
    ASSERT_NE(normals, nullptr);
    constexpr D3D12_RESOURCE_STATES kShaderResource =
        D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
    Submit([&](ID3D12GraphicsCommandList* list) {
        auto barrier = CD3DX12_RESOURCE_BARRIER::Transition(normals->texture.Get(), kShaderResource,
                                                            D3D12_RESOURCE_STATE_RENDER_TARGET);
        list->ResourceBarrier(1, &barrier);
        const FLOAT colour[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        list->ClearRenderTargetView(normals->rtvHeap->GetCPUDescriptorHandleForHeapStart(), colour, 0, nullptr);
        barrier = CD3DX12_RESOURCE_BARRIER::Transition(normals->texture.Get(), D3D12_RESOURCE_STATE_RENDER_TARGET,
                                                       kShaderResource);
        list->ResourceBarrier(1, &barrier);
    });
    std::vector<float> texels = ReadNormalBuffer();
    ASSERT_EQ(texels.size(), size_t{960} * 540 * 4);
    EXPECT_EQ(texels[0], 1.0f);

    // A frame with nothing queued: both are clean again, the normal buffer back in its state.
    NextFrame();
    const std::vector<float> depth = ReadShadowMap();
    EXPECT_EQ(std::count(depth.begin(), depth.end(), 1.0f), kSize * kSize);
    texels = ReadNormalBuffer();
    EXPECT_EQ(std::count(texels.begin(), texels.end(), 0.0f), static_cast<long>(texels.size()));

    // And again in the next frame, after a cube was drawn.
    PrePass(L"StaticShadowMap")->AddDrawObject(cube);
    NextFrame();
    NextFrame();
    const std::vector<float> later = ReadShadowMap();
    EXPECT_EQ(std::count(later.begin(), later.end(), 1.0f), kSize * kSize);
}

// Without the scene's directional light there is no view to draw from: the frame goes on and
// the shadow map keeps its clear depth. Without "NormalBuffer" the reset still clears the shadow.
TEST_F(ShadowMap, MissingLightOrNormalBufferDrawNothingAndCrashNothing)
{
    StartScene();
    FBXCharacterData* cube = AddCharacter(L"Cube");
    PrePass(L"StaticShadowMap")->AddDrawObject(cube);
    NextFrame();
    ASSERT_EQ(FootprintIn(ReadShadowMap(), 0, 0, kSize, kSize).texels, 100 * 100);

    LightManager::GetInstance()->directionalLights.clear();
    app->textureManager->Release(L"NormalBuffer");
    PrePass(L"StaticShadowMap")->AddDrawObject(cube);
    NextFrame();
    EXPECT_TRUE(PrePass(L"StaticShadowMap")->drawList.empty());
    const std::vector<float> depth = ReadShadowMap();
    EXPECT_EQ(std::count(depth.begin(), depth.end(), 1.0f), kSize * kSize);
}

}  // namespace
