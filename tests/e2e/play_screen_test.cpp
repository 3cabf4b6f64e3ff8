// The play screen in the running game: what Space on the title builds, in which order, what
// leaving it gives back, a build that fails on a missing model file, and the best time over
// several runs in one process.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/CharacterData.h"
#include "engine/GameObject.h"
#include "engine/MeshBufferManager.h"
#include "game/CameraChangerComponent.h"
#include "game/FlyingCameraController.h"
#include "game/GameGlobals.h"
#include "game/GameManager.h"
#include "game/HeartItemComponent.h"
#include "game/KestrelScene.h"
#include "game/KestrelUIRender.h"
#include "game/LarkPlayer.h"
#include "game/MovingPlatform.h"
#include "game/PlayAssets.h"
#include "game/ResultUIRender.h"
#include "game/SkyDomeComponent.h"
#include "game/TerrainComponent.h"
#include "game/ThirdPersonCameraController.h"
#include "game/TitleSceneSample.h"
#include "models/FBXCharacterData.h"
#include "models/FBXModelManager.h"
#include "rendering/CameraComponent.h"
#include "support/game_harness.h"

namespace {

using testing_support::GameHarness;
using testing_support::ScratchRuntime;

// Lists the dynamic type name of each component in attach order, using typeid on the dereferenced
// pointer; compared with Types<...>(), this checks both which classes an object has and their
// order.
std::vector<std::string> ComponentTypes(const GameObject* object)
{
    std::vector<std::string> types;
    for (const GameComponent* component : object->components) types.push_back(typeid(*component).name());
    return types;
}

// Builds the expected list in the same form: one typeid name per template argument, in argument
// order. Both sides come from typeid, so the implementation-defined name strings compare equal.
template <typename... Components>
std::vector<std::string> Types()
{
    return {typeid(Components).name()...};
}

// Which of the play screen's models and clips the store holds.
std::vector<std::wstring> StoredPlayAssets()
{
    FBXModelManager* store = FBXModelManager::GetInstance();
    std::vector<std::wstring> held;
    // Models are listed first and clips second, each in the order of its unload-order array, so
    // the result's order follows those arrays and a missing asset simply drops out.
    for (const wchar_t* name : kPlayModelUnloadOrder) {
        if (store->GetModel(name) != nullptr) held.push_back(name);
    }
    for (const wchar_t* name : kPlayAnimationUnloadOrder) {
        if (store->GetAnimation(name) != nullptr) held.push_back(name);
    }
    return held;
}

// The full result of StoredPlayAssets when every play asset is held: five models, then three
// clips. A partial load is compared against this list with the missing name erased.
const std::vector<std::wstring> kAllPlayAssets{L"SkyDome", L"TerrainSample", L"Lark", L"Platform", L"GoldenHeart",
                                               L"WAIT00", L"WALK_F", L"JUMP"};

class PlayScreenTest : public GameHarness {};

TEST_F(PlayScreenTest, SpaceOnTheTitleBuildsTheSixteenPlayObjectsInOrder)
{
    // After the title is left, the sixteen play objects wait in the pending list while only the
    // two system objects are live; they join on the next frame.
    StartGame();
    EnterPlayFromTitle();
    EXPECT_EQ(app->pendingGameObjects.size(), 16u);
    EXPECT_EQ(app->gameObjects.size(), 2u);
    EXPECT_NE(game->GetCamera(L"MainCamera"), nullptr);
    EXPECT_NE(game->GetCamera(L"HUDCamera"), nullptr);
    EXPECT_EQ(game->GetCamera(L"TitleCamera"), nullptr);
    // Every model and clip is already in the store before any play object goes live.
    EXPECT_EQ(StoredPlayAssets(), kAllPlayAssets);
    EXPECT_NE(app->meshBufferManager->GetVertexBufferView(L"Lark_00"), nullptr);
    EXPECT_NE(app->meshBufferManager->GetIndexBufferView(L"TerrainSample_00"), nullptr);

    NextFrame();
    // 2 system objects + 16 pending ones = 18, and the joining objects follow the system objects.
    ASSERT_EQ(app->gameObjects.size(), 18u);
    std::vector<GameObject*> live(app->gameObjects.begin(), app->gameObjects.end());
    EXPECT_EQ(live[0], game->keyBindObject.get());
    EXPECT_EQ(live[1], game->gameManagerObject.get());
    const std::vector<std::vector<std::string>> expected{
        Types<TerrainComponent>(),
        Types<TerrainComponent, MovingPlatform>(),
        Types<SkyDomeComponent>(),
        Types<LarkPlayer>(),
        Types<CameraComponent, FlyingCameraController, ThirdPersonCameraController, CameraChangerComponent>(),
        Types<KestrelUIRender>(),
    };
    // Live objects 2 to 7 are the six non-heart play objects; the message numbers them from 1.
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ComponentTypes(live[2 + i]), expected[i]) << "object " << i + 1;

