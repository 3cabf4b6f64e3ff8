/*
 * Builds the fixed lighting scene on the headless device and draws it one frame at a time.
 * StartScene first writes the test textures as PNG files, then starts the application with a setup
 * callback that registers the lights, the pre-pass, the textures and every pipeline variant. Only
 * once the device runs does it add the hand-made meshes as models with materials, swap the
 * application's scene for a CameraScene holding the two fixed cameras, and place the characters
 * and sprites. QueueScene hands those objects to main-pass pipelines, and RenderFrame advances one
 * frame and reads the presented image. TearDown waits for the GPU, frees the sprites and puts the
 * original scene back before the base fixture's teardown.
 */
#include "support/lighting_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "engine/MeshBufferManager.h"
#include "engine/PipelineGroup.h"
#include "engine/TextureManager.h"
#include "engine/UploadBufferWrites.h"
#include "game/KestrelScene.h"
#include "models/FBXCharacterData.h"
#include "models/FBXMaterialData.h"
#include "models/FBXMeshData.h"
#include "models/FBXModelData.h"
#include "models/MeshVertex.h"
#include "platform/testing/graphics_seams.h"
#include "rendering/EdgeDrawPipeline.h"
#include "rendering/LightManager.h"
#include "rendering/SpriteCharacter.h"
#include "rendering/SpriteRenderPipeline.h"
#include "rendering/StandardLightingPipeline.h"

using namespace DirectX;

namespace testing_support {

namespace {

// The play camera's settings: half of a 90-degree vertical view, 960 x 540, 0.01 to 1000.
constexpr float kFov = 0.7853982f;
constexpr float kNear = 0.01f;
constexpr float kFar = 1000.0f;

// Update does no work and reports success, so this component never rewrites the matrices that the
// Add...Camera methods put into its object's buffers.
class FixedCamera : public GameComponent {
public:
    bool Update() override { return true; }
};

// The game's scene, for its camera map; a screen change builds nothing and succeeds.
class CameraScene : public KestrelScene {
public:
    HRESULT ChangeState(int32_t) override { return S_OK; }
};

struct Vertex {
    XMFLOAT3 position;
    XMFLOAT3 normal;
    XMFLOAT2 uv;
};

// Tangents as the model loader derives them from the normal (not normalised; zero straight down).
StaticMeshVertex ToStatic(const Vertex& v)
{
    StaticMeshVertex out{};
    out.position[0] = v.position.x;
    out.position[1] = v.position.y;
    out.position[2] = v.position.z;
    out.normal[0] = v.normal.x;
    out.normal[1] = v.normal.y;
    out.normal[2] = v.normal.z;
    // The tangent is the normal crossed with +y, (-nz, 0, nx), with y left at zero from the
    // value-initialised vertex: (0, 0, -1) gives (1, 0, 0) and (1, 0, 0) gives (0, 0, 1). Normals
    // with y of at least 0.99 take the fixed (1, 0, 0) instead, while a normal straight down gives
    // (0, 0, 0).
    if (v.normal.y < 0.99f) {
        out.tangent[0] = -v.normal.z;
        out.tangent[2] = v.normal.x;
    } else {
        out.tangent[0] = 1.0f;
    }
    out.color[0] = out.color[1] = out.color[2] = out.color[3] = 1.0f;
    out.texcoord[0] = v.uv.x;
    out.texcoord[1] = v.uv.y;
    return out;
}

// Quads given by a corner and two edges turning clockwise seen from the front (left-handed, y up).
struct QuadList {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // Adds four new vertices a, a+u, a+u+v, a+v with texcoords (0,1), (0,0), (1,0), (1,1), and the
    // triangles 0-1-2 and 0-2-3, all sharing the flat normal normalize(u × v). For the ground, u
    // (0,0,10) and v (10,0,0) give u × v = (0,100,0), so the normal is +y.
    void Add(XMFLOAT3 a, XMFLOAT3 u, XMFLOAT3 v)
    {
        const XMVECTOR normal = XMVector3Normalize(XMVector3Cross(XMLoadFloat3(&u), XMLoadFloat3(&v)));
        XMFLOAT3 n;
        XMStoreFloat3(&n, normal);
        // base is read before the pushes, so the indices address this quad's own four vertices;
        // quads never share vertices.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        vertices.push_back({a, n, {0, 1}});
        vertices.push_back({{a.x + u.x, a.y + u.y, a.z + u.z}, n, {0, 0}});
        vertices.push_back({{a.x + u.x + v.x, a.y + u.y + v.y, a.z + u.z + v.z}, n, {1, 0}});
        vertices.push_back({{a.x + v.x, a.y + v.y, a.z + v.z}, n, {1, 1}});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }

