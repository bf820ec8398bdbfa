// Collider shapes in the world: exact overlaps, shapes under transforms, authoring and the
// debug view.
#include <gtest/gtest.h>

#include "engine/assets/Snapshot.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsDebug.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Checks collider geometry at three levels: the world shape computed from a transform hierarchy,
// the overlap test a physics step makes with that shape, and the debug lines drawn from it.
// Overlaps are observed from outside: a trigger and a controller are placed, one step is run, and
// the enter events in the zone's log are counted. Shape queries such as worldShape() and bounds()
// need no step. The template tests build the same components from JSON and read them back through
// getters and the snapshot.
class ColliderShapes : public test::PhysicsScene {};

// Pairs whose bounding boxes overlap; only some of the shapes do.
struct Overlap {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It adds the
    // collider; the test turns it into a trigger afterwards.
    void (*make)(GameObject& zone);
    Vec3 hero;  ///< centre of a 2 m, 0.5 m radius controller
    bool overlaps;
};
// The sphere cases sit either side of the touching distance 1 + 0.5 = 1.5: (1.2, 1.2) is 1.70 away
// and misses, (1, 1) is 1.41 away and hits.
const Overlap kOverlaps[] = {
    {"SphereMissedDiagonally",
     [](GameObject& z) { z.AddComponent<SphereCollider>().SetRadius(1); },
     {1.2f, 0, 1.2f},
     false},
    {"SphereHit",
     [](GameObject& z) { z.AddComponent<SphereCollider>().SetRadius(1); },
     {1.0f, 0, 1.0f},
     true},
    {"RotatedBoxMissedInItsBoundsCorner",
     [](GameObject& z) {
         // Turned by 45°, the box's length runs towards +x and -z. The hero stands 2.12 m off its
         // thin side, which is 0.2 deep, so the gap far exceeds the 0.5 radius although the bounds
         // reach 2.26.
         z.AddComponent<BoxCollider>().SetSize({6, 2, 0.4f});
         z.transform().SetEulerAngles({0, 45, 0});
     },
     {1.5f, 0, 1.5f},
     false},
    {"RotatedBoxHitAlongItsLength",
     [](GameObject& z) {
         // The same box with the hero 2.12 m along its length, inside the half length of 3.
         z.AddComponent<BoxCollider>().SetSize({6, 2, 0.4f});
         z.transform().SetEulerAngles({0, 45, 0});
     },
     {1.5f, 0, -1.5f},
     true},
    {"CapsuleAlongXMissedAboveItsEnd",
     [](GameObject& z) {
         // Lying along x with height 4, the capsule ends at x = 2, past the hero's near side at
         // 1.8. Both ends are round there and curve away from each other, so the shapes stay
         // apart.
         auto& c = z.AddComponent<CapsuleCollider>();
         c.SetDirection(0);
         c.SetHeight(4);
     },
     {2.3f, 1.2f, 0},
     false},
    {"ScaledBoxHit",
     [](GameObject& z) {
         z.AddComponent<BoxCollider>();
         // The hero's near side is at 2.3 - 0.5 = 1.8, so after scaling by 4 any box with a half
         // width over 0.45 reaches it.
         z.transform().SetLocalScale({4, 1, 1});
     },
     {2.3f, 0, 0},
     true},
};

class ExactOverlap : public test::PhysicsScene, public ::testing::WithParamInterface<Overlap> {};

