// Collision layers and masks: which trigger/mover pairs raise events, and what blocks a
// character controller.
#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

using test::EventLog;

// Lets colliders meet in whole fixed steps and controllers move among solids, to show how a
// collider's layer number and collision mask decide who notices whom. Trigger pairs are read
// through the events an EventLog records and through overlap counts, both looked at after a Step.
// Blocking is read from where a controller stands after Move, with no Step needed. The last part
// turns to the legal range of layer numbers, set by call and loaded from JSON.
class CollisionLayers : public test::PhysicsScene {};

// These are layer numbers, not mask bits: LayerBit turns 8 into 256, the value the JSON in the
// last test uses as a mask.
constexpr int32_t kPlayer = 8;
constexpr int32_t kGuard = 9;

TEST_F(CollisionLayers, TriggerAndMoverPairOnlyWhenEachMaskHoldsTheOthersLayer) {
    struct Case {
        const char* what;
        uint32_t zoneMask;
        int32_t moverLayer;
        uint32_t moverMask;
        bool events;
    };
    // The zone keeps layer 0 in every row, so a mover's mask must hold bit 0. In the fourth row
    // the zone accepts everything, yet ~LayerBit(0) on the mover is enough to refuse the pair.
    const Case cases[] = {
        {"defaults", kAllLayers, 0, kAllLayers, true},
        {"zone watches the mover's layer", LayerBit(kPlayer), kPlayer, kAllLayers, true},
        {"zone watches another layer", LayerBit(kPlayer), kGuard, kAllLayers, false},
        {"mover ignores the zone's layer", kAllLayers, kPlayer, ~LayerBit(0), false},
        {"zone watches nothing", 0u, 0, kAllLayers, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        zone.SetCollisionMask(c.zoneMask);
        auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
        CharacterController& cc = Character("Hero", {0, 0, 0});
        cc.SetLayer(c.moverLayer);
        cc.SetCollisionMask(c.moverMask);
        auto& heroLog = cc.gameObject().AddComponent<EventLog>();
        // Two steps give an accepted pair an enter and then a stay, so a count of one 'E' also
        // shows that the second step did not enter again.
        Step(2);
        EXPECT_EQ(zoneLog.Count('E'), c.events ? 1 : 0);
        EXPECT_EQ(heroLog.events.size(), zoneLog.events.size());
        EXPECT_EQ(zone.overlapCount(), c.events ? 1 : 0);
        // Every row builds its pair at the origin, so leftovers from one row would overlap the
        // next pair and spoil its counts.
        Destroy(&zone.gameObject());
        Destroy(&cc.gameObject());
        Step();
    }
}

TEST_F(CollisionLayers, MaskChangeEndsAnOverlapWithAnExitAndRestoringItEntersAgain) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& log = zone.gameObject().AddComponent<EventLog>();
    CharacterController& cc = Character("Hero", {0, 0, 0});
    cc.SetLayer(kPlayer);
    Step();
    // The hero is on layer 8 and this mask holds only bit 9. The next step ends the overlap with
    // an exit, unlike disabling or deactivating a side, which ends it silently.
    zone.SetCollisionMask(LayerBit(kGuard));
    Step();
    zone.SetCollisionMask(LayerBit(kPlayer));
    Step();
    const std::vector<char> kinds = {log.events[0].kind, log.events[1].kind, log.events[2].kind};
    EXPECT_EQ(kinds, (std::vector<char>{'E', 'X', 'E'}));
}

TEST_F(CollisionLayers, TwoMoverTriggersOverlappingReportOnePair) {
    // Each finds the other in the trigger tree; the pair still counts once.
    GameObject& a = GameObject::Create("A");
    auto& sa = a.AddComponent<SphereCollider>();
    sa.SetIsTrigger(true);
    // With both flags set, each sphere can play either role, trigger or mover, towards the other.
    sa.SetIsMover(true);
    auto& logA = a.AddComponent<EventLog>();
    GameObject& b = GameObject::Create("B");
    b.transform().SetPosition({0.5f, 0, 0});
    auto& sb = b.AddComponent<SphereCollider>();
    sb.SetIsTrigger(true);
    sb.SetIsMover(true);
    Step();
    EXPECT_EQ(logA.Count('E'), 1);
    EXPECT_EQ(PhysicsWorld::Current().overlapCount(), 1u);
}