    HandMadeMesh Static() const
    {
        std::vector<StaticMeshVertex> out;
        for (const Vertex& v : vertices) out.push_back(ToStatic(v));
        return HandMadeMesh::Of(out, indices);
    }
};

// A box of the given half sizes around (cx, cy, cz).
QuadList Box(float cx, float cy, float cz, float hx, float hy, float hz)
{
    // Six separate quads give 24 vertices and 36 indices, so each face keeps a flat normal. For
    // the -z face, u × v = (0, 0, -4·hx·hy), which points away from the centre, as it does for
    // every face.
    QuadList q;
    q.Add({cx - hx, cy - hy, cz - hz}, {0, 2 * hy, 0}, {2 * hx, 0, 0});   // -z
    q.Add({cx + hx, cy - hy, cz + hz}, {0, 2 * hy, 0}, {-2 * hx, 0, 0});  // +z
    q.Add({cx - hx, cy - hy, cz + hz}, {0, 2 * hy, 0}, {0, 0, -2 * hz});  // -x
    q.Add({cx + hx, cy - hy, cz - hz}, {0, 2 * hy, 0}, {0, 0, 2 * hz});   // +x
    q.Add({cx - hx, cy + hy, cz - hz}, {0, 0, 2 * hz}, {2 * hx, 0, 0});   // +y
    q.Add({cx - hx, cy - hy, cz + hz}, {0, 0, -2 * hz}, {2 * hx, 0, 0});  // -y
    return q;
}

// A ball of smooth normals, 16 rings of 24 segments; the bottom pole's normal points straight down,
// so its tangent is zero.
HandMadeMesh Ball(float radius)
{
    // A grid of 17 rows by 25 columns, 425 vertices. Theta runs from 0 at the top pole to pi at
    // the bottom, and phi runs from 0 to 2pi. Column 24 repeats column 0's positions with u 1
    // instead of 0, so texcoords run from 0 to 1 across the seam.
    constexpr int kRings = 16, kSegments = 24;
    std::vector<StaticMeshVertex> vertices;
    std::vector<uint32_t> indices;
    for (int r = 0; r <= kRings; ++r) {
        const float theta = XM_PI * float(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = XM_2PI * float(s) / kSegments;
            const XMFLOAT3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            vertices.push_back(ToStatic({{n.x * radius, n.y * radius, n.z * radius}, n,
                                         {float(s) / kSegments, float(r) / kRings}}));
        }
    }
    // at(r, s) = r * 25 + s; for example at(1, 0) is 25, the first vertex of the second ring.
    auto at = [](int r, int s) { return uint32_t(r * (kSegments + 1) + s); };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        // Keep the winding clockwise seen from outside.
        const XMVECTOR pa = XMLoadFloat3(reinterpret_cast<const XMFLOAT3*>(vertices[a].position));
        const XMVECTOR pb = XMLoadFloat3(reinterpret_cast<const XMFLOAT3*>(vertices[b].position));
        const XMVECTOR pc = XMLoadFloat3(reinterpret_cast<const XMFLOAT3*>(vertices[c].position));
        // b and c are swapped when the cross of edges ab and ac points against the sum of the
        // three positions. On a ball centred at the origin that sum points outward, so every
        // triangle ends up with the same orientation that QuadList gets from u × v for its
        // triangle 0-1-2.
        const XMVECTOR outward = XMVectorAdd(XMVectorAdd(pa, pb), pc);
        if (XMVectorGetX(XMVector3Dot(XMVector3Cross(pb - pa, pc - pa), outward)) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    };
    // Every vertex of ring 0 sits on the top pole and every vertex of ring 16 on the bottom one.
    // The first triangle of a cell is skipped on the top ring and the second on the bottom ring,
    // where each would have two coincident corners. That leaves 24 + 14·48 + 24 = 720 triangles.
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            if (r != 0) triangle(at(r, s), at(r, s + 1), at(r + 1, s));
            if (r != kRings - 1) triangle(at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    return HandMadeMesh::Of(vertices, indices);
}

// A square bar from y 0 to 2 on two bones: bone 0 below the joint at y 1, bone 1 above, blended
// over the ring at the joint.
HandMadeMesh SkinnedBar()
{
    QuadList sides;
    constexpr float h = 0.2f;
    // Four segments 0.5 high with four sides each, plus the upward-facing top cap at y 2 and no
    // bottom face: 17 quads, 68 vertices. Splitting the sides puts vertex rows at y 0, 0.5, 1, 1.5
    // and 2, so the weights below can change along the bar.
    for (int segment = 0; segment < 4; ++segment) {
        const float y = 0.5f * float(segment);
        sides.Add({-h, y, -h}, {0, 0.5f, 0}, {2 * h, 0, 0});
        sides.Add({h, y, h}, {0, 0.5f, 0}, {-2 * h, 0, 0});
        sides.Add({-h, y, h}, {0, 0.5f, 0}, {0, 0, -2 * h});
        sides.Add({h, y, -h}, {0, 0.5f, 0}, {0, 0, 2 * h});
    }
    sides.Add({-h, 2.0f, -h}, {0, 0, 2 * h}, {2 * h, 0, 0});
    std::vector<SkinnedMeshVertex> vertices;
    for (const Vertex& v : sides.vertices) {
        SkinnedMeshVertex out{};
        out.vertex = ToStatic(v);
        // upper = clamp(y - 0.5, 0, 1). Rows at y 0 and 0.5 get 0 and follow bone 0 only, the
        // joint row at y 1 gets 0.5 on each bone, and rows at 1.5 and 2 follow bone 1 only; the
        // two weights always sum to 1.
        const float upper = std::clamp((v.position.y - 0.5f) / 1.0f, 0.0f, 1.0f);
        out.boneIndices[0] = 0;
        out.boneIndices[1] = 1;
        out.boneWeights[0] = 1.0f - upper;
        out.boneWeights[1] = upper;
        vertices.push_back(out);
    }
    return HandMadeMesh::Of(vertices, sides.indices);
}

// Textures of the scene, written as PNG files: a checker for the box, the toon ramp (a dark band,
// a soft step, a light band) and a ring for the sprites with a transparent inside and outside and a
// half-transparent rim.
RgbaImage Checker()
{
    // 64 x 64 pixels stored row by row, four bytes each, all opaque.
    RgbaImage image{64, 64, {}};
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            // The squares are 16 pixels wide, and a square is light where its column plus its row
            // is even. Pixel (0, 0) is light (235, 200, 120); pixel (20, 5) lies in square (1, 0)
            // and is dark (60, 90, 160).
            const bool light = ((x / 16) + (y / 16)) % 2 == 0;
            image.rgba.insert(image.rgba.end(), {uint8_t(light ? 235 : 60), uint8_t(light ? 200 : 90),
                                                 uint8_t(light ? 120 : 160), 255});
        }
    return image;
}

}  // namespace

void LightingScene::TearDown()
{
    // As in the base teardown, the GPU must be finished before the sprites released next lose
    // their resources.
    if (app && app->device && app->fence) app->WaitForGpu(app->frameIndex);
    opaqueSprite.reset();
    blendedSprite.reset();
    // Moving the saved scene back destroys the CameraScene, whose camera map points at components
    // owned by cameraObjects_, before those objects are cleared. When StartScene never reached the
    // swap, testScene_ is empty and the current scene is left alone.
    if (testScene_) app->scene = std::move(testScene_);
    cameraObjects_.clear();
    RenderFixture::TearDown();
}

void LightingScene::AddMaterial(FBXModelData* model, const std::wstring& name, XMFLOAT3 diffuse,
                                const wchar_t* texture)
{
    auto material = std::make_unique<FBXMaterialData>();
    material->ownsTextures = false;
    material->ambient = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
    material->diffuse = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
    material->specular = {1.0f, 1.0f, 1.0f, 0.6f};
    // Without a texture name, diffuseTextures and textureMask stay as the material was
    // constructed, and only the colours apply.
    if (texture != nullptr) {
        material->diffuseTextures.push_back(texture);
        material->textureMask = static_cast<uint32_t>(TextureKind::Diffuse);
    }
    // WriteConstants runs after every field is set, so the written constants hold these colours
    // and the texture mask.
    material->WriteConstants();
    // The model's material map is keyed by name, so reusing a name replaces the earlier material.
    // Every mesh then points at this one, and a later call on the same model repoints them all.
    model->materials[name] = std::move(material);
    for (auto& mesh : model->meshes) mesh->materialName = name;
}

// state + 1 always differs from state, so a change is pending whatever the current state is: from
// 3 it asks for 4.
void LightingScene::RequestScreenChange() { app->scene->requestedState = app->scene->state + 1; }

CharacterData* LightingScene::AddPerspectiveCamera(const std::wstring& name, XMFLOAT3 eye, XMFLOAT3 target)
{
    auto* data = new CharacterData();
    // The sizes fit, in order, a 4 x 4 float view matrix (64 bytes), the projection (64 bytes) and
    // the eye as one float4 (16 bytes).
    data->AddConstantBuffer(64, nullptr);
    data->AddConstantBuffer(64, nullptr);
    data->AddConstantBuffer(16, nullptr);
    const XMVECTOR eyeVector = XMLoadFloat3(&eye);
    // The view looks along target - eye with +y up; for the main camera that is from (0, 2, -3)
    // along (0, -1.6, 3.6). The projection has a vertical field of kFov * 2 = pi/2 and an aspect
    // of 960/540 ≈ 1.78.
    const XMMATRIX view = XMMatrixLookToLH(eyeVector, XMLoadFloat3(&target) - eyeVector, XMVectorSet(0, 1, 0, 0));
    WriteTransposedMatrix(data->GetConstantBuffer(0), view);
    WriteTransposedMatrix(data->GetConstantBuffer(1),
                          XMMatrixPerspectiveFovLH(kFov * 2.0f, 960.0f / 540.0f, kNear, kFar));
    const XMFLOAT4 eyeConstants{eye.x, eye.y, eye.z, 0.0f};
    WriteUploadBuffer(data->GetConstantBuffer(2), &eyeConstants, sizeof(eyeConstants));
    auto object = std::make_unique<GameObject>(data);
    auto* camera = new FixedCamera();
    object->AddComponent(camera);
    // The cast needs the application's scene to be a KestrelScene, which holds once StartScene has
    // swapped in CameraScene. A second camera of the same name replaces the first in the map,
    // while the first one's object stays in cameraObjects_.
    static_cast<KestrelScene*>(app->scene.get())->cameras[name] = camera;
    cameraObjects_.push_back(std::move(object));
    return data;
}

CharacterData* LightingScene::AddScreenCamera(const std::wstring& name)
{
    auto* data = new CharacterData();
    data->AddConstantBuffer(64, nullptr);
    data->AddConstantBuffer(64, nullptr);
    WriteTransposedMatrix(data->GetConstantBuffer(0), XMMatrixIdentity());
    // With an identity view, this box is 960 wide and 540 high around the origin, so x runs from
    // -480 to 480 and y from -270 to 270, keeping depths 0.01 to 3. The sprites at x ±380, y 190
    // lie inside. This camera has no eye buffer.
    WriteTransposedMatrix(data->GetConstantBuffer(1), XMMatrixOrthographicLH(960.0f, 540.0f, 0.01f, 3.0f));
    auto object = std::make_unique<GameObject>(data);
    auto* camera = new FixedCamera();
    object->AddComponent(camera);
    static_cast<KestrelScene*>(app->scene.get())->cameras[name] = camera;
    cameraObjects_.push_back(std::move(object));
    return data;
}

void LightingScene::StartScene()
{
    // The textures are written before start-up because the setup callback loads them from these
    // paths; files_ is a fixture member, so they remain for the whole test.
    const std::filesystem::path checker = files_.Path() / "checker.png";
    const std::filesystem::path ramp = files_.Path() / "ramp.png";
    const std::filesystem::path ring = files_.Path() / "ring.png";
    {
        WritePng(checker.string(), Checker());
        RgbaImage tone{256, 4, {}};
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 256; ++x) {
                // t is 0 up to x 114 and 1 from x 141, so the ramp rises from (152, 158, 190) to
                // white over x 115 to 140; at x 128, t ≈ 0.52 and red ≈ 205. All four rows are
                // identical.
                const float t = std::clamp((float(x) / 255.0f - 0.45f) / 0.1f, 0.0f, 1.0f);
                tone.rgba.insert(tone.rgba.end(), {uint8_t(152 + t * 103), uint8_t(158 + t * 97), uint8_t(190 + t * 65), 255});
            }
        WritePng(ramp.string(), tone);
        RgbaImage rings{32, 32, {}};
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 32; ++x) {
                // d is the distance from the image centre (15.5, 15.5). Pixel (2, 15) lies about
                // 13.5 away, in the 128-alpha rim, and the corners are fully transparent. Green
                // x*8 and blue y*8 reach at most 248, so no byte overflows.
                const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
                const uint8_t alpha = d < 8.0f ? 0 : d < 13.0f ? 255 : d < 15.5f ? 128 : 0;
                rings.rgba.insert(rings.rgba.end(), {255, uint8_t(x * 8), uint8_t(y * 8), alpha});
            }
        WritePng(ring.string(), rings);
    }

    // The callback runs inside Start as the scene's initialisation. An ASSERT in it leaves only
    // the lambda, so the HasFailure check after StartWith is what stops StartScene when any step
    // failed.
    StartWith([&] {
        SetSceneLights();
        RegisterPrePass();
        ID3D12Device* device = app->device.Get();
        ASSERT_EQ(app->meshBufferManager->CreateBuiltinMeshes(), S_OK);
        ASSERT_EQ(app->textureManager->LoadTexture(device, L"ToneTexture", ramp.wstring().c_str()), S_OK);
        ASSERT_EQ(app->textureManager->LoadTexture(device, L"SceneChecker", checker.wstring().c_str()), S_OK);
        ASSERT_EQ(app->textureManager->LoadTexture(device, L"SceneRing", ring.wstring().c_str()), S_OK);
        app->UploadTextures();
        // The wait after UploadTextures lets the texture copies finish before start-up continues.
        app->WaitForGpu(app->frameIndex);

        app->postPassPipelines->Register(L"EdgeDraw", new EdgeDrawPipeline());
        auto* opaque = new SpriteRenderPipeline();
        app->mainPipelines->Register(L"Sprite", opaque);
        auto* blended = new SpriteRenderPipeline();
        blended->alphaBlend = true;
        app->mainPipelines->Register(L"AlphaSprite", blended);
        const struct {
            const wchar_t* name;
            uint32_t flags;
        } variants[] = {{L"StaticFBX", 0},   {L"AnimationFBX", 1}, {L"StaticLambert", 2}, {L"SkeltalLambert", 3},
                        {L"StaticPhong", 6}, {L"SkeltalPhong", 7}, {L"StaticBlinn", 10},  {L"SkeltalBlinn", 11},
                        {L"StaticToon", 270}, {L"SkeltalToon", 271}};
        for (const auto& variant : variants) {
            // Bit 0 marks the skinned variants and gives them the bones parameter; any of bits 1
            // to 3 (mask 0xE) makes a variant lit, with the ambient and directional parameters.
            // StaticFBX (0) is unskinned and unlit, SkeltalPhong (7) is skinned and lit, and
            // StaticToon (270 = 0x10E) is unskinned and lit.
            const bool lit = (variant.flags & 0xE) != 0;
            app->mainPipelines->Register(
                variant.name, new StandardLightingPipeline(variant.flags, (variant.flags & 1) ? RootParamBones : RootParamNone,
                                                           lit ? RootParamAmbient : RootParamNone,
                                                           lit ? RootParamDirectional : RootParamNone));
        }
    });
    ASSERT_FALSE(HasFailure());

    // Built after start-up: AddModel's meshes and the materials' buffers need the running device.
    QuadList plane;
    plane.Add({-5, 0, -4}, {0, 0, 10}, {10, 0, 0});
    AddMaterial(AddModel(L"Ground", {plane.Static()}), L"GroundMaterial", {0.75f, 0.8f, 0.7f}, nullptr);
    AddMaterial(AddModel(L"Box", {Box(0, 0, 0, 0.5f, 0.5f, 0.5f).Static()}), L"BoxMaterial", {1, 1, 1}, L"SceneChecker");
    // Only the bar is made with two bones, matching the two bone slots its vertices use.
    AddMaterial(AddModel(L"Bar", {SkinnedBar()}, 2), L"BarMaterial", {0.95f, 0.55f, 0.2f}, nullptr);
    AddMaterial(AddModel(L"Ball", {Ball(0.55f)}), L"BallMaterial", {0.45f, 0.7f, 1.0f}, nullptr);
    AddMaterial(AddModel(L"ShinyBall", {Ball(0.4f)}), L"ShinyMaterial", {0.85f, 0.2f, 0.25f}, nullptr);

    // The application's own scene is kept in testScene_ for TearDown. The CameraScene takes its
    // state as both state and requested state, so no change is pending when frames start.
    testScene_ = std::move(app->scene);
    auto kestrel = std::make_unique<CameraScene>();
    kestrel->state = kestrel->requestedState = testScene_->state;
    app->scene = std::move(kestrel);

    const XMFLOAT3 eye{0.0f, 2.0f, -3.0f};
    const XMFLOAT3 target{0.0f, 0.4f, 0.6f};
    AddPerspectiveCamera(L"MainCamera", eye, target);
    AddScreenCamera(L"HUDCamera");
    // The shadow view takes the main camera's eye and target, on the light that SetSceneLights
    // registered under this name during start-up.
    LightManager::GetInstance()->GetDirectionalLight(L"SCENE_DIRECTIONAL")->UpdateShadowView(eye, target);

    ground = AddCharacter(L"Ground");
    box = AddCharacter(L"Box");
    // Each model rests on the ground: the box centre at 0.5 is its half size, the balls sit at
    // their radii 0.55 and 0.4, and the bar stands on its base at y 0.
    box->position = {1.1f, 0.5f, 0.4f};
    box->rotation = {0.0f, 30.0f, 0.0f};
    bar = AddCharacter(L"Bar");
    bar->position = {-1.2f, 0.0f, 0.6f};
    bar->rotation = {0.0f, -20.0f, 0.0f};
    // The pose at the bar's fixed frame: the upper bone bent by 40 degrees about z at the joint.
    XMStoreFloat4x4(&bar->boneMatrices[1], XMMatrixTranslation(0, -1, 0) * XMMatrixRotationZ(XMConvertToRadians(40.0f)) *
                                               XMMatrixTranslation(0, 1, 0));
    ball = AddCharacter(L"Ball");
    ball->position = {0.0f, 0.55f, 1.9f};
    shiny = AddCharacter(L"ShinyBall");
    shiny->position = {-0.35f, 0.4f, -0.6f};

    opaqueSprite = std::make_unique<SpriteCharacter>();
    opaqueSprite->SetCameraName(L"HUDCamera");
    opaqueSprite->textureName = L"SceneRing";
    // Both sprites show the whole ring texture (uv 0 to 1) on a 128 x 128 frame under HUDCamera,
    // mirrored left and right at y 190. The blended one is tinted and has colour alpha 0.7.
    opaqueSprite->SetFrame(128.0f, 128.0f, {0, 0, 1, 1});
    opaqueSprite->color = {1.0f, 1.0f, 1.0f, 1.0f};
    opaqueSprite->position = {-380.0f, 190.0f, 0.0f};
    blendedSprite = std::make_unique<SpriteCharacter>();
    blendedSprite->SetCameraName(L"HUDCamera");
    blendedSprite->textureName = L"SceneRing";
    blendedSprite->SetFrame(128.0f, 128.0f, {0, 0, 1, 1});
    blendedSprite->color = {0.4f, 1.0f, 0.6f, 0.7f};
    blendedSprite->position = {380.0f, 190.0f, 0.0f};
}