// A new overlap is reported as one enter in the first step, so a single step separates hit from
// miss.
TEST_P(ExactOverlap, FollowsTheShapesNotTheirBounds) {
    GameObject& zone = GameObject::Create("Zone");
    GetParam().make(zone);
    // Looked up through the base class because the table decides which kind of collider was added.
    zone.GetComponent<Collider>()->SetIsTrigger(true);
    auto& log = zone.AddComponent<test::EventLog>();
    Character("Hero", GetParam().hero);
    Step();
    EXPECT_EQ(log.Count('E'), GetParam().overlaps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExactOverlap, ::testing::ValuesIn(kOverlaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Works one child through a moved, turned and scaled parent with numbers that can be checked by
// hand.
TEST_F(ColliderShapes, WorldShapeFollowsPositionRotationAndScaleOfTheHierarchy) {
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});  // local +Z becomes world +X
    parent.transform().SetLocalScale({2, 2, 2});
    BoxCollider& box = Box("Child", {0, 0, 0}, {1, 2, 3}, true, &parent.transform());
    // Replaces the world position set by Box(), so the child hangs 1 unit along the parent's z.
    box.transform().SetLocalPosition({0, 0, 1});
    box.SetCenter({0, 0.5f, 0});
    const WorldShape w = box.worldShape();
    // The local point (0, 0.5, 1) doubles to (0, 1, 2), turns to (2, 1, 0) and moves by 10 to (12,
    // 1, 0).
    EXPECT_NEAR(glm::distance(w.position, Vec3(12, 1, 0)), 0.0f, 1e-5f);
    // Half of (1, 2, 3) doubled by the scale. These stay in the box's own axes and are not turned.
    EXPECT_NEAR(glm::distance(w.halfExtents, Vec3(1, 2, 3)), 0.0f, 1e-5f);
    const Bounds b = box.bounds();
    // Bounds are in world axes, so the quarter turn swaps x and z: 12 ± 3, 1 ± 2 and 0 ± 1.
    EXPECT_NEAR(glm::distance(b.min, Vec3(9, -1, -1)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(b.max, Vec3(15, 3, 1)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(box.ClosestPoint({20, 1, 0}), Vec3(15, 1, 0)), 0.0f, 1e-4f);
    // A point inside the box is its own closest point, returned exactly.
    EXPECT_EQ(box.ClosestPoint({12, 1, 0}), Vec3(12, 1, 0));
    EXPECT_FALSE(w.degenerate);
    // One zero axis is enough to make the shape degenerate, and the next worldShape() call already
    // sees it.
    parent.transform().SetLocalScale({2, 0, 2});
    EXPECT_TRUE(box.worldShape().degenerate);
}

TEST_F(ColliderShapes, AuthoredFieldsLoadByNameAndRuntimeStateShowsInSnapshots) {
    RegisterPhysicsTypes();
    for (const char* name :
         {"BoxCollider", "SphereCollider", "CapsuleCollider", "CharacterController"})
        EXPECT_TRUE(ComponentRegistry::Has(name)) << name;
    // The zone spans y from 0 to 2 and the hero from 0 to 1.8 at the same spot, so they overlap.
    // The post is 5 m away and stays out of the count.
    const Json tree = Json::parse(R"({
        "name": "Stage", "children": [
          { "name": "Zone", "components": [
              { "type": "BoxCollider", "center": [0, 1, 0], "size": [2, 2, 2], "isTrigger": true } ] },
          { "name": "Hero", "position": [0, 0, 0], "components": [
              { "type": "CharacterController", "radius": 0.4, "height": 1.8, "skinWidth": 0.05,
                "center": [0, 0.9, 0] } ] },
          { "name": "Post", "position": [5, 0, 0], "components": [
              { "type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 2 } ] } ] })");
    LoadContext ctx;
    ctx.file = "test";
    auto tmpl = Template::FromJson(tree, ctx);
    ASSERT_TRUE(tmpl);
    GameObject* stage = Instantiate(*tmpl);
    ASSERT_NE(stage, nullptr);
    auto* zone = stage->transform().Find("Zone")->gameObject().GetComponent<BoxCollider>();
    auto* hero = stage->transform().Find("Hero")->gameObject().GetComponent<CharacterController>();
    auto* post = stage->transform().Find("Post")->gameObject().GetComponent<CapsuleCollider>();
    ASSERT_TRUE(zone && hero && post);
    EXPECT_TRUE(zone->isTrigger());
    EXPECT_EQ(zone->size(), Vec3(2, 2, 2));
    EXPECT_EQ(zone->center(), Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(hero->radius(), 0.4f);
    EXPECT_FLOAT_EQ(hero->skinWidth(), 0.05f);
    EXPECT_EQ(post->direction(), 2);
    // Overlaps are found during a step, so the snapshot's overlapCount depends on this call.
    Step();
    // 0.02 m in a 0.02 s step is the velocity of 1.0 looked for below.
    hero->Move({0.02f, 0, 0});

    const Json snap = SnapshotScene();
    const std::string text = snap.dump();
    EXPECT_NE(text.find("\"overlapCount\":1"), std::string::npos);
    EXPECT_NE(text.find("\"velocity\":[1.0"), std::string::npos) << text;
}

// The axis is checked when the component is created, not when the template is parsed, so
// FromJson() succeeds and Instantiate() returns null.
TEST_F(ColliderShapes, BadCapsuleAxisFailsTheTemplateWithOneLine) {
    RegisterPhysicsTypes();
    const Json tree = Json::parse(
        R"({ "name": "Post", "components": [ { "type": "CapsuleCollider", "direction": 5 } ] })");
    LoadContext ctx;
    ctx.file = "assets/Bad.json";
    auto tmpl = Template::FromJson(tree, ctx);
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(Instantiate(*tmpl), nullptr);
    EXPECT_EQ(Log::Count("assets/Bad.json"), 1u);
    EXPECT_EQ(Log::Count("direction"), 1u);
    // The failed object must not leave a collider behind in the world.
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 0u);
}

TEST_F(ColliderShapes, DebugLinesOutlineEachRegisteredShape) {
    Box("Zone", {1, 2, 3}, {2, 4, 6}, true);
    // Disabled, so it is not registered and adds no lines; the 12 expected are the edges of the
    // zone alone.
    Box("Wall", {0, 0, 0}, {1, 1, 1}, false).SetEnabled(false);
    const DebugLineList lines = ColliderDebugLines(PhysicsWorld::Current());
    ASSERT_EQ(lines.size(), 12u);
    for (const DebugLine& l : lines) {
        // The two coordinates an edge's ends share tell its axis: equal x and y means a z edge of
        // 6, equal x and z a y edge of 4, and the rest are x edges of 2.
        EXPECT_NEAR(glm::length(l.to - l.from),
                    l.from.x == l.to.x && l.from.y == l.to.y   ? 6.0f
                    : l.from.x == l.to.x && l.from.z == l.to.z ? 4.0f
                                                               : 2.0f,
                    1e-5f);
        EXPECT_EQ(l.color.g, 1.0f);  // triggers are green
        for (const Vec3& p : {l.from, l.to}) {
            // Both ends must be corners, exactly half the size away from the centre (1, 2, 3) on
            // each axis.
            EXPECT_NEAR(std::abs(p.x - 1), 1.0f, 1e-5f);
            EXPECT_NEAR(std::abs(p.y - 2), 2.0f, 1e-5f);
            EXPECT_NEAR(std::abs(p.z - 3), 3.0f, 1e-5f);
        }
    }
}

// The world just keeps the value. Neither a step nor an empty Move() pulls the controller down, so
// a game has to add the fall to its own moves.
TEST_F(ColliderShapes, GravityIsStoredForTheGame) {
    PhysicsWorld& world = PhysicsWorld::Current();
    EXPECT_EQ(world.gravity(), Vec3(0, -9.81f, 0));
    world.SetGravity({0, -20, 0});
    EXPECT_EQ(world.gravity(), Vec3(0, -20, 0));
    CharacterController& cc = Character("Hero", {0, 0, 0});
    Step();
    cc.Move({0, 0, 0});
    EXPECT_EQ(cc.transform().position(), Vec3(0.0f)) << "controllers apply no gravity";
}

}  // namespace
}  // namespace engine
