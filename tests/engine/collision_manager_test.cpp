// Collision layers, layer pairs and registration, and the collision pass: who is told of a contact,
// in which order, and for how long a registration holds.
#include "engine/CollisionManager.h"

#include "engine/GameComponent.h"
#include "engine/GameObject.h"
#include "support/hit_shapes.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace {

using namespace shapes;
using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// One OnHit call: who was told, and of which partner.
struct Told {
    const GameComponent* component;
    const GameObject* other;
    const HitAreaBase* otherShape;
    bool operator==(const Told&) const = default;
};

// Registers its shape during its update for as many frames as it is asked to (every frame unless
// limited), and writes every contact it hears of into the shared log.
class Probe : public GameComponent {
public:
    Probe(CollisionManager& manager, HitAreaBase& shape, std::vector<Told>& log)
        : manager_(manager), shape_(shape), log_(log)
    {
    }

    bool Update() override
    {
        if (framesToRegister_ != 0) {
            manager_.Register(this, &shape_);
            --framesToRegister_;
        }
        return true;
    }
    void OnHit(GameObject* other, HitAreaBase* otherShape) override { log_.push_back({this, other, otherShape}); }

    void RegisterForFrames(int frames) { framesToRegister_ = frames; }
    HitAreaBase& shape() { return shape_; }

private:
    CollisionManager& manager_;
    HitAreaBase& shape_;
    std::vector<Told>& log_;
    int framesToRegister_ = -1;
};

class CollisionManagerTest : public testing::Test {
protected:
    // A live object carrying one probe over `shape`, which must outlive the test's frames.
    Probe* AddProbe(HitAreaBase& shape)
    {
        objects_.push_back(std::make_unique<GameObject>(nullptr));
        auto* probe = new Probe(manager_, shape, log_);
        objects_.back()->AddComponent(probe);
        return probe;
    }

    // The collision steps of one frame: empty the layers, update every object in order, test.
    void Frame()
    {
        ClearAndUpdate();
        manager_.RunCollisionPass();
    }

    // A frame up to its collision pass, so that a test can act between the updates and the pass.
    void ClearAndUpdate()
    {
        manager_.ClearLayers();
        for (const std::unique_ptr<GameObject>& object : objects_) {
            object->Update();
        }
    }

    // The game's layers with the player's pillar (layer 0) and a heart's sphere (layer 6) of the
    // given centre, which overlaps the pillar unless moved away; player_ and item_ carry them.
    void PlayerAndHeart(DirectX::XMFLOAT3 heartCentre = {0.0f, 1.0f, 0.0f})
    {
        UseTheGamesLayers();
        pillar_ = Pillar(0.0f, 0.0f, 0.0f, 1.8f, 0.55f);
        pillar_.SetLayer(0, 10);
        heart_ = Sphere(heartCentre, 0.5f);
        heart_.SetLayer(6, 0);
        player_ = AddProbe(pillar_);
        item_ = AddProbe(heart_);
    }

    // The game's layout: seven layers and six pairs.
    void UseTheGamesLayers()
    {
        manager_.SetLayerCount(7);
        for (const auto& [first, second] : Pairs{{1, 5}, {1, 3}, {4, 2}, {4, 0}, {0, 3}, {0, 6}}) {
            manager_.AddLayerPair(first, second);
        }
    }

    static Told TellOf(Probe* told, Probe* partner) { return {told, partner->owner, &partner->shape()}; }

    CollisionManager manager_;
    std::vector<Told> log_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    HitPillar pillar_;
    HitSphere heart_;
    Probe* player_ = nullptr;
    Probe* item_ = nullptr;
};

size_t ColliderCount(const CollisionManager& manager)
{
    size_t count = 0;
    for (const std::list<Collider>& layer : manager.layers) {
        count += layer.size();
    }
    return count;
}

TEST_F(CollisionManagerTest, StartsEmpty)
{
    EXPECT_EQ(manager_.layerCount, 0u);
    EXPECT_TRUE(manager_.layers.empty());
    EXPECT_TRUE(manager_.layerPairs.empty());
    EXPECT_EQ(manager_.contactPoint.x, 0.0f);
    EXPECT_EQ(manager_.contactPoint.y, 0.0f);
    EXPECT_EQ(manager_.contactPoint.z, 0.0f);
}

TEST_F(CollisionManagerTest, AddLayerPairKeepsPairsOfExistingLayersInOrder)
{
    manager_.SetLayerCount(7);
    const struct {
        int32_t first;
        int32_t second;
    } attempts[] = {{0, 6}, {0, 7}, {7, 0}, {-1, 0}, {0, INT_MIN}, {6, 6}, {0, 6}, {3, 1}};
    for (const auto& attempt : attempts) {
        manager_.AddLayerPair(attempt.first, attempt.second);
    }
    EXPECT_EQ(manager_.layerPairs, (Pairs{{0, 6}, {6, 6}, {0, 6}, {3, 1}}));

    CollisionManager noLayers;
    noLayers.AddLayerPair(0, 0);
    EXPECT_TRUE(noLayers.layerPairs.empty());
}

