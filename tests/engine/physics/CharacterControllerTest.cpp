// CharacterController: moves by displacements, stopped by and sliding along solid colliders.
#include <gtest/gtest.h>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsScene.h"

namespace engine {
namespace {

// Pushes a controller against boxes by a fixed displacement per frame and checks where it ends up,
// and which velocity and collision flags it then reports. The tests place boxes and a character
// with the base fixture's helpers, run one Step so that a frame time exists, and then call Move
// directly or through Walk. Expected stops are worked out from the face of the box, the
// controller's radius and its skin.
class CharacterMove : public test::PhysicsScene {
protected:
    // Moves first and steps afterwards, so when it returns, the velocity and flags are those of
    // the last Move. The requested distance is perFrame times frames: 20 frames of 0.1 ask for 2
    // m.
    void Walk(CharacterController& cc, const Vec3& perFrame, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc.Move(perFrame);
            Step();
        }
    }
    // Where a 0.5 m controller with the default 0.08 m skin stops before a face at 1.5.
    static constexpr float kStop = 1.5f - 0.5f - 0.08f;
};

TEST_F(CharacterMove, VelocityIsTheLastDisplacementOverTheFrameTime) {
    CharacterController& cc = Character("Hero", {0, 0, 0});
    Step();  // a frame of 0.02 s
    cc.Move({0.1f, 0, -0.05f});
    // 0.1 m over 0.02 s is 5 m/s, and -0.05 m gives -2.5 m/s.
    EXPECT_NEAR(cc.velocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(cc.velocity().z, -2.5f, 1e-4f);
    EXPECT_NEAR(cc.transform().position().x, 0.1f, 1e-6f);
    // A second Move in the same frame replaces the velocity instead of adding to it.
    cc.Move({0, 0, 0});
    EXPECT_EQ(cc.velocity(), Vec3(0.0f));
}

// The walk asks for 2 m on both axes. The wall's near face is at 2 - 0.5 = 1.5, so x ends at kStop
// = 0.92 while z gets its full 2 m.
TEST_F(CharacterMove, StopsAtAWallAndSlidesAlongIt) {
    Box("Wall", {2, 0, 0}, {1, 4, 20}, false);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    Step();
    Walk(cc, {0.1f, 0, 0.1f}, 20);
    const Vec3 p = cc.transform().position();
    EXPECT_NEAR(p.x, kStop, 0.003f);
    EXPECT_NEAR(p.z, 2.0f, 1e-3f) << "the part along the wall is kept";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    // Blocked sideways, it reports only the motion it really made.
    EXPECT_TRUE(Any(cc.collisionFlags(), CollisionFlags::Sides));
    EXPECT_NEAR(cc.velocity().x, 0.0f, 0.05f);
    EXPECT_NEAR(cc.velocity().z, 5.0f, 0.05f);
}

// Sliding along either wall leads into the other one, so both axes must end at the same stop.
TEST_F(CharacterMove, StopsInACornerOfTwoWalls) {
    Box("WallX", {2, 0, 0}, {1, 4, 20}, false);
    Box("WallZ", {0, 0, 2}, {20, 4, 1}, false);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    Step();
    Walk(cc, {0.1f, 0, 0.1f}, 20);
    EXPECT_NEAR(cc.transform().position().x, kStop, 0.003f);
    EXPECT_NEAR(cc.transform().position().z, kStop, 0.003f);
    cc.Move({0.1f, 0, 0.1f});
    // In a frame of 0.02 s this allows less than 1 mm of motion, so a controller that jitters
    // between the walls fails.
    EXPECT_LT(glm::length(cc.velocity()), 0.05f);
}

TEST_F(CharacterMove, BlockSwitchedOnAtRunTimeStopsACharacterThatPassedBefore) {
    BoxCollider& block = Box("Block", {2, 0, 0}, {1, 4, 4}, false);
    block.gameObject().SetActive(false);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    Step();
    Walk(cc, {0.1f, 0, 0}, 30);
    EXPECT_NEAR(cc.transform().position().x, 3.0f, 1e-4f);
    // Back to the start before the block returns, so the second walk meets it from the front and
    // not from the far side.
    cc.transform().SetPosition({0, 0, 0});
    block.gameObject().SetActive(true);
    Walk(cc, {0.1f, 0, 0}, 30);
    EXPECT_NEAR(cc.transform().position().x, kStop, 0.003f);
}

// The character stands in the middle of the block when it is switched on. The zero Move follows
// without a Step, so the block has to count at once, and the character has to be freed even though
// no motion is asked for.
TEST_F(CharacterMove, BlockSwitchedOnAroundTheCharacterPushesItOut) {
    BoxCollider& block = Box("Block", {2, 0, 0}, {1, 4, 4}, false);
    block.gameObject().SetActive(false);
    CharacterController& cc = Character("Hero", {2, 0, 0});
    Step();
    block.gameObject().SetActive(true);
    // Along x the way out is 0.5 + 0.5 = 1.0, along z 0.5 + 2 = 2.5. Either side will do, hence
    // the absolute value, and the tolerance of 0.01 leaves no room for the 0.08 skin on top.
    cc.Move({0, 0, 0});
    // The shallowest way out is along x: one radius plus half the block.
    EXPECT_NEAR(std::abs(cc.transform().position().x - 2.0f), 1.0f, 0.01f);
}

TEST_F(CharacterMove, TriggersOwnCollidersAndZeroWidthWallsDoNotBlock) {
    Box("Zone", {1, 0, 0}, {1, 4, 4}, true);
    // An x scale of 0 leaves the box without volume right in the path at x = 1.5.
    Box("Flat", {1.5f, 0, 0}, {1, 4, 4}, false).transform().SetLocalScale({0, 1, 1});
    CharacterController& cc = Character("Hero", {0, 0, 0});
    cc.gameObject().AddComponent<CapsuleCollider>();  // the body collider that touches triggers
    Step();
    Walk(cc, {0.1f, 0, 0}, 20);
    // The full 20 x 0.1 = 2 m, so none of the three colliders took anything off.
    EXPECT_NEAR(cc.transform().position().x, 2.0f, 1e-4f);
}

TEST_F(CharacterMove, ControllerIgnoresTheObjectsRotationButFollowsItsScale) {
    Box("Wall", {2, 0, 0}, {1, 4, 20}, false);
    CharacterController& cc = Character("Hero", {0, 0, 0});
    cc.transform().SetEulerAngles({90, 0, 0});  // lying down: the capsule stays upright
    cc.transform().SetLocalScale({2, 1, 2});    // radius 1
    Step();
    const WorldShape w = cc.worldShape();
    EXPECT_NEAR(w.radius, 1.0f, 1e-6f);
    // The height of 2 is not scaled in y, so half of it is 1, and the doubled radius uses all of
    // that: no straight part remains.
    EXPECT_NEAR(w.halfHeight, 0.0f, 1e-6f);
    EXPECT_EQ(w.rotation, Identity());
    Walk(cc, {0.1f, 0, 0}, 20);
    // The radius grows with the scale but the skin stays at 0.08, which gives 0.42.
    EXPECT_NEAR(cc.transform().position().x, 1.5f - 1.0f - 0.08f, 0.003f);
}

// Switching the component off turns Move into a call that changes nothing, reports no contact and
// leaves one log line with the object's name.
TEST_F(CharacterMove, DisabledControllerDoesNotMoveAndSaysSo) {
    CharacterController& cc = Character("Hero", {0, 0, 0});
    cc.SetEnabled(false);
    EXPECT_EQ(cc.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc.transform().position(), Vec3(0.0f));
    EXPECT_EQ(Log::Count("CharacterController.Move on 'Hero'"), 1u);
}

}  // namespace
}  // namespace engine
