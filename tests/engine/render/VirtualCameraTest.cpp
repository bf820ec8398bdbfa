// Following, aiming and confining of virtual cameras.
#include "engine/render/VirtualCamera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/render/CameraConfiner.h"
#include "engine/render/VirtualCameraRig.h"

namespace engine {
namespace {

using test::CameraRig;
using test::ExpectNear;

// Drives a virtual camera and a target through whole frames and compares where the camera ends up
// with positions worked out by hand. A test places the target first, then runs frames, then reads
// at() for the virtual camera or shown() for the main camera that the brain moves. The fixture
// follows from 10 units behind with 1 s of damping per axis, and tests override what they need.
// The base members, with the runtime, are built before the objects made here. The confiner fixture
// adds a bounding box on top and removes offset and damping, so the unconfined position is the
// target's own.
class VirtualCameraTest : public CameraRig {
protected:
    GameObject& target = MakeTarget("Player", {0, 0, 0});
    VirtualCamera& cam = MakeCamera("Follow", 10, {0, 0, 0});

    void SetUp() override {
        cam.SetFollow(&target.transform());
        cam.SetFollowOffset({0, 0, -10});
        cam.SetDamping({1, 1, 1});
    }
    Vec3 at() const { return cam.transform().position(); }
};

TEST_F(VirtualCameraTest, ANewTargetIsJoinedAtOnceThenFollowedWithDamping) {
    Run(1);
    ExpectNear(at(), {0, 0, -10});
    ExpectNear(shown(), {0, 0, -10});

    // 1 s of damping covers 99% of a gap in 1 s and 90% in 0.5 s.
    target.transform().SetPosition({10, 0, 0});
    RunFor(0.5f);
    ExpectNear(at(), {9.0f, 0, -10});
    RunFor(0.5f);
    ExpectNear(at(), {9.9f, 0, -10});
}

// The same motion runs at 30, 60 and 120 frames per second. Each case first lets the target jump 5
// units up and wait 0.4 s, then moves it along X for 1 s.
TEST_F(VirtualCameraTest, DampingDoesNotDependOnTheFrameRate) {
    // A still target: the approach composes exactly. A moving one: the lag agrees closely.
    struct Case {
        float dt;
        Vec3 afterStep;
        Vec3 whileMoving;
    };
    std::vector<Case> cases;
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 120}) {
        Case c{dt, {}, {}};
        // Removes the lag left by the previous case. The snap has to take effect in the next
        // frame, after the target is back at the origin; otherwise the 5 unit gap would not start
        // from a camera at rest.
        cam.SnapToTargets();
        target.transform().SetPosition({0, 0, 0});
        Run(1, dt);
        target.transform().SetPosition({0, 5, 0});
        RunFor(0.4f, dt);
        c.afterStep = at();
        // Adding 0.5 before the cast rounds to the nearest count, so a quotient just under 30
        // still gives 30 frames. The target moves before each frame, and the camera reacts to the
        // new position in that frame.
        for (int i = 0; i < static_cast<int>(1.0f / dt + 0.5f); ++i) {
            target.transform().SetPosition(target.transform().position() + Vec3(3.0f * dt, 0, 0));
            rt.RunFrame(dt);
        }
        c.whileMoving = at() - target.transform().position();
        cases.push_back(c);
    }
    // After 0.4 s a share of 0.01^0.4 = 0.158 of the gap is left, so y is about 4.21 at each frame
    // rate.
    const float expected = 5.0f * (1.0f - std::pow(0.01f, 0.4f));
    for (const Case& c : cases) {
        EXPECT_NEAR(c.afterStep.y, expected, 1e-3f) << c.dt;
        // Lag behind a target moving at 3 units per second, after 1 s.
        EXPECT_NEAR(c.whileMoving.x, cases[1].whileMoving.x, 0.03f) << c.dt;
        // Negative x means the camera trails. The bound also rules out a camera that keeps up
        // rigidly, which would pass the comparison between frame rates.
        EXPECT_LT(c.whileMoving.x, -0.5f) << c.dt;
    }
}

