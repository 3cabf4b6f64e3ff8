// A skinned mesh casts its shadow where it is drawn: the shadow pre-pass and the lit and unlit
// passes pose every vertex the same way, whatever its weights sum to. The camera looks through the
// light's own view and projection (widened to the back buffer's shape), so a shadow-map texel and a
// screen pixel differ only by a whole-pixel shift.
#include <gtest/gtest.h>
#include <DirectXMath.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/UploadBufferWrites.h"
#include "models/FBXCharacterData.h"
#include "models/MeshVertex.h"
#include "rendering/LightManager.h"
#include "rendering/ShadowMapPipeline.h"
#include "support/case_name.h"
#include "support/lighting_scene.h"

using namespace DirectX;
using testing_support::HandMadeMesh;
using testing_support::LightingScene;
using testing_support::RgbaImage;

namespace {

constexpr int kShadowSize = 1024;
constexpr int kScreenWidth = 960, kScreenHeight = 540;

// A screen pixel's place in the shadow map: both centre the light's view, 1024 texels against
// 960 x 540 pixels at the same scale.
constexpr int kShiftX = (kShadowSize - kScreenWidth) / 2;
constexpr int kShiftY = (kShadowSize - kScreenHeight) / 2;

// Influences of one corner: the weight on bone 1 (first slot) and on bone 2 (sixth slot, in the
// second set of four).
struct CornerWeights {
    float bone1, bone2;
};

struct SkinCase {
    const char* name;
    std::array<CornerWeights, 4> corners;  // (-1, -1), (-1, 1), (1, 1), (1, -1)
    int covered;                           // texels (0.02 units square) the posed square covers
};

// The bounding box of the covered texels or pixels, in shadow-map coordinates, and their number.
struct Footprint {
    int left = kShadowSize, top = kShadowSize, right = -1, bottom = -1;
    int count = 0;

    void Add(int x, int y)
    {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    bool operator==(const Footprint& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom && count == o.count;
    }
};

std::ostream& operator<<(std::ostream& out, const Footprint& f)
{
    return out << "columns " << f.left << ".." << f.right << ", rows " << f.top << ".." << f.bottom << ", " << f.count
               << " covered";
}

void PrintTo(const SkinCase& skinCase, std::ostream* out) { *out << skinCase.name; }

Footprint ShadowFootprint(const std::vector<float>& depth)
{
    Footprint found;
    for (int y = 0; y < kShadowSize; ++y)
        for (int x = 0; x < kShadowSize; ++x)
            if (depth[size_t(y) * kShadowSize + x] < 1.0f) found.Add(x, y);
    return found;
}

// The pixels that differ from the empty frame, moved into shadow-map coordinates.
Footprint ScreenFootprint(const RgbaImage& image, const RgbaImage& empty)
{
    Footprint found;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
            const size_t i = (size_t(y) * kScreenWidth + x) * 4;
            if (!std::equal(&image.rgba[i], &image.rgba[i + 3], &empty.rgba[i])) found.Add(x + kShiftX, y + kShiftY);
        }
    return found;
}

// A 2 x 2 square at z = 0 facing the light, clockwise seen from it.
HandMadeMesh SkinnedSquare(const SkinCase& skinCase)
{
    const XMFLOAT2 corners[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    std::vector<SkinnedMeshVertex> vertices;
    for (int i = 0; i < 4; ++i) {
        SkinnedMeshVertex vertex{};
        vertex.vertex.position[0] = corners[i].x;
        vertex.vertex.position[1] = corners[i].y;
        vertex.vertex.normal[2] = -1.0f;
        vertex.vertex.tangent[0] = 1.0f;
        vertex.vertex.color[0] = vertex.vertex.color[1] = vertex.vertex.color[2] = vertex.vertex.color[3] = 1.0f;
        vertex.boneIndices[0] = 1;
        vertex.boneWeights[0] = skinCase.corners[i].bone1;
        vertex.boneIndices[5] = 2;
        vertex.boneWeights[5] = skinCase.corners[i].bone2;
        vertices.push_back(vertex);
    }
    return HandMadeMesh::Of(vertices, {0, 1, 2, 0, 2, 3});
}

class SkinnedShadow : public LightingScene, public testing::WithParamInterface<SkinCase> {
protected:
    // The light travels along +z from in front of the origin; the main camera sees through its eye.
    void LookThroughTheLight()
    {
        DirectionalLight* light = LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL");
        light->lightDirection = {0.0f, 0.0f, 1.0f, 0.0f};
        light->UpdateShadowView(XMFLOAT3(0.0f, 0.0f, 0.0f), XMFLOAT3(0.0f, 0.0f, 5.0f));
        auto* shadow = dynamic_cast<ShadowMapPipeline*>(PrePass(L"SkeltalShadowMap"));
        ASSERT_NE(shadow, nullptr);
        const XMMATRIX widen = XMMatrixScaling(float(kShadowSize) / kScreenWidth, float(kShadowSize) / kScreenHeight, 1.0f);
        CharacterData* camera = AddPerspectiveCamera(L"MainCamera", {0, 0, -95}, {0, 0, 5});
        WriteTransposedMatrix(camera->GetConstantBuffer(0), XMLoadFloat4x4(&light->lightView));
        WriteTransposedMatrix(camera->GetConstantBuffer(1), XMLoadFloat4x4(&shadow->projection) * widen);
    }
};

TEST_P(SkinnedShadow, ShadowFootprintIsWhereEachPassDrawsTheSquare)
{
    StartScene();
    ASSERT_FALSE(HasFailure());
    LookThroughTheLight();
    AddMaterial(AddModel(L"Square", {SkinnedSquare(GetParam())}, 3), L"SquareMaterial", {0.9f, 0.3f, 0.2f});
    FBXCharacterData* square = AddCharacter(L"Square");
    XMStoreFloat4x4(&square->boneMatrices[1], XMMatrixTranslation(2.0f, 1.0f, 0.0f));
    XMStoreFloat4x4(&square->boneMatrices[2], XMMatrixTranslation(-1.0f, 3.0f, 0.0f));
    const RgbaImage empty = RenderFrame();

    const struct {
        const char* name;
        const wchar_t* pipeline;
    } passes[] = {{"lit", L"SkeltalLambert"}, {"unlit", L"AnimationFBX"}};
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        PrePass(L"SkeltalShadowMap")->AddDrawObject(square);
        MainPass(pass.pipeline)->AddDrawObject(square);
        const RgbaImage image = RenderFrame();
        const Footprint drawn = ScreenFootprint(image, empty);
        const Footprint cast = ShadowFootprint(ReadShadowMap());
        EXPECT_EQ(drawn.count, GetParam().covered);
        EXPECT_EQ(cast, drawn);
    }
}

// Bone 1 moves by (2, 1, 0) and bone 2 by (-1, 3, 0); weights are used as they are stored.
INSTANTIATE_TEST_SUITE_P(
    WeightSums, SkinnedShadow,
    testing::Values(
        // Moved by (0.5, 2, 0): 100 x 100 texels.
        SkinCase{"SumToOne", {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}}, 10000},
        // Half of that: half the size and half-way moved, 50 x 50 texels.
        SkinCase{"SumToHalf", {{{0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.25f}}}, 2500},
        // The corner without weights stays at (1, 1); the others move as in the first case, which
        // leaves one triangle of 1.5 square units (the other lies flat along y = 1).
        SkinCase{"OneCornerUnweighted", {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.5f, 0.5f}}}, 3750}),
    CaseName());

}  // namespace
