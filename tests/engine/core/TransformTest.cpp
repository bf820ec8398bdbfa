/*
 * Checks the rotation convention, the link between local and world poses through a parent, and the
 * marks by which a change in one transform becomes known to its ancestors. The pose tests compare
 * with hand-worked vectors within a small tolerance, while the marks are compared exactly. The
 * tests that create objects first make a Runtime of their own.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(TransformTest, EulerAnglesApplyZThenXThenY) {
    // Yaw 90 turns forward to +X; pitch 90 turns forward down; roll 90 turns right to up.
    ExpectNear(QuatFromEuler({0, 90, 0}) * kForward, {1, 0, 0});
    ExpectNear(QuatFromEuler({90, 0, 0}) * kForward, {0, -1, 0});
    ExpectNear(QuatFromEuler({0, 0, 90}) * kRight, {0, 1, 0});
    // Order: Z first, then X, then Y.
    const Quat q = QuatFromEuler({30, 40, 50});
    // A quaternion product applies its rightmost factor first, so Z stands last here.
    const Quat manual =
        QuatFromEuler({0, 40, 0}) * QuatFromEuler({30, 0, 0}) * QuatFromEuler({0, 0, 50});
    EXPECT_LT(AngleBetween(q, manual), 1e-3f);
    // Compares the turns and not the angles, since one turn has several spellings: 350 degrees may
    // come back as -10.
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 170, 5}, Vec3{0, 270, 0}}) {
        EXPECT_LT(AngleBetween(QuatFromEuler(EulerFromQuat(QuatFromEuler(e))), QuatFromEuler(e)),
                  1e-2f);
    }
}

TEST(TransformTest, WorldPoseFollowsParentAndReparentingKeepsOrResets) {
    Runtime rt;
    GameObject& parent = GameObject::Create("P");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("C", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then shift: (0, 0, 1) doubles to (0, 0, 2), yaw 90 makes it (2, 0, 0), and
    // adding (10, 0, 0) gives (12, 0, 0).
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});

    // With true the world pose stays, so the local scale takes over the 2 that came from the
    // parent.
    child.transform().SetParent(nullptr, true);
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().localScale(), {2, 2, 2});

    // With false the local numbers stay and the world pose jumps: (12, 0, 0) doubles to 24, turns
    // to -Z and lands at (10, 0, -24).
    child.transform().SetParent(&parent.transform(), false);
    ExpectNear(child.transform().localPosition(), {12, 0, 0});
    ExpectNear(child.transform().position(), parent.transform().TransformPoint({12, 0, 0}));

    // Moving under one's own descendant is refused.
    Log::SetEchoToStderr(false);
    // Accepting this would close a loop in the hierarchy. The echo is off just around the call and
    // must come back on, as the setting is static and would carry over into later tests.
    parent.transform().SetParent(&child.transform());
    Log::SetEchoToStderr(true);
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(TransformTest, LookAtTurnsForwardToPoint) {
    Runtime rt;
    GameObject& go = GameObject::Create("Eye");
    go.transform().SetPosition({1, 2, 3});
    go.transform().LookAt({1, 2, 10});
    ExpectNear(go.transform().forward(), {0, 0, 1});
    // From (1, 2, 3) this is 6 to the left at the same height, so forward is -X and up stays
    // upright.
    go.transform().LookAt({-5, 2, 3});
    ExpectNear(go.transform().forward(), {-1, 0, 0});
    ExpectNear(go.transform().up(), {0, 1, 0});
}

TEST(TransformTest, ChangeMarksReachEveryAncestorAndFollowAMovedSubtree) {
    Runtime rt;
    Transform& root = GameObject::Create("Root").transform();
    Transform& a = GameObject::Create("A", &root).transform();
    Transform& leaf = GameObject::Create("Leaf", &a).transform();
    Transform& b = GameObject::Create("B", &root).transform();
    root.ClearChangeMarksInSubtree();
    EXPECT_EQ(leaf.changeMarks() | a.changeMarks() | b.changeMarks() | root.changeMarks(), 0);

    // Writing what is there already changes nothing.
    const uint64_t version = leaf.worldVersion();
    // A setter has to compare before it marks; otherwise rewriting an equal value would raise the
    // version and mark the ancestors.
    leaf.SetLocalPosition(leaf.localPosition());
    leaf.SetLocalRotation(leaf.localRotation());
    leaf.SetLocalScale(leaf.localScale());
    EXPECT_EQ(leaf.worldVersion(), version);
    EXPECT_EQ(root.changeMarks(), 0);

    leaf.SetLocalPosition({1, 0, 0});
    EXPECT_EQ(leaf.changeMarks(), Transform::kPlacementChanged);
    EXPECT_EQ(a.changeMarks(), Transform::kPlacementBelow);
    EXPECT_EQ(root.changeMarks(), Transform::kPlacementBelow);
    EXPECT_EQ(b.changeMarks(), 0);
    leaf.gameObject().SetActive(false);
    // Marks add up until cleared: the placement bit from the move is still there beside the new
    // content bit.
    EXPECT_EQ(root.changeMarks(), Transform::kPlacementBelow | Transform::kContentBelow);

    // The leaf's marks are still set when it moves under B: B's chain must learn of them too.
    root.ClearChangeMarks();
    // Clears one node each, unlike ClearChangeMarksInSubtree, so the leaf goes into the move with
    // its marks set.
    a.ClearChangeMarks();
    leaf.SetParent(&b);
    EXPECT_NE(b.changeMarks() & Transform::kPlacementBelow, 0);
    EXPECT_NE(b.changeMarks() & Transform::kContentBelow, 0);
    EXPECT_NE(root.changeMarks() & Transform::kContentBelow, 0);
    EXPECT_NE(a.changeMarks() & Transform::kContentChanged, 0);  // it lost a child

    root.ClearChangeMarksInSubtree();
    for (Transform* t : {&root, &a, &b, &leaf}) EXPECT_EQ(t->changeMarks(), 0);
}