TEST_F(VirtualCameraTest, EachAxisDampsOnItsOwn) {
    cam.SetDamping({0, 0.5f, 2});
    Run(1);
    target.transform().SetPosition({4, 4, 4});
    RunFor(0.5f);
    EXPECT_NEAR(at().x, 4.0f, 1e-4f);          // rigid
    EXPECT_NEAR(at().y, 4.0f * 0.99f, 1e-3f);  // 99% in its 0.5 s
    // A quarter of the 2 s damping time leaves 0.01^0.25 = 0.316 of the gap, so z has gone from
    // -10 to about -7.26.
    EXPECT_NEAR(at().z, -10 + 4.0f * (1 - std::pow(0.01f, 0.25f)), 1e-3f);
}

TEST_F(VirtualCameraTest, TheOffsetFrameDecidesWhereTheCameraSits) {
    struct Case {
        FollowOffsetSpace space;
        Vec3 targetEuler;
        Vec3 expected;
    };
    // Euler (30, 90, 0): pitched down 30 degrees, heading +X.
    const float c30 = std::cos(glm::radians(30.0f)) * 10, s30 = std::sin(glm::radians(30.0f)) * 10;
    // The offset is 10 units behind the target. World ignores the rotation; TargetYaw turns it to
    // -X for a target heading +X; TargetLocal also applies the pitch, which lifts the camera to
    // (-8.66, 5, 0).
    const Case cases[] = {
        {FollowOffsetSpace::World, {30, 90, 0}, {0, 0, -10}},
        {FollowOffsetSpace::TargetYaw, {30, 90, 0}, {-10, 0, 0}},
        {FollowOffsetSpace::TargetLocal, {30, 90, 0}, {-c30, s30, 0}},
        {FollowOffsetSpace::TargetYaw, {90, 0, 0}, {0, 0, -10}},  // straight down keeps a heading
    };
    // With no damping a single frame settles each case, so nothing carries over from the one
    // before.
    cam.SetDamping({0, 0, 0});
    for (const Case& c : cases) {
        cam.SetOffsetSpace(c.space);
        target.transform().SetEulerAngles(c.targetEuler);
        Run(1);
        ExpectNear(at(), c.expected);
    }
}

TEST_F(VirtualCameraTest, LookAtAimsAtTheTargetAndDampsTheTurn) {
    // The cast picks one of the two pointer overloads of SetFollow; a bare nullptr would be
    // ambiguous. Without a follow target the position set next stays put and only the rotation
    // changes.
    cam.SetFollow(static_cast<GameObject*>(nullptr));
    cam.transform().SetPosition({0, 0, -10});
    cam.SetLookAt(&target.transform());
    cam.SetLookAtOffset({0, 0, 0});
    cam.SetLookAtDamping(1.0f);
    Run(1);
    ExpectNear(cam.transform().forward(), {0, 0, 1});

    // From +Z to +X: 90 degrees, of which 1% is left after the damping time.
    target.transform().SetPosition({10, 0, -10});
    RunFor(0.5f);
    EXPECT_NEAR(AngleBetween(cam.transform().rotation(), QuatFromEuler({0, 90, 0})), 9.0f, 0.05f);
    RunFor(0.5f);
    EXPECT_NEAR(AngleBetween(cam.transform().rotation(), QuatFromEuler({0, 90, 0})), 0.9f, 0.05f);
}

TEST_F(VirtualCameraTest, AClearedFollowTargetLeavesTheCameraWhereItIs) {
    cam.SetLookAt(&target.transform());
    Run(1);
    target.transform().SetPosition({6, 0, 0});
    RunFor(0.25f);
    cam.SetFollow(static_cast<Transform*>(nullptr));
    // Taken in the middle of the approach, at about x = 4.1 of 6, and before another frame runs. A
    // camera that finished its approach or jumped on losing the target would fail the first check
    // in the loop.
    const Vec3 frozen = at();
    for (int i = 0; i < 30; ++i) {
        target.transform().SetPosition(target.transform().position() + Vec3(0, 0, 0.2f));
        Run(1);
        ExpectNear(at(), frozen, 1e-5f);
    }
    // The look-at target stays: the camera keeps turning to watch the target walk on.
    const Vec3 toTarget = glm::normalize(target.transform().position() - frozen);
    ExpectNear(cam.transform().forward(), toTarget, 1e-3f);
    ExpectNear(shown(), frozen, 1e-5f);
}

