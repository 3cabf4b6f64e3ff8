// Objects and their components: attach order, the update rules, ending components, finalisation
// and the deleter.
#include <gtest/gtest.h>

#include <deque>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/AbstractGameObjectDeleter.h"
#include "engine/Application.h"
#include "engine/CollisionManager.h"
#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "engine/HitShapes3D.h"

namespace {

using Log = std::vector<std::string>;

// Writes every call into a shared log and returns the scripted results of its updates (true once
// the script has run out).
class ScriptedComponent : public GameComponent {
public:
    // The log is held by reference, so the component, the deleter and the test all append to one
    // sequence. The results script is consumed front first, one entry per Update.
    ScriptedComponent(std::string name, Log& log, std::deque<bool> results = {})
        : name(std::move(name)), log(log), results(std::move(results))
    {
    }
    ~ScriptedComponent() override { log.push_back(name + ".free"); }

    void Initialize() override
    {
        log.push_back(name + ".init");
        // The owner and the active flag are captured here to show what AddComponent had set before
        // calling Initialize.
        initialisedWithOwner = owner;
        initialisedActive = active;
        // This is true only if the component is already the last entry in its owner's list when
        // Initialize runs. The tests expect false, which shows the component is appended after
        // Initialize.
        listedAtInitialize = owner != nullptr && !owner->components.empty() && owner->components.back() == this;
    }
    bool Update() override
    {
        log.push_back(name + ".update");
        // Once the script runs out, Update returns true, so the component stays alive.
        if (results.empty()) return true;
        const bool result = results.front();
        results.pop_front();
        return result;
    }
    void Release() override { log.push_back(name + ".release"); }

    std::string name;
    Log& log;
    std::deque<bool> results;
    GameObject* initialisedWithOwner = nullptr;
    bool initialisedActive = false;
    // The default is true so that a component whose Initialize never ran cannot meet the tests'
    // expectation of false.
    bool listedAtInitialize = true;
};

// The deleter logs into the same log as the components, so its place after the last free can be
// checked.
class RecordingDeleter : public AbstractGameObjectDeleter {
public:
    explicit RecordingDeleter(Log& log) : log(log) {}
    void OnDelete(GameObject* object) override
    {
        log.push_back("deleter");
        deleted.push_back(object);
    }
    Log& log;
    std::vector<GameObject*> deleted;
};

class GameObjectTest : public testing::Test {
protected:
    // The object takes the raw pointer. The tests never delete components themselves; a ".free"
    // line is written when the component is destroyed.
    ScriptedComponent* Attach(const std::string& name, std::deque<bool> results = {})
    {
        auto* component = new ScriptedComponent(name, log, std::move(results));
        object.AddComponent(component);
        return component;
    }

    Log log;
    GameObject object{nullptr};
};

}  // namespace

// A new object is active and has no character data and no deleter.
TEST_F(GameObjectTest, AttachSetsOwnerAndActiveBeforeInitializeAndAppendsAfter)
{
    EXPECT_TRUE(object.active);
    EXPECT_EQ(object.characterData, nullptr);
    EXPECT_EQ(object.deleter, nullptr);

    ScriptedComponent* first = Attach("a");
    ScriptedComponent* second = Attach("b");
    EXPECT_EQ(first->initialisedWithOwner, &object);
    EXPECT_TRUE(first->initialisedActive);
    EXPECT_FALSE(first->listedAtInitialize);
    EXPECT_FALSE(second->listedAtInitialize);
    EXPECT_EQ(object.components, (std::list<GameComponent*>{first, second}));
    EXPECT_EQ(log, (Log{"a.init", "b.init"}));
    // Finalize releases and frees the attached components before the fixture goes away.
    object.Finalize();
}