TEST_F(CollisionManagerTest, SetLayerCountDiscardsCollidersAndKeepsPairs)
{
    UseTheGamesLayers();
    HitSphere sphere = Sphere({0.0f, 0.0f, 0.0f}, 1.0f);
    sphere.SetLayer(6, 0);
    manager_.Register(AddProbe(sphere), &sphere);
    ASSERT_EQ(manager_.layers[6].size(), 1u);

    manager_.SetLayerCount(3);
    EXPECT_EQ(manager_.layerCount, 3u);
    ASSERT_EQ(manager_.layers.size(), 3u);
    EXPECT_EQ(ColliderCount(manager_), 0u);
    EXPECT_EQ(manager_.layerPairs.size(), 6u);
}

TEST_F(CollisionManagerTest, RegisterOnlyOnExistingLayers)
{
    UseTheGamesLayers();
    HitSphere sphere = Sphere({0.0f, 0.0f, 0.0f}, 1.0f);
    Probe* probe = AddProbe(sphere);
    for (int32_t layer : {7, 8, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(layer);
        sphere.SetLayer(layer, 0);
        manager_.Register(probe, &sphere);
        EXPECT_EQ(ColliderCount(manager_), 0u);
    }

    // A registration needs both a shape and a component to tell.
    sphere.SetLayer(2, 0);
    manager_.Register(nullptr, &sphere);
    manager_.Register(probe, nullptr);
    EXPECT_EQ(ColliderCount(manager_), 0u);

    HitPillar pillar = Pillar(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    pillar.SetLayer(2, 10);
    manager_.Register(probe, &sphere);
    manager_.Register(probe, &pillar);
    manager_.Register(probe, &sphere);
    ASSERT_EQ(manager_.layers[2].size(), 3u);
    auto collider = manager_.layers[2].begin();
    EXPECT_EQ(collider->shape, &sphere);
    EXPECT_EQ(collider->component, probe);
    EXPECT_EQ((++collider)->shape, &pillar);
    EXPECT_EQ((++collider)->shape, &sphere);
    EXPECT_EQ(ColliderCount(manager_), 3u);

    manager_.ClearLayers();
    EXPECT_EQ(manager_.layers.size(), 7u);
    EXPECT_EQ(ColliderCount(manager_), 0u);
    EXPECT_EQ(manager_.layerPairs.size(), 6u);
}

// The heart (layer 6) is told before the player (layer 0), although the player's pillar (type 6)
// is in the first layer and the sphere (type 5) is the one tested first.
TEST_F(CollisionManagerTest, SecondLayerIsToldFirst)
{
    PlayerAndHeart({0.5f, 1.0f, 0.0f});

    Frame();

    EXPECT_EQ(log_, (std::vector<Told>{TellOf(item_, player_), TellOf(player_, item_)}));
}

// Shapes of one type go to the test in the order of the layers: the first layer's shape first.
// For rectangles that decides which centre is clamped into which.
TEST_F(CollisionManagerTest, EqualTypesAreTestedFirstLayerFirst)
{
    manager_.SetLayerCount(2);
    manager_.AddLayerPair(1, 0);
    HitQuad first = Quad(1.5f, 0.0f, 2.0f, 2.0f);
    first.SetLayer(1, 0);
    HitQuad second = Quad(0.0f, 0.0f, 2.0f, 2.0f);
    second.SetLayer(0, 0);
    AddProbe(second);
    AddProbe(first);

    Frame();

    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(manager_.contactPoint.x, 1.0f);  // first's centre clamped into second
    EXPECT_EQ(manager_.contactPoint.y, 0.0f);
}

TEST_F(CollisionManagerTest, PairsInOrderAddedThenCollidersInRegistrationOrder)
{
    manager_.SetLayerCount(3);
    manager_.AddLayerPair(1, 2);
    manager_.AddLayerPair(0, 1);
    // Everything overlaps everything at the origin.
    HitSphere a1 = Sphere({0.0f, 0.0f, 0.0f}, 1.0f);
    HitSphere a2 = a1;
    HitSphere b1 = a1;
    HitSphere b2 = a1;
    HitSphere c = a1;
    a1.SetLayer(1, 0);
    a2.SetLayer(1, 0);
    b1.SetLayer(2, 0);
    b2.SetLayer(2, 0);
    c.SetLayer(0, 0);
    Probe* pc = AddProbe(c);
    Probe* pb1 = AddProbe(b1);
    Probe* pa1 = AddProbe(a1);
    Probe* pb2 = AddProbe(b2);
    Probe* pa2 = AddProbe(a2);

    Frame();

    EXPECT_EQ(log_, (std::vector<Told>{
                        // pair (1, 2)
                        TellOf(pb1, pa1), TellOf(pa1, pb1),
                        TellOf(pb2, pa1), TellOf(pa1, pb2),
                        TellOf(pb1, pa2), TellOf(pa2, pb1),
                        TellOf(pb2, pa2), TellOf(pa2, pb2),
                        // pair (0, 1)
                        TellOf(pa1, pc), TellOf(pc, pa1),
                        TellOf(pa2, pc), TellOf(pc, pa2),
                    }));
}

// A pair (a, a) tests every collider of the layer against every one, itself included.
TEST_F(CollisionManagerTest, SameLayerPairIncludesEachColliderWithItself)
{
    manager_.SetLayerCount(1);
    manager_.AddLayerPair(0, 0);
    HitSphere x = Sphere({0.0f, 0.0f, 0.0f}, 1.0f);
    HitSphere y = Sphere({1.0f, 0.0f, 0.0f}, 1.0f);
    Probe* px = AddProbe(x);
    Probe* py = AddProbe(y);

    Frame();

    EXPECT_EQ(log_, (std::vector<Told>{
                        TellOf(px, px), TellOf(px, px),
                        TellOf(py, px), TellOf(px, py),
                        TellOf(px, py), TellOf(py, px),
                        TellOf(py, py), TellOf(py, py),
                    }));
}

TEST_F(CollisionManagerTest, PairAddedTwiceIsTestedTwice)
{
    PlayerAndHeart();
    manager_.AddLayerPair(0, 6);

    Frame();

    EXPECT_EQ(log_, (std::vector<Told>{TellOf(item_, player_), TellOf(player_, item_), TellOf(item_, player_),
                                       TellOf(player_, item_)}));
}

TEST_F(CollisionManagerTest, NobodyIsToldOfMissesOrOfLayersOutsideEveryPair)
{
    PlayerAndHeart({5.0f, 1.0f, 0.0f});
    // Overlapping the player, but layers 2 and 5 are never paired with layer 0.
    HitSphere unpaired = Sphere({0.0f, 1.0f, 0.0f}, 0.5f);
    unpaired.SetLayer(5, 0);
    HitSphere alsoUnpaired = unpaired;
    alsoUnpaired.SetLayer(2, 0);
    AddProbe(unpaired);
    AddProbe(alsoUnpaired);

    Frame();

    EXPECT_TRUE(log_.empty());
}

TEST_F(CollisionManagerTest, ActiveFlagsAreNotConsulted)
{
    PlayerAndHeart();

    ClearAndUpdate();
    player_->active = false;
    item_->owner->active = false;
    manager_.RunCollisionPass();

    EXPECT_EQ(log_, (std::vector<Told>{TellOf(item_, player_), TellOf(player_, item_)}));
}

// A registration holds from the update that made it until the layers are emptied at the start of
// the next frame; the pass reads the shape as it is when the pass runs.
TEST_F(CollisionManagerTest, CollidersLiveExactlyOneFrame)
{
    PlayerAndHeart();
    item_->RegisterForFrames(1);

    Frame();
    EXPECT_EQ(log_.size(), 2u);
    EXPECT_EQ(manager_.layers[6].size(), 1u);

    log_.clear();
    Frame();  // the heart did not register again
    EXPECT_TRUE(log_.empty());
    EXPECT_TRUE(manager_.layers[6].empty());
    EXPECT_EQ(manager_.layers[0].size(), 1u);  // the player registered once more, not twice

    item_->RegisterForFrames(1);
    Frame();
    EXPECT_EQ(log_, (std::vector<Told>{TellOf(item_, player_), TellOf(player_, item_)}));

    // Moved away after registering, before the pass: no contact.
    log_.clear();
    item_->RegisterForFrames(1);
    ClearAndUpdate();
    heart_.centre.x = 5.0f;
    manager_.RunCollisionPass();
    EXPECT_TRUE(log_.empty());
}

TEST_F(CollisionManagerTest, UnregisterDropsOnlyThatComponentsColliders)
{
    PlayerAndHeart();
    HitSphere heart2 = heart_;
    Probe* item2 = AddProbe(heart2);

    ClearAndUpdate();
    manager_.Register(item_, &heart_);  // a second registration of the same component
    manager_.Unregister(item_);
    EXPECT_EQ(manager_.layers[6].size(), 1u);
    manager_.RunCollisionPass();

    EXPECT_EQ(log_, (std::vector<Told>{TellOf(item2, player_), TellOf(player_, item2)}));
}

TEST_F(CollisionManagerTest, PairsOfLayersThatAreGoneAreSkipped)
{
    UseTheGamesLayers();
    manager_.SetLayerCount(1);
    manager_.AddLayerPair(0, 0);
    HitSphere sphere = Sphere({0.0f, 0.0f, 0.0f}, 1.0f);
    Probe* probe = AddProbe(sphere);

    Frame();

    EXPECT_EQ(log_, (std::vector<Told>{TellOf(probe, probe), TellOf(probe, probe)}));
}

}  // namespace
