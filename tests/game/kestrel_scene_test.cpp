// The scene controller: initialisation, adopting and forgetting screen objects, the camera map and
// the order in which everything goes at shut-down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "game/GameGlobals.h"
#include "game/KestrelScene.h"
#include "game/SceneObjectDeleter.h"

namespace {

using Log = std::vector<std::string>;

// Records "<name>.release" when Release is called and "<name>.free" when the component is
// destroyed, both into the log the test owns. Comparing the log then shows whether an object was
// finalised before it was freed, and whether its component was freed exactly once.
class LoggingComponent : public GameComponent {
public:
    LoggingComponent(std::string name, Log& log) : name(std::move(name)), log(log) {}
    ~LoggingComponent() override { log.push_back(name + ".free"); }
    bool Update() override { return true; }
    void Release() override { log.push_back(name + ".release"); }
    std::string name;
    Log& log;
};

// Builds a heap object with one logging component and no parent. Whoever ends up holding the
// pointer deletes it: the scene, its unique_ptr members, or the test itself once the scene has let
// go.
GameObject* ObjectWith(const std::string& name, Log& log)
{
    auto* object = new GameObject(nullptr);
    object->AddComponent(new LoggingComponent(name, log));
    return object;
}

// A scene whose screen builds are scripted: state 1 continues into 2 as the start-up loading does.
class ScriptedScene : public KestrelScene {
public:
    // Records every request before anything else, so a scripted failure still shows the single
    // request that met it. On success, request 1 calls back into request 2 and sets state to 2
    // itself. Initialize therefore records {1, 2} and ends in state 2.
    HRESULT ChangeState(int32_t newState) override
    {
        requested.push_back(newState);
        // The failure check comes before the state-1 branch. A failing script therefore records
        // only {1} and never reaches the recursive request for 2.
        if (FAILED(result)) return result;
        if (newState == 1) {
            const HRESULT title = ChangeState(2);
            if (SUCCEEDED(title)) state = 2;
            return title;
        }
        return result;
    }
    // Records the object, then defers to the real removal so the scene still forgets it. Tests can
    // then check both what was forgotten and that removal was routed here.
    void RemoveGameObject(GameObject* object) override
    {
        removed.push_back(object);
        KestrelScene::RemoveGameObject(object);
    }

    HRESULT result = S_OK;
    std::vector<int32_t> requested;
    std::vector<GameObject*> removed;
};

// Each test gets a fresh Application published through g_application. TearDown clears the global
// before destroying the application, so the global never points at a destroyed one.
class SceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        application = std::make_unique<Application>(L"test");
        g_application = application.get();
    }
    void TearDown() override
    {
        g_application = nullptr;
        application.reset();
    }

    std::unique_ptr<Application> application;
    Log log;
};

// A concrete component with nothing in it, only so that its address can stand as a value in the
// scene's camera map.
class CameraComponent : public GameComponent {
public:
    bool Update() override { return true; }
};

}  // namespace

TEST(KestrelSceneState, FreshSceneHoldsNothing)
{
    KestrelScene scene;
    EXPECT_EQ(scene.state, 0);
    EXPECT_EQ(scene.requestedState, 0);
    EXPECT_EQ(scene.keyBindObject, nullptr);
    EXPECT_EQ(scene.gameManagerObject, nullptr);
    EXPECT_EQ(scene.gameManager, nullptr);
    EXPECT_EQ(scene.keyBind, nullptr);
    EXPECT_TRUE(scene.cameras.empty());
    EXPECT_TRUE(scene.terrains.empty());
    EXPECT_TRUE(scene.objects.empty());
    EXPECT_EQ(scene.deleter, nullptr);
    EXPECT_EQ(g_gameManager, nullptr);
    EXPECT_EQ(g_player, nullptr);
}