// Each case builds its own object and checks three things: Update's result, the calls made, and
// the surviving components in their original order. Components that end are released and freed
// only after every active component has been updated. Update returns false only when at least one
// component ended and none remain.
TEST_F(GameObjectTest, UpdateRules)
{
    struct Case {
        const char* name;
        bool objectActive;
        std::vector<bool> componentActive;
        std::vector<std::deque<bool>> results;
        bool expectedResult;
        Log expectedLog;
        std::vector<std::string> survivors;
    };
    const Case cases[] = {
        {"inactive object calls nothing", false, {true}, {{false}}, true, {}, {"c0"}},
        {"no components stays alive", true, {}, {}, true, {}, {}},
        {"single component ending ends the object", true, {true}, {{false}}, false,
         {"c0.update", "c0.release", "c0.free"}, {}},
        {"middle one ends, the third is still updated", true, {true, true, true}, {{true}, {false}, {true}}, true,
         {"c0.update", "c1.update", "c2.update", "c1.release", "c1.free"}, {"c0", "c2"}},
        {"ended ones go in the order they ended", true, {true, true, true}, {{false}, {true}, {false}}, true,
         {"c0.update", "c1.update", "c2.update", "c0.release", "c0.free", "c2.release", "c2.free"}, {"c1"}},
        {"inactive component is skipped and cannot end", true, {false, true}, {{false}, {true}}, true,
         {"c1.update"}, {"c0", "c1"}},
        {"only inactive components left: no end without a death", true, {false}, {{false}}, true, {}, {"c0"}},
        {"all end together", true, {true, true}, {{false}, {false}}, false,
         {"c0.update", "c1.update", "c0.release", "c0.free", "c1.release", "c1.free"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log events;
        GameObject subject(nullptr);
        for (size_t i = 0; i < c.componentActive.size(); ++i) {
            auto* component = new ScriptedComponent("c" + std::to_string(i), events, c.results[i]);
            subject.AddComponent(component);
            // The flag is set after AddComponent, so Initialize runs with the component as
            // AddComponent leaves it, and only Update sees the inactive state.
            component->active = c.componentActive[i];
        }
        subject.active = c.objectActive;
        // The init lines are cleared so that only the calls made by Update are compared.
        events.clear();

        EXPECT_EQ(subject.Update(), c.expectedResult);
        EXPECT_EQ(events, c.expectedLog);
        std::vector<std::string> survivors;
        // Every component in these cases is a ScriptedComponent, so the cast reads its name.
        for (GameComponent* component : subject.components)
            survivors.push_back(static_cast<ScriptedComponent*>(component)->name);
        EXPECT_EQ(survivors, c.survivors);
        subject.Finalize();
    }
}

TEST_F(GameObjectTest, ObjectWithoutComponentsStaysAliveFrameAfterFrame)
{
    // With no components, nothing ends, so Update keeps returning true.
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(object.Update());
}

TEST_F(GameObjectTest, LastComponentEndingInALaterFrameEndsTheObject)
{
    // a's script is true then false, and b's is false, so each frame ends one of them.
    Attach("a", {true, false});
    Attach("b", {false});
    EXPECT_TRUE(object.Update());   // b ends, a stays
    EXPECT_FALSE(object.Update());  // a ends, none left
    EXPECT_TRUE(object.components.empty());
}

// Finalize releases and frees every component in list order, inactive ones included, and only then
// calls the deleter, once, with the object.
TEST_F(GameObjectTest, FinalizeReleasesEveryComponentThenTellsTheDeleter)
{
    RecordingDeleter deleter(log);
    ScriptedComponent* first = Attach("a");
    Attach("b");
    first->active = false;
    object.deleter = &deleter;
    log.clear();

    object.Finalize();
    EXPECT_EQ(log, (Log{"a.release", "a.free", "b.release", "b.free", "deleter"}));
    EXPECT_EQ(deleter.deleted, (std::vector<GameObject*>{&object}));
    EXPECT_TRUE(object.components.empty());
}

TEST_F(GameObjectTest, FinalizeWithoutDeleterOnlyFreesComponents)
{
    Attach("a");
    log.clear();
    object.Finalize();
    EXPECT_EQ(log, (Log{"a.release", "a.free"}));
    // Nothing is left to free a second time.
    object.Finalize();
    EXPECT_EQ(log, (Log{"a.release", "a.free"}));
}

// Destroying an object that was never finalised deletes its components without calling Release.
TEST(GameObjectLifetime, ObjectNeverFinalisedStillFreesItsComponents)
{
    Log log;
    {
        GameObject object(nullptr);
        object.AddComponent(new ScriptedComponent("a", log));
    }
    // Freed without Release: what it registered elsewhere may be gone already.
    EXPECT_EQ(log, (Log{"a.init", "a.free"}));
}

// A component is freed and unlisted even when its Release throws. The exception then stops
// Finalize before the components after it are released and before the deleter is called.
TEST(GameObjectLifetime, AReleaseThatThrowsLeavesListedOnlyTheComponentsNotYetFreed)
{
    struct ThrowsOnRelease : ScriptedComponent {
        using ScriptedComponent::ScriptedComponent;
        void Release() override
        {
            // The base Release runs first, so "b.release" is logged before the throw.
            ScriptedComponent::Release();
            throw std::runtime_error("cannot let go");
        }
    };
    Log log;
    RecordingDeleter deleter(log);
    {
        GameObject object(nullptr);
        object.deleter = &deleter;
        object.AddComponent(new ScriptedComponent("a", log));
        object.AddComponent(new ThrowsOnRelease("b", log));
        auto* last = new ScriptedComponent("c", log);
        object.AddComponent(last);
        log.clear();

        EXPECT_THROW(object.Finalize(), std::runtime_error);
        EXPECT_EQ(log, (Log{"a.release", "a.free", "b.release", "b.free"}));
        EXPECT_EQ(object.components, (std::list<GameComponent*>{last}));
        EXPECT_TRUE(deleter.deleted.empty());
    }
    // The destructor frees the one left, once, and nothing freed before.
    EXPECT_EQ(log, (Log{"a.release", "a.free", "b.release", "b.free", "c.free"}));
}

namespace {

// Registers its sphere on layer 0 every update, then ends or not as told.
class SphereComponent : public GameComponent {
public:
    // SetLayer(0, 0) puts the sphere on layer 0, and all three spheres keep the same default
    // placement. Each Update registers the sphere with the application's collision manager, so
    // g_application must be set before the first Update.
    explicit SphereComponent(bool ends) : ends(ends) { sphere.SetLayer(0, 0); }
    bool Update() override
    {
        g_application->collisionManager->Register(this, &sphere);
        return !ends;
    }
    void OnHit(GameObject*, HitAreaBase*) override { ++hits; }

    bool ends;
    HitSphere sphere;
    int hits = 0;
};

}  // namespace

TEST(GameObjectCollisions, ComponentEndingInItsUpdateIsNotNamedByThatFramesPass)
{
    // A collision manager with one layer, paired with itself, lets any two registered spheres
    // meet.
    Application application(L"test");
    g_application = &application;
    application.collisionManager = std::make_unique<CollisionManager>();
    CollisionManager& collisions = *application.collisionManager;
    collisions.SetLayerCount(1);
    collisions.AddLayerPair(0, 0);

    GameObject ending(nullptr), staying(nullptr);
    ending.AddComponent(new SphereComponent(true));
    auto* stays = new SphereComponent(false);
    staying.AddComponent(stays);
    staying.AddComponent(new SphereComponent(false));

    // ending's only component ends, so its Update returns false and the component is freed. Its
    // registration must then be gone from the layer before the pass runs.
    EXPECT_FALSE(ending.Update());
    EXPECT_TRUE(staying.Update());
    // Only the two live spheres are left; the pass meets nothing freed.
    ASSERT_EQ(collisions.layers[0].size(), 2u);
    for (const Collider& collider : collisions.layers[0]) EXPECT_EQ(collider.component->owner, &staying);
    collisions.RunCollisionPass();
    EXPECT_EQ(stays->hits, 4);  // a pair of a layer with itself meets every collider, itself included

    // staying's two components are released and freed here. g_application is cleared so it no
    // longer points at this test's stack Application.
    staying.Finalize();
    g_application = nullptr;
}
