// Per-object render data: the cached world matrix and its inverse, constant-buffer slots, the
// pipeline lookup and the camera name.
#include <gtest/gtest.h>
#include <DirectXMath.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/PipelineGroup.h"
#include "engine/RenderPipeline.h"
#include "support/fake_application.h"

using namespace DirectX;

namespace {

// Element (row, column) of Scale x RotZ x RotX x RotY x Translate written out by hand, in double.
struct Placement {
    // A position, a rotation in degrees about each axis, and a scale along each axis.
    XMFLOAT3 position, rotation, scale;
};

// Builds the expected world matrix in double and without DirectXMath, so the expected values are
// free of the float rounding of the code under test; row vectors are used, so the translation sits
// in the fourth row.
void HandWorld(const Placement& p, double out[4][4])
{
    // Converts degrees to radians.
    const double k = 3.14159265358979323846 / 180.0;
    const double cx = std::cos(p.rotation.x * k), sx = std::sin(p.rotation.x * k);
    const double cy = std::cos(p.rotation.y * k), sy = std::sin(p.rotation.y * k);
    const double cz = std::cos(p.rotation.z * k), sz = std::sin(p.rotation.z * k);
    // Rows of RotZ x RotX x RotY for row vectors.
    const double r[3][3] = {
        {cz * cy + sz * sx * sy, sz * cx, -cz * sy + sz * sx * cy},
        {-sz * cy + cz * sx * sy, cz * cx, sz * sy + cz * sx * cy},
        {cx * sy, -sx, cx * cy},
    };
    // Scaling is the leftmost factor, so it multiplies each of the first three rotation rows by
    // its own axis's scale.
    const double s[3] = {p.scale.x, p.scale.y, p.scale.z};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) out[row][column] = s[row] * r[row][column];
        out[row][3] = 0.0;
    }
    out[3][0] = p.position.x;
    out[3][1] = p.position.y;
    out[3][2] = p.position.z;
    out[3][3] = 1.0;
}

// Clears the global application pointer before destroying the application, then requires every
// fake resource to have been released, which catches a buffer that is never freed.
class FakeApplication : public testing::Test {
protected:
    void TearDown() override
    {
        g_application = nullptr;
        application.reset();
        EXPECT_EQ(device.liveResources, 0);
    }

    testing_support::FakeApplicationScope scope;
    testing_support::FakeDevice& device = scope.device;
    std::unique_ptr<Application>& application = scope.application;
};

// A pipeline that does nothing; the tests only compare its address.
class NamedPipeline : public RenderPipeline {
public:
    HRESULT Reset() override { return S_OK; }
    HRESULT Initialize(ID3D12Device*) override { return S_OK; }
    ID3D12GraphicsCommandList* Draw() override { return nullptr; }
};

}  // namespace

TEST(CharacterData, StartsAtTheOriginUnrotatedUnscaledDrawnWithTheMainCamera)
{
    CharacterData data;
    EXPECT_EQ(data.position.x, 0.0f);
    EXPECT_EQ(data.rotation.y, 0.0f);
    EXPECT_EQ(data.scale.z, 1.0f);
    EXPECT_TRUE(data.dirty);
    EXPECT_EQ(data.pipeline, nullptr);
    EXPECT_EQ(data.constantBufferCount, 0u);
    EXPECT_TRUE(data.constantBuffers.empty());
    EXPECT_EQ(data.cameraName, L"MainCamera");
    data.SetCameraName(L"HUDCamera");
    EXPECT_EQ(data.cameraName, L"HUDCamera");
}