    // Gives the object's FBX model, or nullptr when its character data is not FBXCharacterData or
    // holds no model. A wrong object then fails the comparison instead of crashing the test.
    auto model = [&](size_t index) {
        const auto* data = dynamic_cast<const FBXCharacterData*>(live[index]->characterData);
        return data == nullptr || data->model == nullptr ? nullptr : data->model;
    };
    FBXModelManager* store = FBXModelManager::GetInstance();
    EXPECT_EQ(model(2), store->GetModel(L"TerrainSample"));
    EXPECT_EQ(model(3), store->GetModel(L"Platform"));
    EXPECT_EQ(model(4), store->GetModel(L"SkyDome"));
    EXPECT_EQ(model(5), store->GetModel(L"Lark"));
    EXPECT_EQ(live[3]->characterData->position.y, 0.5f);

    // The platform's first component is a TerrainComponent, and it is registered alongside the
    // ground, so the scene's terrain list has exactly these two entries in object order.
    ASSERT_EQ(game->terrains.size(), 2u);
    EXPECT_EQ(game->terrains[0], live[2]->components.front());
    EXPECT_EQ(game->terrains[1], live[3]->components.front());
    EXPECT_EQ(g_player, live[5]->components.front());
    // The scene's main camera is the camera object's character data, not its CameraComponent.
    EXPECT_EQ(app->mainCamera, live[6]->characterData);
    auto* camera = dynamic_cast<CameraComponent*>(live[6]->components.front());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(game->GetCamera(L"MainCamera"), camera);
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), live[7]->components.front());
    EXPECT_EQ(g_player->camera, camera);
    // 0.7853982 is pi/4 radians, a 45-degree field of view; 960 by 540 matches the NormalBuffer
    // size checked at start-up.
    EXPECT_EQ(camera->fov, 0.7853982f);
    EXPECT_EQ(camera->nearZ, 0.01f);
    EXPECT_EQ(camera->farZ, 1000.0f);
    EXPECT_EQ(camera->width, 960.0f);
    EXPECT_EQ(camera->height, 540.0f);

    // The ten hearts in add order: where each floats and the speed it gives.
    struct Heart {
        float x, y, z, bonus;
    };
    const Heart hearts[10] = {{3, 0, 8, 0.02f},   {-11, -4, 10, 0.04f}, {13, -3, 22, 0.02f}, {0, -6, 20, 0.02f},
                              {-7, -4, 18, 0.02f}, {20, 0, 20, 0.02f},  {25, 1, 15, 0.03f},  {7, -8, 30, 0.01f},
                              {15, 0, 10, 0.02f},  {10, 15, 10, 0.1f}};
    // Heart k is live object 8 + k: two system objects and six play objects come first.
    for (size_t heart = 0; heart < 10; ++heart) {
        GameObject* object = live[8 + heart];
        SCOPED_TRACE(heart + 1);
        ASSERT_EQ(ComponentTypes(object), Types<HeartItemComponent>());
        EXPECT_EQ(model(8 + heart), store->GetModel(L"GoldenHeart"));
        // The ASSERT on the component types above ends this case on a mismatch, so the static_cast
        // only runs on a HeartItemComponent.
        EXPECT_EQ(static_cast<HeartItemComponent*>(object->components.front())->bonus, hearts[heart].bonus);
        EXPECT_EQ(object->characterData->position.x, hearts[heart].x);
        EXPECT_EQ(object->characterData->position.y, hearts[heart].y);
        EXPECT_EQ(object->characterData->position.z, hearts[heart].z);
    }

    // The rules started the run: countdown from the first update in play.
    EXPECT_EQ(g_gameManager->state, 3);
    // Only an upper bound is checked, so the test does not depend on the countdown's exact step.
    EXPECT_LT(g_gameManager->countdown, 4.0f);
}

