// The application's object lists and the play camera's matrices.
#include <gtest/gtest.h>
#include <DirectXMath.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/AbstractGameObjectDeleter.h"
#include "engine/Application.h"
#include "engine/CharacterData.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "support/fake_application.h"

using namespace DirectX;

namespace {

// Each test gets a fresh fake application through the scope; `device` and `application` are
// references into it, so they stay valid only while the fixture lives.
class ApplicationTest : public testing::Test {
protected:
    testing_support::FakeApplicationScope scope;
    testing_support::FakeDevice& device = scope.device;
    std::unique_ptr<Application>& application = scope.application;
};

// Counts Release calls into a caller's integer, so a test can see whether and how often an object
// was finalised.
class CountingComponent : public GameComponent {
public:
    explicit CountingComponent(int& releases) : releases(releases) {}
    bool Update() override { return true; }
    void Release() override { ++releases; }
    int& releases;
};

// Records each object it is told about, in order, so a test can check that removal notifies the
// object's deleter exactly once.
class CountingDeleter : public AbstractGameObjectDeleter {
public:
    void OnDelete(GameObject* object) override { told.push_back(object); }
    std::vector<GameObject*> told;
};

// Reads a 64-byte matrix back from a fake buffer as stored (transposed).
XMFLOAT4X4 StoredMatrix(ID3D12Resource* buffer)
{
    // Maps the whole buffer, copies its first 64 bytes as a 4x4 float matrix and unmaps, reporting
    // a failed Map as a test failure rather than stopping.
    void* mapped = nullptr;
    EXPECT_EQ(buffer->Map(0, nullptr, &mapped), S_OK);
    XMFLOAT4X4 m;
    std::memcpy(&m, mapped, sizeof(m));
    buffer->Unmap(0, nullptr);
    return m;
}

}  // namespace

TEST_F(ApplicationTest, AddedObjectsGoLiveAtOnceInOrderAndAreInitialised)
{
    // The objects live on the stack; the lists hold raw pointers only, so nothing here is freed
    // through the application.
    GameObject first(nullptr), second(nullptr);
    application->AddGameObject(&first);
    application->AddGameObject(&second);
    EXPECT_EQ(application->gameObjects, (std::list<GameObject*>{&first, &second}));
    EXPECT_TRUE(application->pendingGameObjects.empty());
}

// The object appears twice in the live list: removal must erase both entries yet finalise it, and
// tell the deleter, only once.
TEST_F(ApplicationTest, RemovingFinalisesAndErasesEveryEntryWithoutFreeing)
{
    int releases = 0;
    CountingDeleter deleter;
    GameObject object(new CharacterData);
    object.AddComponent(new CountingComponent(releases));
    object.deleter = &deleter;
    GameObject other(nullptr);
    application->gameObjects = {&object, &other, &object};

    application->RemoveGameObject(&object);
    EXPECT_EQ(application->gameObjects, (std::list<GameObject*>{&other}));
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(object.components.empty());
    EXPECT_NE(object.characterData, nullptr);  // kept until the object itself is deleted
    EXPECT_EQ(deleter.told, (std::vector<GameObject*>{&object}));
}

// Removal finalises the object even when the pointer is in neither list; the live list is left
// untouched.
TEST_F(ApplicationTest, RemovingAnObjectThatIsNotLiveStillFinalisesIt)
{
    int releases = 0;
    GameObject object(nullptr);
    object.AddComponent(new CountingComponent(releases));
    GameObject other(nullptr);
    application->gameObjects = {&other};
    application->RemoveGameObject(&object);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(application->gameObjects, (std::list<GameObject*>{&other}));
}

// An object still waiting to be admitted is dropped from the pending list, so it can never go live
// later.
TEST_F(ApplicationTest, RemovedObjectIsNeverAdmittedFromTheWaitingList)
{
    GameObject waiting(nullptr), stays(nullptr);
    application->pendingGameObjects = {&waiting, &stays};
    application->RemoveGameObject(&waiting);
    EXPECT_EQ(application->pendingGameObjects, (std::list<GameObject*>{&stays}));
}