// Each element is checked to 2e-6 relative for magnitudes above 1 and to 2e-6 absolute below, so
// an expected 5 allows an error of 1e-5.
TEST(CharacterData, WorldMatrixMatchesHandComputedPlacements)
{
    // Among the cases are single-axis quarter turns, negative angles, a half turn, and 720
    // degrees, two full turns that must come back to the unrotated matrix.
    const Placement cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {{1, 2, 3}, {30, 50, 70}, {2, 3, 5}},
        {{-4, 0.5f, 12}, {0, 90, 0}, {1, 1, 1}},
        {{0, 0, 0}, {90, 0, 0}, {1, 2, 1}},
        {{0, 0, 0}, {0, 0, 90}, {3, 1, 1}},
        {{7, -8, 9}, {-45, 180, 15}, {0.5f, 0.25f, 4}},
        {{0, 0, 0}, {0, 720, 0}, {1, 1, 1}},
    };
    for (const Placement& p : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << p.rotation.x << ", " << p.rotation.y << ", " << p.rotation.z
                                        << " scale " << p.scale.x << ", " << p.scale.y << ", " << p.scale.z);
        CharacterData data;
        data.position = p.position;
        data.rotation = p.rotation;
        data.scale = p.scale;
        const XMFLOAT4X4* world = data.GetWorldMatrix();
        // The result points to the record's cached member and is not a copy.
        ASSERT_EQ(world, &data.world);
        double expected[4][4];
        HandWorld(p, expected);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(world->m[row][column], expected[row][column], 2e-6 * std::fmax(1.0, std::fabs(expected[row][column])))
                    << "element " << row << ", " << column;
        // The translation row holds the position exactly.
        EXPECT_EQ(world->_41, p.position.x);
        EXPECT_EQ(world->_42, p.position.y);
        EXPECT_EQ(world->_43, p.position.z);
        EXPECT_EQ(world->_44, 1.0f);

        // The inverse undoes it.
        const XMMATRIX product = XMLoadFloat4x4(&data.inverseWorld) * XMLoadFloat4x4(world);
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                EXPECT_NEAR(product(row, column), row == column ? 1.0f : 0.0f, 1e-5f);
    }
}

// memcmp demands bit-for-bit equality, so the code must multiply these five factors in this order
// with the same float degree-to-radian factor, because a different grouping can change the last
// bit of a float product.
TEST(CharacterData, WorldMatrixIsTheLibraryProductInScaleZXYTranslateOrder)
{
    CharacterData data;
    data.position = {1, 2, 3};
    data.rotation = {30, 50, 70};
    data.scale = {2, 3, 5};
    const float k = 0.017453292f;
    const XMMATRIX expected = XMMatrixScaling(2, 3, 5) * XMMatrixRotationZ(70 * k) * XMMatrixRotationX(30 * k) *
                              XMMatrixRotationY(50 * k) * XMMatrixTranslation(1, 2, 3);
    XMFLOAT4X4 stored;
    XMStoreFloat4x4(&stored, expected);
    EXPECT_EQ(std::memcmp(data.GetWorldMatrix(), &stored, sizeof(stored)), 0);
    // The same as scaling, the roll-pitch-yaw rotation, then translation.
    const XMMATRIX rollPitchYaw =
        XMMatrixScaling(2, 3, 5) * XMMatrixRotationRollPitchYaw(30 * k, 50 * k, 70 * k) * XMMatrixTranslation(1, 2, 3);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) EXPECT_NEAR(stored.m[row][column], rollPitchYaw(row, column), 1e-6f);
}

// With no rotation and unit scale, a position x of 1 gives an inverse translation of -1, which
// shows whether the inverse was rebuilt.
TEST(CharacterData, CleanRecordKeepsItsCachedMatricesUntilMarkedDirty)
{
    CharacterData data;
    data.position = {1, 2, 3};
    data.GetWorldMatrix();
    EXPECT_FALSE(data.dirty);

    // Written without setting the flag: nothing is rebuilt.
    data.position = {10, 20, 30};
    EXPECT_EQ(data.GetWorldMatrix()->_41, 1.0f);
    EXPECT_EQ(data.inverseWorld._41, -1.0f);
    EXPECT_FALSE(data.dirty);

    data.dirty = true;
    EXPECT_EQ(data.GetWorldMatrix()->_41, 10.0f);
    EXPECT_EQ(data.inverseWorld._41, -10.0f);
    EXPECT_FALSE(data.dirty);
}