TEST_F(CollisionLayers, ControllerPassesThroughALayerItIgnoresAndStopsAtOthers) {
    constexpr int32_t kGlass = 12;
    BoxCollider& glass = Box("Glass", {2, 0, 0}, {0.5f, 3, 3}, false);
    glass.SetLayer(kGlass);
    Box("Wall", {5, 0, 0}, {0.5f, 3, 3}, false);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    cc.SetCollisionMask(~LayerBit(kGlass));
    // The moves ask for 5.0 in all, more than the 4.25 at which a 0.5 radius touches the wall, so
    // the wall has to cut them short.
    for (int i = 0; i < 50; ++i) cc.Move({0.1f, 0, 0});
    // Through the glass, then held a skin width short of the wall's face at x = 4.75.
    const float x = cc.transform().position().x;
    // The glass starts at x = 1.75 and would hold the centre below 1.25, so passing 3.0 proves it
    // did not block.
    EXPECT_GT(x, 3.0f);
    EXPECT_LT(x, 4.75f - 0.5f);
    EXPECT_NEAR(x, 4.75f - 0.5f - cc.skinWidth(), 0.02f);

    // The glass's own mask counts as much: one that leaves out the controller's layer lets it
    // through too.
    cc.transform().SetPosition({0, 0, 0});
    cc.SetCollisionMask(kAllLayers);
    // The controller is still on layer 0 and now accepts all layers, so only the glass's mask can
    // let it through. The target of 3.0 stays clear of the wall.
    glass.SetCollisionMask(~LayerBit(0));
    cc.Move({3.0f, 0, 0});
    EXPECT_NEAR(cc.transform().position().x, 3.0f, 1e-4f);
    // The same move with the mask restored must stop near 1.75 - 0.5 = 1.25, which shows that Move
    // heeds a changed mask without a step in between.
    glass.SetCollisionMask(kAllLayers);
    cc.transform().SetPosition({0, 0, 0});
    cc.Move({3.0f, 0, 0});
    EXPECT_LT(cc.transform().position().x, 2.0f - 0.25f - 0.5f + 1e-3f);
}

TEST_F(CollisionLayers, LayerOutsideZeroToThirtyOneIsRefused) {
    BoxCollider& box = Box("Box", {0, 0, 0}, {1, 1, 1}, false);
    box.SetLayer(5);
    box.SetLayer(32);
    box.SetLayer(-1);
    EXPECT_EQ(box.layer(), 5);
    EXPECT_EQ(Log::Count("layer 32 is not 0 to 31; it stays 5"), 1u);

    RegisterPhysicsTypes();
    LoadContext ctx;
    ctx.file = "assets/Zone.json";
    auto bad = Template::FromJson(
        Json::parse(
            R"({ "name": "Zone", "components": [ { "type": "BoxCollider", "layer": 40 } ] })"),
        ctx);
    // Building the template succeeds even with layer 40; the refusal comes at Instantiate, which
    // returns null and logs the path of the bad field.
    ASSERT_TRUE(bad);
    EXPECT_EQ(Instantiate(*bad), nullptr);
    EXPECT_EQ(Log::Count("/layer"), 1u);

    // The two fields use different units: "layer" is a number from 0 to 31, while "collisionMask"
    // is a set of bits, here 256 = 1 << 8.
    auto good = Template::FromJson(Json::parse(R"({ "name": "Zone", "components": [
        { "type": "BoxCollider", "isTrigger": true, "layer": 3, "collisionMask": 256 } ] })"),
                                   ctx);
    ASSERT_TRUE(good);
    GameObject* zone = Instantiate(*good);
    ASSERT_NE(zone, nullptr);
    auto* collider = zone->GetComponent<BoxCollider>();
    EXPECT_EQ(collider->layer(), 3);
    EXPECT_EQ(collider->collisionMask(), LayerBit(kPlayer));
}

}  // namespace
}  // namespace engine