TEST_F(PlayScreenTest, LeavingPlayUnloadsEveryModelAndComingBackLoadsThemAgain)
{
    StartGame();
    EnterPlayFromTitle();
    // Ending the run must free every play model and clip, and drop the mesh buffers registered
    // under the model names.
    ClearRun(12.5f);
    EXPECT_TRUE(StoredPlayAssets().empty());
    // Nothing points at the freed player or camera.
    EXPECT_EQ(g_player, nullptr);
    EXPECT_EQ(app->mainCamera, nullptr);
    EXPECT_EQ(FBXModelManager::GetInstance()->GetModel(L"Lark"), nullptr);
    EXPECT_EQ(app->meshBufferManager->GetVertexBufferView(L"Lark_00"), nullptr);
    EXPECT_EQ(app->meshBufferManager->GetIndexBufferView(L"Lark_00"), nullptr);
    EXPECT_EQ(app->meshBufferManager->GetVertexBufferView(L"TerrainSample_00"), nullptr);
    EXPECT_TRUE(game->terrains.empty());
    // Only the result screen's object is left, and it is still pending, so the live list holds
    // just the two system objects.
    ASSERT_EQ(game->objects.size(), 1u);
    EXPECT_EQ(app->gameObjects.size(), 2u);
    GameObject* result = game->objects.front().get();
    // The extra parentheses keep the comma in the template argument list from splitting the
    // macro's arguments.
    ASSERT_EQ(ComponentTypes(result), (Types<TitleSceneSample, ResultUIRender>()));
    // On the result screen, the title component registers as TitleCamera and the result text
    // registers as HUDCamera.
    EXPECT_EQ(game->GetCamera(L"TitleCamera"), result->components.front());
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), result->components.back());
    EXPECT_EQ(game->GetCamera(L"MainCamera"), nullptr);

    // A click on the result screen starts another run.
    Frames(2);
    // The click rebuilds play at once. The terrain list is back to two entries, not four, so the
    // first run's entries did not linger.
    ClickLeft();
    EXPECT_EQ(game->state, 3);
    EXPECT_EQ(StoredPlayAssets(), kAllPlayAssets);
    EXPECT_EQ(app->pendingGameObjects.size(), 16u);
    EXPECT_EQ(game->terrains.size(), 2u);

    // Out again, then Space on the result screen leads to the title without its text camera.
    ClearRun(3.0f);
    Frames(2);
    PressKey(VK_SPACE);
    // Space on the result screen leads to the title, and the result's HUDCamera registration goes
    // with it.
    EXPECT_EQ(game->state, 2);
    EXPECT_EQ(game->GetCamera(L"HUDCamera"), nullptr);
    EXPECT_NE(game->GetCamera(L"TitleCamera"), nullptr);
}