TEST_F(VirtualCameraTest, ADestroyedFollowTargetFreezesTheCameraToo) {
    Run(1);
    target.transform().SetPosition({2, 0, 0});
    Run(5);
    // The target is gone at the end of the frame of Destroy; from then on nothing moves.
    Destroy(target);
    Run(1);
    // Read only after the frame that contains Destroy, because the camera may still follow the
    // target during that frame.
    const Vec3 frozen = at();
    Run(10);
    ExpectNear(at(), frozen, 1e-5f);
    EXPECT_EQ(cam.follow(), nullptr);
}

TEST_F(VirtualCameraTest, AReenabledCameraTakesItsPlaceWithoutDamping) {
    Run(1);
    cam.gameObject().SetActive(false);
    target.transform().SetPosition({20, 0, 0});
    Run(10);
    ExpectNear(at(), {0, 0, -10});  // a disabled camera does not move
    cam.gameObject().SetActive(true);
    // One frame of 1 s damping would cover only about 1.5 of the 20 units, so arriving at x = 20
    // shows that the old position was not used as a starting point.
    Run(1);
    ExpectNear(at(), {20, 0, -10});
}

class CameraConfinerTest : public VirtualCameraTest {
protected:
    GameObject& volume = MakeTarget("Bounds", {0, 0, 0});
    BoxCollider& box = volume.AddComponent<BoxCollider>();
    CameraConfiner& confiner = cam.gameObject().AddComponent<CameraConfiner>();
    // GoogleTest calls only the most derived SetUp, so the base one is called by hand, and first,
    // because the lines after it replace its offset and damping.
    void SetUp() override {
        VirtualCameraTest::SetUp();
        cam.SetFollowOffset({0, 0, 0});
        cam.SetDamping({0, 0, 0});
        // Together with the size this spans x and z from -5 to 5 and y from 0 to 2, the limits
        // that the expected positions below rely on.
        box.SetCenter({0, 1, 0});
        box.SetSize({10, 2, 10});
        box.SetIsTrigger(true);
        confiner.SetBoundingVolume(&box);
    }
};

TEST_F(CameraConfinerTest, TheCameraStaysInsideTheBox) {
    struct Case {
        Vec3 target;
        Vec3 expected;
    };
    const Case cases[] = {
        {{2, 1, -3}, {2, 1, -3}},  // inside: untouched
        {{20, 1, 0}, {5, 1, 0}},   // beyond a face
        {{-9, 8, 9}, {-5, 2, 5}},  // beyond a corner
        {{0, -4, 0}, {0, 0, 0}},   // below the floor
    };
    for (const Case& c : cases) {
        target.transform().SetPosition(c.target);
        Run(1);
        ExpectNear(at(), c.expected);
        ExpectNear(shown(), c.expected);
    }
}

TEST_F(CameraConfinerTest, ADisabledColliderStillBounds) {
    box.SetEnabled(false);
    target.transform().SetPosition({20, 1, 0});
    Run(1);
    ExpectNear(at(), {5, 1, 0});
}

TEST_F(CameraConfinerTest, TheBoxMovesTurnsAndScalesWithItsObject) {
    volume.transform().SetPosition({100, 0, 0});
    volume.transform().SetEulerAngles({0, 45, 0});
    volume.transform().SetLocalScale({2, 1, 2});
    // The target is 30 units from the box along world X. Turned by 45 degrees that is about 21.2
    // on both local x and z, so it lies well outside the scaled box.
    target.transform().SetPosition({130, 1, 0});
    Run(1);
    // Inside the box's own frame, within its scaled half extents (10, 1, 10).
    const Vec3 local = glm::inverse(volume.transform().rotation()) * (at() - Vec3(100, 1, 0));
    EXPECT_LE(std::abs(local.x), 10.0f + 1e-3f);
    EXPECT_LE(std::abs(local.z), 10.0f + 1e-3f);
    EXPECT_NEAR(std::max(std::abs(local.x), std::abs(local.z)), 10.0f, 1e-3f);  // on a face
}

TEST_F(CameraConfinerTest, ADisabledConfinerOrADestroyedVolumeConfinesNothing) {
    target.transform().SetPosition({20, 1, 0});
    confiner.SetEnabled(false);
    Run(1);
    ExpectNear(at(), {20, 1, 0});
    confiner.SetEnabled(true);
    Destroy(box);
    // Two frames, because the collider goes away at the end of the frame of Destroy and may still
    // confine the camera during the first.
    Run(2);
    EXPECT_EQ(confiner.boundingVolume(), nullptr);
    ExpectNear(at(), {20, 1, 0});
}

}  // namespace
}  // namespace engine