void LightingScene::QueueScene(const std::wstring& staticVariant, const std::wstring& skinnedVariant)
{
    // Both named variants must exist, or ASSERT_NE leaves before anything is queued. Whatever the
    // names, the ball always goes to StaticToon and the sprites to the two sprite pipelines.
    RenderPipeline* staticPipeline = MainPass(staticVariant);
    RenderPipeline* skinnedPipeline = MainPass(skinnedVariant);
    ASSERT_NE(staticPipeline, nullptr);
    ASSERT_NE(skinnedPipeline, nullptr);
    staticPipeline->AddDrawObject(ground);
    staticPipeline->AddDrawObject(box);
    staticPipeline->AddDrawObject(shiny);
    skinnedPipeline->AddDrawObject(bar);
    MainPass(L"StaticToon")->AddDrawObject(ball);
    MainPass(L"Sprite")->AddDrawObject(opaqueSprite.get());
    MainPass(L"AlphaSprite")->AddDrawObject(blendedSprite.get());
}

RgbaImage LightingScene::RenderFrame()
{
    NextFrame();
    // The image comes from the swap chain after NextFrame has presented, and its width, height and
    // bytes are copied as they are.
    const platform::testing::Pixels pixels = platform::testing::ReadLastPresentedImage(app->swapChain.Get());
    return {pixels.width, pixels.height, pixels.rgba};
}

}  // namespace testing_support