// The scripted loading turns request 1 into 2. The scene's requested state ends up matching 2
// rather than 1, and the deleter Initialize creates points back at this scene.
TEST(KestrelSceneState, InitializeFollowsTheStateTheLoadingReached)
{
    ScriptedScene scene;
    EXPECT_EQ(scene.Initialize(), S_OK);
    EXPECT_EQ(scene.requested, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(scene.state, 2);
    EXPECT_EQ(scene.requestedState, 2);
    ASSERT_NE(scene.deleter, nullptr);
    EXPECT_EQ(scene.deleter->scene, &scene);
}

TEST(KestrelSceneState, FailedLoadingIsReturnedUnchangedAndLeavesTheRequestAtZero)
{
    ScriptedScene scene;
    scene.result = E_OUTOFMEMORY;
    scene.state = 4;  // Initialize starts from state 0 whatever came before
    EXPECT_EQ(scene.Initialize(), E_OUTOFMEMORY);
    EXPECT_EQ(scene.state, 0);
    EXPECT_EQ(scene.requestedState, 0);

    // Without an application the start-up loading has nothing to load into: it fails and builds
    // nothing.
    KestrelScene real;
    EXPECT_EQ(real.Initialize(), E_FAIL);
    EXPECT_EQ(real.state, 0);
    EXPECT_EQ(real.requestedState, 0);
    EXPECT_EQ(real.keyBindObject, nullptr);
    EXPECT_EQ(real.gameManagerObject, nullptr);
    EXPECT_TRUE(real.objects.empty());
    EXPECT_EQ(g_gameManager, nullptr);
}

// Adopted objects keep their order in the scene, get the scene's deleter, and wait in the pending
// list rather than the live one. The null pointer is ignored, so only two entries appear.
TEST_F(SceneTest, AdoptedObjectsWaitForTheFrameLoopInOrder)
{
    KestrelScene scene;
    scene.deleter = std::make_unique<SceneObjectDeleter>(&scene);
    GameObject* first = ObjectWith("a", log);
    GameObject* second = ObjectWith("b", log);
    scene.AddGameObject(first);
    scene.AddGameObject(second);
    scene.AddGameObject(nullptr);

    EXPECT_EQ(first->deleter, scene.deleter.get());
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects.front().get(), first);
    EXPECT_EQ(scene.objects.back().get(), second);
    EXPECT_EQ(application->pendingGameObjects, (std::list<GameObject*>{first, second}));
    EXPECT_TRUE(application->gameObjects.empty());
}

TEST_F(SceneTest, FinalisedObjectIsForgottenNotFreed)
{
    ScriptedScene scene;
    scene.deleter = std::make_unique<SceneObjectDeleter>(&scene);
    GameObject* kept = ObjectWith("kept", log);
    GameObject* ended = ObjectWith("ended", log);
    scene.AddGameObject(kept);
    scene.AddGameObject(ended);
    // The frame loop would move pending objects into the live list before updating them. That move
    // is done here by hand, so removal finds them where it would at run time.
    application->gameObjects = {kept, ended};
    application->pendingGameObjects.clear();

    // What the frame loop does with an object whose update ended it.
    application->RemoveGameObject(ended);
    EXPECT_EQ(scene.removed, (std::vector<GameObject*>{ended}));
    ASSERT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects.front().get(), kept);
    EXPECT_EQ(log, (Log{"ended.release", "ended.free"}));
    delete ended;  // the remover frees it; the scene must not

    // Objects the scene does not hold are ignored.
    GameObject stranger(nullptr);
    // Removal only looks for pointers the scene holds. A stack object and null both leave the one
    // held entry untouched.
    scene.RemoveGameObject(&stranger);
    scene.RemoveGameObject(nullptr);
    EXPECT_EQ(scene.objects.size(), 1u);
}

TEST_F(SceneTest, ObjectWhoseEntryTheTeardownEmptiedIsNotFoundAgain)
{
    KestrelScene scene;
    scene.deleter = std::make_unique<SceneObjectDeleter>(&scene);
    GameObject* object = ObjectWith("screen", log);
    GameObject* other = ObjectWith("other", log);
    scene.AddGameObject(object);
    scene.AddGameObject(other);

    // The teardown gives up ownership first, then removes the object from the application.
    std::unique_ptr<GameObject> takenBack(scene.objects.front().release());
    application->RemoveGameObject(object);
    // Ownership was released, so the entry is still there, but it now holds null. The
    // application's removal does not find the object again through that empty entry.
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects.front(), nullptr);
    EXPECT_EQ(scene.objects.back().get(), other);
    // Frees the object the test took back, once, here.
    takenBack.reset();

    // The next removal that finds its object also sweeps the empty entry away.
    application->RemoveGameObject(other);
    delete other;
    // After the removal that found other, the list is empty: the found object is dropped and the
    // stale null entry is swept with it.
    EXPECT_TRUE(scene.objects.empty());
}

TEST(KestrelSceneCameras, UnknownNamesAreEnteredEmptyAndReplacedByRegistration)
{
    KestrelScene scene;
    CameraComponent title;
    scene.cameras[L"TitleCamera"] = &title;

    // Lookup of an unknown name inserts a null entry for it rather than failing. The map grows to
    // two names, and the later registration replaces that null in place.
    EXPECT_EQ(scene.GetCamera(L"TitleCamera"), &title);
    EXPECT_EQ(scene.GetCamera(L"HUDCamera"), nullptr);
    ASSERT_EQ(scene.cameras.count(L"HUDCamera"), 1u);
    EXPECT_EQ(scene.cameras.at(L"HUDCamera"), nullptr);

    CameraComponent hud;
    scene.cameras[L"HUDCamera"] = &hud;
    EXPECT_EQ(scene.GetCamera(L"HUDCamera"), &hud);
    EXPECT_EQ(scene.cameras.size(), 2u);
}