TEST_F(FakeApplication, ConstantBufferSizesRoundUpTo256AndKeepTheRequestedHeap)
{
    struct Case {
        UINT32 requested, width;
    };
    // Widths are rounded up to a multiple of 256: 257 becomes 512 and 1000 becomes 1024, while 1
    // to 256 all give 256.
    const Case cases[] = {{1, 256}, {52, 256}, {64, 256}, {256, 256}, {257, 512}, {1000, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // The request log is cleared so that the single request checked belongs to this call.
        device.requests.clear();
        Microsoft::WRL::ComPtr<ID3D12Resource> buffer;
        ASSERT_EQ(application->CreateConstantBuffer(buffer, nullptr, c.requested), S_OK);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(device.requests.size(), 1u);
        const testing_support::CommittedResourceRequest& r = device.requests[0];
        EXPECT_EQ(r.desc.Width, c.width);
        EXPECT_EQ(r.desc.Dimension, D3D12_RESOURCE_DIMENSION_BUFFER);
        EXPECT_EQ(r.desc.Height, 1u);
        EXPECT_EQ(r.desc.DepthOrArraySize, 1);
        EXPECT_EQ(r.desc.MipLevels, 1);
        EXPECT_EQ(r.desc.Format, DXGI_FORMAT_UNKNOWN);
        EXPECT_EQ(r.desc.SampleDesc.Count, 1u);
        EXPECT_EQ(r.desc.Layout, D3D12_TEXTURE_LAYOUT_ROW_MAJOR);
        EXPECT_EQ(r.desc.Flags, D3D12_RESOURCE_FLAG_NONE);
        EXPECT_EQ(r.heap.Type, D3D12_HEAP_TYPE_UPLOAD);
        EXPECT_EQ(r.heap.CreationNodeMask, 1u);
        EXPECT_EQ(r.heap.VisibleNodeMask, 1u);
        EXPECT_EQ(r.heapFlags, D3D12_HEAP_FLAG_NONE);
        EXPECT_EQ(r.initialState, D3D12_RESOURCE_STATE_GENERIC_READ);
        EXPECT_FALSE(r.hasClearValue);
    }
}

TEST_F(FakeApplication, InitialDataIsCopiedWholeAndTheRestStaysZero)
{
    unsigned char data[52];
    // Bytes 1 to 52 are all nonzero, so the copy can be told apart from the zero fill that must
    // cover bytes 52 to 255.
    for (size_t i = 0; i < sizeof(data); ++i) data[i] = static_cast<unsigned char>(i + 1);
    Microsoft::WRL::ComPtr<ID3D12Resource> buffer;
    ASSERT_EQ(application->CreateConstantBuffer(buffer, data, sizeof(data)), S_OK);
    testing_support::FakeResource* fake = device.created.back();
    ASSERT_EQ(fake->Bytes().size(), 256u);
    EXPECT_EQ(std::memcmp(fake->Bytes().data(), data, sizeof(data)), 0);
    for (size_t i = sizeof(data); i < 256; ++i) ASSERT_EQ(fake->Bytes()[i], 0) << i;
    EXPECT_EQ(fake->mapCount, 1);
    EXPECT_EQ(fake->unmapCount, 1);

    // Without data the buffer is not even mapped.
    ASSERT_EQ(application->CreateConstantBuffer(buffer, nullptr, 64), S_OK);
    EXPECT_EQ(device.created.back()->mapCount, 0);
}

// On either failure the returned code is passed through and the out pointer is left empty.
TEST_F(FakeApplication, FailedCreationOrMapLeavesNoBuffer)
{
    Microsoft::WRL::ComPtr<ID3D12Resource> buffer;
    device.failCreation = E_OUTOFMEMORY;
    EXPECT_EQ(application->CreateConstantBuffer(buffer, nullptr, 64), E_OUTOFMEMORY);
    EXPECT_EQ(buffer, nullptr);

    // A buffer whose initial contents cannot be written is not handed out as a success.
    device.failCreation = S_OK;
    device.failMap = E_FAIL;
    const float zeros[16] = {};
    EXPECT_EQ(application->CreateConstantBuffer(buffer, zeros, sizeof(zeros)), E_FAIL);
    EXPECT_EQ(buffer, nullptr);
}

// Slots grow five at a time: five slots cover the first five buffers and the sixth makes ten;
// widths round up, so 300 gives 512 and 4 gives 256.
TEST_F(FakeApplication, BuffersFillSlotsInOrderAndGrowByFive)
{
    CharacterData data;
    const UINT32 sizes[] = {64, 64, 16, 300, 4, 256};
    const size_t slotsAfter[] = {5, 5, 5, 5, 5, 10};
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_EQ(data.AddConstantBuffer(sizes[i], nullptr), S_OK);
        EXPECT_EQ(data.constantBufferCount, i + 1);
        EXPECT_EQ(data.constantBuffers.size(), slotsAfter[i]) << "after buffer " << i;
    }
    for (UINT32 i = 0; i < 6; ++i) {
        ASSERT_NE(data.GetConstantBuffer(i), nullptr);
        EXPECT_EQ(data.GetConstantBuffer(i)->GetDesc().Width, (sizes[i] + 255u) & ~255u);
    }
    // Slot 6 exists but was never filled, so the getter returns null for it.
    EXPECT_EQ(data.constantBuffers[6], nullptr);
    EXPECT_EQ(data.GetConstantBuffer(6), nullptr);
    EXPECT_EQ(device.liveResources, 6);
}