TEST_F(PlayScreenTest, BestTimeLastsAcrossRunsInMemoryOnly)
{
    ScratchRuntime runtime;
    const std::set<std::string> before = runtime.Files();
    StartGame();
    EnterPlayFromTitle();

    struct Run {
        float timeLeft;
        float best;
    };
    // Each row gives the time left and the best expected after that run: the best is the largest
    // time so far. So 12.5 sets 12.5, 8.0 keeps 12.5, and 20.0 raises it to 20.0.
    const std::vector<Run> runs{{12.5f, 12.5f}, {8.0f, 12.5f}, {20.0f, 20.0f}};
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        ClearRun(runs[i].timeLeft);
        NextFrame();  // the result screen keeps the times from its first update
        EXPECT_NEAR(g_gameManager->lastTime, runs[i].timeLeft, 1e-5f);
        EXPECT_NEAR(g_gameManager->bestTime, runs[i].best, 1e-5f);
        // Through the title to the next run.
        Frames(1);
        PressKey(VK_SPACE);
        ASSERT_EQ(game->state, 2);
        // The best time survives the trip through the title screen.
        EXPECT_NEAR(g_gameManager->bestTime, runs[i].best, 1e-5f);
        EnterPlayFromTitle();
    }

    // A new process starts without a best time, and nothing but the debug layout was written.
    StopGame();
    // A stop and a fresh start in the same process reset the best time to 0, so it lives only in
    // the game manager's memory.
    StartGame();
    EXPECT_EQ(g_gameManager->bestTime, 0.0f);
    StopGame();
    std::set<std::string> after = runtime.Files();
    // imgui.ini is the layout file Dear ImGui writes, so it is removed before the two file lists
    // are compared.
    after.erase("imgui.ini");
    EXPECT_EQ(after, before);
}

// A build failing on its last model keeps what it loaded for the next attempt, which every frame
// makes, and leaves no object and no pointer to one behind.
TEST_F(PlayScreenTest, BuildFailingOnAMissingModelKeepsWhatItLoadedAndSucceedsOnceTheFileIsBack)
{
    // The runtime starts with Heart.fbx withheld; Restore puts it back later in the test.
    ScratchRuntime runtime({"Heart.fbx"});
    StartGame();
    Frames(2);
    PressKey(VK_SPACE);
    std::vector<std::wstring> allButTheHeart = kAllPlayAssets;
    // GoldenHeart is the only asset expected to be missing; everything loaded before it stays
    // held.
    std::erase(allButTheHeart, L"GoldenHeart");
    // On every frame the request for play (3) is still pending while the scene stays on the title
    // (2), and the failed build leaves no objects, cameras, terrains or global pointers.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(game->state, 2);
        EXPECT_EQ(game->requestedState, 3);
        EXPECT_EQ(StoredPlayAssets(), allButTheHeart);
        EXPECT_NE(app->meshBufferManager->GetVertexBufferView(L"TerrainSample_00"), nullptr);
        EXPECT_TRUE(game->objects.empty());
        EXPECT_TRUE(app->pendingGameObjects.empty());
        EXPECT_TRUE(game->terrains.empty());
        EXPECT_EQ(game->GetCamera(L"MainCamera"), nullptr);
        EXPECT_EQ(game->GetCamera(L"HUDCamera"), nullptr);
        EXPECT_EQ(g_player, nullptr);
        EXPECT_EQ(app->mainCamera, nullptr);
        EXPECT_EQ(app->gameObjects.size(), 2u);
        NextFrame();
    }

    runtime.Restore("Heart.fbx");
    // The first frame after the file returns retries the build and succeeds; the objects join the
    // live list one frame later.
    NextFrame();
    EXPECT_EQ(game->state, 3);
    EXPECT_EQ(StoredPlayAssets(), kAllPlayAssets);
    NextFrame();
    EXPECT_EQ(app->gameObjects.size(), 18u);
    EXPECT_NE(g_player, nullptr);
    EXPECT_NE(app->mainCamera, nullptr);
}

// Going to another screen instead of retrying gives back what the failed attempts kept.
TEST_F(PlayScreenTest, AnotherScreenAfterAFailedBuildUnloadsWhatTheBuildKept)
{
    ScratchRuntime runtime({"Heart.fbx"});
    StartGame();
    Frames(2);
    PressKey(VK_SPACE);
    ASSERT_EQ(game->state, 2);
    ASSERT_FALSE(StoredPlayAssets().empty());
    // ChangeState returns an HRESULT. Moving to state 4 instead of retrying releases the assets
    // the failed builds kept, including the mesh buffers.
    EXPECT_EQ(game->ChangeState(4), S_OK);
    EXPECT_TRUE(StoredPlayAssets().empty());
    EXPECT_EQ(app->meshBufferManager->GetVertexBufferView(L"TerrainSample_00"), nullptr);
}

}  // namespace
