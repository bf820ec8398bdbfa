// Trigger events between trigger colliders and movers: when they fire, who hears them, and how
// disabling, deactivating and destroying end overlaps.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

using test::EventLog;
using test::TriggerEvent;

class TriggerEvents : public test::PhysicsScene {};

// Finds another component on the other collider's object, as game code does with its player.
class Marker : public Behaviour {
    ENGINE_COMPONENT(Marker)
};

TEST_F(TriggerEvents, CharacterWalkingThroughABoxGetsOneEnterAStayPerStepAndOneExit) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone.gameObject().SetTag("Treasure");
    auto& zoneLog = zone.gameObject().AddComponent<EventLog>();
    CharacterController& cc = Character("Hero", {-3.05f, 0, 0});
    cc.gameObject().AddComponent<Marker>();
    auto& heroLog = cc.gameObject().AddComponent<EventLog>();
    Marker* seen = nullptr;
    zoneLog.react = [&](char, Collider& other) {
        seen = other.gameObject().GetComponent<Marker>();
    };

    std::vector<TriggerEvent> expected;
    bool inside = false;
    for (int step = 1; step <= 60; ++step) {
        cc.Move({0.1f, 0, 0});
        Step();
        // The capsule (radius 0.5) overlaps the box (half width 1) while |x| < 1.5.
        const bool now = std::abs(cc.transform().position().x) < 1.5f;
        if (now != inside || now)
            expected.push_back({now ? (inside ? 'S' : 'E') : 'X', "Hero", "Player", step});
        inside = now;
    }
    ASSERT_EQ(zoneLog.Count('E'), 1);
    EXPECT_EQ(zoneLog.Count('X'), 1);
    EXPECT_EQ(zoneLog.Count('S'), 29);  // 30 steps inside: the first is the enter
    EXPECT_EQ(zoneLog.events, expected);
    EXPECT_EQ(seen, cc.gameObject().GetComponent<Marker>());
    // The character's own behaviours hear the same events, given the zone.
    ASSERT_EQ(heroLog.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(heroLog.events[i].kind, expected[i].kind);
        EXPECT_EQ(heroLog.events[i].other, "Zone");
        EXPECT_EQ(heroLog.events[i].otherTag, "Treasure");
    }
    EXPECT_EQ(zone.overlapCount(), 0);
}

TEST_F(TriggerEvents, OnlyTriggerAndMoverPairsRaiseEvents) {
    // Two triggers, two solids and a mover-marked sphere all overlap at the origin.
    auto& a = Box("TriggerA", {0, 0, 0}, {2, 2, 2}, true).gameObject().AddComponent<EventLog>();
    auto& b = Box("TriggerB", {0, 0, 0}, {2, 2, 2}, true).gameObject().AddComponent<EventLog>();
    auto& solid = Box("Solid", {0, 0, 0}, {2, 2, 2}, false).gameObject().AddComponent<EventLog>();
    GameObject& ball = GameObject::Create("Ball");
    auto& sphere = ball.AddComponent<SphereCollider>();
    auto& ballLog = ball.AddComponent<EventLog>();
    Step();
    EXPECT_TRUE(a.events.empty());
    EXPECT_TRUE(solid.events.empty());
    sphere.SetIsMover(true);  // takes effect at the next step, as a fresh overlap
    Step();
    EXPECT_EQ(a.events, (std::vector<TriggerEvent>{{'E', "Ball", "Untagged", 2}}));
    EXPECT_EQ(b.events, (std::vector<TriggerEvent>{{'E', "Ball", "Untagged", 2}}));
    EXPECT_TRUE(solid.events.empty());
    EXPECT_EQ(ballLog.Count('E'), 2);
    EXPECT_EQ(PhysicsWorld::Current().overlapCount(), 2u);
}

// Each way of taking one side out of the world: no exit, and a new enter once it is back.
struct Dropper {
    const char* name;
    void (*drop)(Collider& zone, CharacterController& cc, bool back);
};
const Dropper kDroppers[] = {
    {"DeactivateZone",
     [](Collider& z, CharacterController&, bool back) { z.gameObject().SetActive(back); }},
    {"DisableZone", [](Collider& z, CharacterController&, bool back) { z.SetEnabled(back); }},
    {"DeactivateZoneParent",
     [](Collider& z, CharacterController&, bool back) {
         z.transform().parent()->gameObject().SetActive(back);
     }},
    {"DeactivateMover",
     [](Collider&, CharacterController& c, bool back) { c.gameObject().SetActive(back); }},
    {"DisableMover", [](Collider&, CharacterController& c, bool back) { c.SetEnabled(back); }},
};

class DroppedOverlap : public test::PhysicsScene, public ::testing::WithParamInterface<Dropper> {};

TEST_P(DroppedOverlap, EndsWithoutExitAndComesBackWithANewEnter) {
    GameObject& holder = GameObject::Create("Holder");
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true, &holder.transform());
    auto& log = zone.gameObject().AddComponent<EventLog>();
    CharacterController& cc = Character("Hero", {0.5f, 0, 0});
    Step(3);
    ASSERT_EQ(log.events.size(), 3u);  // enter, stay, stay
    GetParam().drop(zone, cc, false);
    EXPECT_EQ(zone.overlapCount(), 0);
    Step(3);
    EXPECT_EQ(log.events.size(), 3u) << "no exit, no stay while out of the world";
    GetParam().drop(zone, cc, true);
    Step();
    ASSERT_EQ(log.events.size(), 4u);
    EXPECT_EQ(log.events.back(), (TriggerEvent{'E', "Hero", "Player", 7}));
}