// A failed creation still takes index 1, so the next buffer lands at index 2 and the count reaches
// 3.
TEST_F(FakeApplication, FailedBufferStillTakesItsIndex)
{
    CharacterData data;
    ASSERT_EQ(data.AddConstantBuffer(64, nullptr), S_OK);
    device.failCreation = E_OUTOFMEMORY;
    EXPECT_EQ(data.AddConstantBuffer(64, nullptr), E_OUTOFMEMORY);
    EXPECT_EQ(data.constantBufferCount, 2u);
    device.failCreation = S_OK;
    const float eye[4] = {1, 2, 3, 0};
    ASSERT_EQ(data.AddConstantBuffer(sizeof(eye), eye), S_OK);
    EXPECT_EQ(data.constantBufferCount, 3u);
    EXPECT_NE(data.GetConstantBuffer(0), nullptr);
    EXPECT_EQ(data.GetConstantBuffer(1), nullptr);  // absent for every reader
    ASSERT_NE(data.GetConstantBuffer(2), nullptr);
    // The most recently created resource is the third buffer, and it holds eye's 16 bytes.
    EXPECT_EQ(std::memcmp(device.created.back()->Bytes().data(), eye, sizeof(eye)), 0);
}

// Two buffers are live while the record exists and none once it is deleted.
TEST_F(FakeApplication, RecordReleasesItsBuffersWhenDeleted)
{
    auto data = std::make_unique<CharacterData>();
    data->AddConstantBuffer(64, nullptr);
    data->AddConstantBuffer(64, nullptr);
    EXPECT_EQ(device.liveResources, 2);
    data.reset();
    EXPECT_EQ(device.liveResources, 0);
}

// Only the main group is searched: a name registered only in the pre-pass group, or in neither
// group, leaves the pipeline null and overwrites an earlier match.
TEST_F(FakeApplication, PipelinesAreFoundOnlyInTheMainPass)
{
    application->mainPipelines = std::make_unique<PipelineGroup>();
    application->prePassPipelines = std::make_unique<PipelineGroup>();
    auto* main = new NamedPipeline;
    application->mainPipelines->Register(L"StaticLambert", main);
    application->prePassPipelines->Register(L"StaticShadowMap", new NamedPipeline);

    CharacterData data;
    data.SetPipeline(L"StaticLambert");
    EXPECT_EQ(data.pipeline, main);
    data.SetPipeline(L"StaticShadowMap");
    EXPECT_EQ(data.pipeline, nullptr);
    data.SetPipeline(L"StaticLambert");
    data.SetPipeline(L"NoSuchPipeline");
    EXPECT_EQ(data.pipeline, nullptr);
}