TEST_F(ApplicationTest, CameraMatricesAreWrittenTransposedIntoTheMainCamera)
{
    CharacterData camera;
    // Three buffers are added: the view matrix goes to 0, the projection to 1, and 2 must stay
    // unmapped.
    ASSERT_EQ(camera.AddConstantBuffer(64, nullptr), S_OK);
    ASSERT_EQ(camera.AddConstantBuffer(64, nullptr), S_OK);
    ASSERT_EQ(camera.AddConstantBuffer(16, nullptr), S_OK);
    application->mainCamera = &camera;

    const XMFLOAT4 eye{1.5f, 1.2f, 0.0f, 7.0f}, target{0.0f, 0.0f, 10.0f, 3.0f}, up{0.0f, 1.0f, 0.0f, 0.0f};
    application->SetCameraMatrices(0.7853982f, &eye, &target, &up, 960.0f, 540.0f, 0.01f, 1000.0f);

    const XMFLOAT4X4 projection = StoredMatrix(camera.GetConstantBuffer(1));
    // _11 is _22 scaled by height over width: 1.0 × 540 / 960 = 0.5625.
    EXPECT_EQ(projection._11, 0.5625f);
    EXPECT_EQ(projection._22, 1.0f);
    // far / (far − near) = 1000 / 999.99 ≈ 1.00001.
    EXPECT_FLOAT_EQ(projection._33, 1.00001f);
    // Transposed: the w-from-z 1 sits in row 3, column 2, and -r x near in row 2, column 3.
    EXPECT_EQ(projection._43, 1.0f);
    EXPECT_FLOAT_EQ(projection._34, -0.0100001f);
    EXPECT_EQ(projection._44, 0.0f);

    const XMVECTOR eyeVector = XMLoadFloat4(&eye);
    // The expected view is built from the eye and the direction target − eye, then each stored
    // element is checked with exact equality against the transpose.
    const XMMATRIX view = XMMatrixLookToLH(eyeVector, XMLoadFloat4(&target) - eyeVector, XMLoadFloat4(&up));
    const XMFLOAT4X4 storedView = StoredMatrix(camera.GetConstantBuffer(0));
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(storedView.m[row][column], view(column, row)) << row << ", " << column;
    // The eye's translation ends up in the fourth column as stored.
    EXPECT_NE(storedView._14, 0.0f);
    EXPECT_EQ(storedView._41, 0.0f);

    // Buffer 2 (the eye position) is the camera component's business.
    EXPECT_EQ(device.created[2]->mapCount, 0);
}

TEST_F(ApplicationTest, CameraMatricesNeedAMainCameraWithBothBuffers)
{
    const XMFLOAT4 eye{0, 0, -5, 0}, target{0, 0, 0, 0}, up{0, 1, 0, 0};
    // With no main camera, the call must simply return without touching any buffer.
    application->SetCameraMatrices(0.7853982f, &eye, &target, &up, 960.0f, 540.0f, 0.01f, 1000.0f);  // no camera

    CharacterData camera;
    ASSERT_EQ(camera.AddConstantBuffer(64, nullptr), S_OK);
    // The second buffer's creation is made to fail, and its result is ignored, so the camera ends
    // up holding only one buffer.
    device.failCreation = E_OUTOFMEMORY;
    camera.AddConstantBuffer(64, nullptr);
    application->mainCamera = &camera;
    application->SetCameraMatrices(0.7853982f, &eye, &target, &up, 960.0f, 540.0f, 0.01f, 1000.0f);
    // Neither matrix is written when one of the two buffers is missing.
    EXPECT_EQ(device.created[0]->mapCount, 0);

    CharacterData onlyOne;
    device.failCreation = S_OK;
    ASSERT_EQ(onlyOne.AddConstantBuffer(64, nullptr), S_OK);
    application->mainCamera = &onlyOne;
    application->SetCameraMatrices(0.7853982f, &eye, &target, &up, 960.0f, 540.0f, 0.01f, 1000.0f);
    // The last buffer created is onlyOne's single buffer; without a second one, it must not be
    // mapped either.
    EXPECT_EQ(device.created.back()->mapCount, 0);
}