INSTANTIATE_TEST_SUITE_P(Ways, DroppedOverlap, ::testing::ValuesIn(kDroppers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerEvents, DestroyingTheZoneEndsItsOverlapWithoutExit) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    auto& heroLog = cc.gameObject().AddComponent<EventLog>();
    Step();
    Destroy(zone.gameObject());
    Step(3);
    EXPECT_EQ(heroLog.events, (std::vector<TriggerEvent>{{'E', "Zone", "Untagged", 1}}));
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 1u);
}

TEST_F(TriggerEvents, ZoneGrowingFromZeroWidthReportsTheCharacterOnlyOnceItReachesIt) {
    // A catch zone under its guard, spread from a line by scaling x and z step by step.
    GameObject& guard = GameObject::Create("Guard");
    BoxCollider& zone = Box("Catch", {0, 0, 0}, {2, 2, 2}, true, &guard.transform());
    zone.transform().SetLocalScale({0, 1, 0});
    auto& log = zone.gameObject().AddComponent<EventLog>();
    Character("Far", {1.23f, 0, 0});  // its surface is 0.73 from the zone's centre line
    Character("OnTheLine", {0, 0, 0});
    Step(5);
    EXPECT_TRUE(log.events.empty()) << "a zero-width zone overlaps nothing, even on its line";
    int farEnteredAt = 0;
    for (int k = 1; k <= 20 && !farEnteredAt; ++k) {
        const float s = 0.05f * static_cast<float>(k);
        zone.transform().SetLocalScale({s, 1, s});
        Step();
        for (const auto& e : log.events)
            if (e.kind == 'E' && e.other == "Far") farEnteredAt = k;
    }
    // Half width = scale × 1: reaches 0.73 at k = 15 (0.75), not at k = 14 (0.70).
    EXPECT_EQ(farEnteredAt, 15);
    EXPECT_EQ(log.events.front(), (TriggerEvent{'E', "OnTheLine", "Player", 6}));
}

TEST_F(TriggerEvents, NoEventsWhileTimeStandsStill) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto& log = Character("Hero", {0, 0, 0}).gameObject().AddComponent<EventLog>();
    Step();
    Time::SetTimeScale(0.0f);
    Step(10);
    EXPECT_EQ(log.events.size(), 1u);
    Time::SetTimeScale(1.0f);
    Step();
    EXPECT_EQ(log.events.back().kind, 'S') << "the overlap went on; no second enter";
}

TEST_F(TriggerEvents, HandlersMayDestroyWhatTheyTouchWithoutLosingOtherEvents) {
    // Three treasures around the hero; the hero collects each on enter.
    for (const char* name : {"T1", "T2", "T3"}) Box(name, {0, 0, 0}, {2, 2, 2}, true);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    auto& heroLog = cc.gameObject().AddComponent<EventLog>();
    heroLog.react = [](char kind, Collider& other) {
        if (kind == 'E') Destroy(other.gameObject());
    };
    Step();
    EXPECT_EQ(heroLog.Count('E'), 3);
    Step(2);
    EXPECT_EQ(heroLog.events.size(), 3u);
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 1u);
}

TEST_F(TriggerEvents, HandlerDeactivatingTheMoverStopsOnlyItsEvents) {
    BoxCollider& first = Box("First", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider& second = Box("Second", {0, 0, 0}, {2, 2, 2}, true);
    auto& firstLog = first.gameObject().AddComponent<EventLog>();
    auto& secondLog = second.gameObject().AddComponent<EventLog>();
    CharacterController& hero = Character("Hero", {0, 0, 0});
    Character("Other", {0.2f, 0, 0});
    firstLog.react = [&](char, Collider& other) {
        if (&other == &hero) hero.gameObject().SetActive(false);
    };
    Step();
    // The hero left the world inside its first event: the second zone hears only "Other".
    EXPECT_EQ(firstLog.Count('E'), 2);
    EXPECT_EQ(secondLog.events, (std::vector<TriggerEvent>{{'E', "Other", "Player", 1}}));
    Step();
    EXPECT_EQ(secondLog.events.back(), (TriggerEvent{'S', "Other", "Player", 2}));
}

TEST_F(TriggerEvents, ColliderEnabledInsideAnEventJoinsFromTheNextStep) {
    BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    BoxCollider& late = Box("Late", {0, 0, 0}, {2, 2, 2}, true);
    late.SetEnabled(false);
    auto& lateLog = late.gameObject().AddComponent<EventLog>();
    zone.gameObject().AddComponent<EventLog>().react = [&](char, Collider&) {
        late.SetEnabled(true);
    };
    Character("Hero", {0, 0, 0});
    Step();
    EXPECT_TRUE(lateLog.events.empty());
    Step();
    EXPECT_EQ(lateLog.events, (std::vector<TriggerEvent>{{'E', "Hero", "Player", 2}}));
}

}  // namespace
}  // namespace engine