TEST(KestrelSceneCameras, RemovingErasesExactlyTheComponentsEntry)
{
    KestrelScene scene;
    CameraComponent main, title, hud, stranger;
    scene.cameras[L"MainCamera"] = &main;
    scene.cameras[L"TitleCamera"] = &title;
    scene.cameras[L"HUDCamera"] = &hud;
    // Looking up an unregistered name leaves a null entry behind, so the map holds four entries
    // before any removal.
    scene.GetCamera(L"Unregistered");

    // Removal matches by component pointer. A component never registered changes nothing.
    scene.RemoveCamera(&stranger);
    EXPECT_EQ(scene.cameras.size(), 4u);

    scene.RemoveCamera(&title);
    EXPECT_EQ(scene.cameras.size(), 3u);
    EXPECT_EQ(scene.cameras.count(L"TitleCamera"), 0u);
    EXPECT_EQ(scene.GetCamera(L"MainCamera"), &main);
    EXPECT_EQ(scene.GetCamera(L"HUDCamera"), &hud);

    // A second release of the same component finds nothing.
    scene.RemoveCamera(&title);
    EXPECT_EQ(scene.cameras.size(), 3u);

    scene.RemoveCamera(&main);
    scene.RemoveCamera(&hud);
    // Removing every registered component leaves the null entry behind, since it was never any
    // component's.
    EXPECT_EQ(scene.cameras.size(), 1u);  // the empty entry stays
    EXPECT_EQ(scene.cameras.count(L"Unregistered"), 1u);
}

TEST_F(SceneTest, ShutDownReleasesEveryComponentOnceAndFreesNothingTwice)
{
    auto scene = std::make_unique<KestrelScene>();
    scene->deleter = std::make_unique<SceneObjectDeleter>(scene.get());
    // The key-binding and game-rule objects are owned by the scene's own unique_ptrs. Only the
    // screen object joins the held list through AddGameObject.
    scene->keyBindObject.reset(ObjectWith("keys", log));
    scene->gameManagerObject.reset(ObjectWith("rules", log));
    GameObject* screen = ObjectWith("screen", log);
    scene->AddGameObject(screen);
    // The live list order is keys, rules, screen. The finalisation loop below follows it, which
    // fixes the order of the expected log.
    application->gameObjects = {scene->keyBindObject.get(), scene->gameManagerObject.get(), screen};
    application->pendingGameObjects.clear();
    CameraComponent camera;
    scene->cameras[L"TitleCamera"] = &camera;

    // The application's shut-down finalises every live object in list order.
    for (GameObject* object : application->gameObjects) object->Finalize();
    application->gameObjects.clear();
    // Finalize releases each component and frees it straight away, so every object appears as
    // release then free. The screen object also leaves the scene's list through its deleter during
    // this loop.
    EXPECT_EQ(log, (Log{"keys.release", "keys.free", "rules.release", "rules.free", "screen.release", "screen.free"}));
    EXPECT_TRUE(scene->objects.empty());  // the screen object left the scene through its deleter

    scene.reset();  // frees the system objects only
    delete screen;  // no longer the scene's: freed once, by whoever finalised it
}

TEST_F(SceneTest, DestroyingTheSceneFreesHeldObjectsThenGameRulesThenKeyBindings)
{
    auto scene = std::make_unique<KestrelScene>();
    scene->deleter = std::make_unique<SceneObjectDeleter>(scene.get());
    scene->keyBindObject.reset(ObjectWith("keys", log));
    scene->gameManagerObject.reset(ObjectWith("rules", log));
    scene->AddGameObject(ObjectWith("screen", log));
    application->pendingGameObjects.clear();

    // Start-up stopped before anything was finalised.
    scene.reset();
    // Nothing was finalised, so no release entries appear. Destruction frees the held screen
    // objects first, then the game rules, then the key bindings.
    EXPECT_EQ(log, (Log{"screen.free", "rules.free", "keys.free"}));
}

TEST(SceneObjectDeleter, ForwardsToTheScenesRemovalThroughTheVirtualCall)
{
    ScriptedScene scene;
    SceneObjectDeleter deleter(&scene);
    GameObject object(nullptr);
    // The call goes through a base-class reference, so it reaches the scene's removal only if
    // OnDelete is overridden virtually.
    static_cast<AbstractGameObjectDeleter&>(deleter).OnDelete(&object);
    EXPECT_EQ(scene.removed, (std::vector<GameObject*>{&object}));
}
