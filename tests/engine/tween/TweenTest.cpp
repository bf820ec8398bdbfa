// Value tweens, delayed calls and their control: end values, rotations, options, kills, time
// scale, target lifetime and callbacks that change the tween set while it is being stepped.
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TweenFixture.h"

namespace engine {
namespace {

using test::Yaw;

/// Stands in for a UI element with an opacity and a colour.
class Fader : public Behaviour {
    ENGINE_COMPONENT(Fader)
public:
    float alpha = 1.0f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

/// Destroys an object in its first Update.
class Killer : public Behaviour {
    ENGINE_COMPONENT(Killer)
public:
    GameObject* victim = nullptr;

protected:
    void Update() override {
        if (victim) Destroy(*victim);
        // Cleared so that later Updates do not reach for an object that is deleted at the end of
        // this frame.
        victim = nullptr;
    }
};

// Adds nothing to the fixture and only names the suite. gtest builds a new fixture for each test,
// so each starts with its own Runtime and an emptied log tail.
class TweenValues : public test::TweenTest {};

// 0.5 s is 30 frames, so nothing may complete in frame 29 and everything must in frame 30.
// Position and scale are compared exactly: start + (end - start) can round to a neighbouring
// float, so the last step has to deliver the end value itself. The rotation is compared by angle,
// with a tolerance.
TEST_F(TweenValues, TransformTweensLandExactlyOnTheirEndValuesInTheLastFrame) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& c = Make("C");
    a.transform().SetPosition({0.3f, -1.7f, 5.1f});
    int done = 0;
    Tween::Move(a.transform(), {1.1f, 2.2f, -3.3f}, 0.5f).OnComplete([&] { ++done; });
    Tween::Scale(b.transform(), {0.7f, 1.35f, 1.7f}, 0.5f).OnComplete([&] { ++done; });
    Tween::Rotate(c.transform(), {0.0f, 90.0f, 0.0f}, 0.5f).OnComplete([&] { ++done; });

    Frames(29);
    EXPECT_EQ(done, 0);
    EXPECT_NE(a.transform().position(), Vec3(1.1f, 2.2f, -3.3f));
    Frames(1);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(a.transform().position(), Vec3(1.1f, 2.2f, -3.3f));
    EXPECT_EQ(b.transform().localScale(), Vec3(0.7f, 1.35f, 1.7f));
    EXPECT_LT(AngleBetween(c.transform().rotation(), QuatFromEuler({0.0f, 90.0f, 0.0f})), 1e-3f);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

// The child ends at local x 0, which is world x 10 under this parent. A move that took its end
// value for a world position would pull the child to world x 0.
TEST_F(TweenValues, LocalMoveAndUniformScaleWorkInTheParentsSpace) {
    GameObject& parent = Make("Parent");
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    GameObject& child = GameObject::Create("Child", &parent.transform());
    Tween::LocalMove(child.transform(), {0.0f, 2.0f, 0.0f}, 0.2f);
    Tween::Scale(child.transform(), 3.0f, 0.2f);
    Frames(12);
    EXPECT_EQ(child.transform().localPosition(), Vec3(0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(child.transform().position().x, 10.0f, 1e-5f);
    EXPECT_EQ(child.transform().localScale(), Vec3(3.0f));
}

TEST_F(TweenValues, WorldRotationTakesTheShortWayAcrossZero) {
    GameObject& go = Make("Guard");
    go.transform().SetEulerAngles({0.0f, 20.0f, 0.0f});
    // To 340 degrees: the short way is 40 degrees back through 0, not 320 forwards.
    Tween::Rotate(go.transform(), {0.0f, 340.0f, 0.0f}, 1.0f).SetEase(Ease::Linear);
    // Half of the 40 degrees: 20 - 20 = 0. After 45 frames it is 20 - 30 = -10, and at the end
    // -20, which is how Yaw() reports 340.
    Frames(30);
    EXPECT_NEAR(Yaw(go.transform().forward()), 0.0f, 0.05f);
    Frames(15);
    EXPECT_NEAR(Yaw(go.transform().forward()), -10.0f, 0.05f);
    Frames(15);
    EXPECT_NEAR(Yaw(go.transform().forward()), -20.0f, 1e-3f);
}

TEST_F(TweenValues, DoorsTurnAQuarterEachWayWithoutPitchingOrRolling) {
    GameObject& right = Make("RightDoor");
    GameObject& left = Make("LeftDoor");
    Tween::Rotate(right.transform(), {0.0f, 90.0f, 0.0f}, 1.0f);
    Tween::Rotate(left.transform(), {0.0f, -90.0f, 0.0f}, 1.0f);
    // Checked in each frame because the end pose alone would not reveal a wrong path: a door could
    // tip over or swing through the other side on its way and still finish at a quarter turn.
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        EXPECT_NEAR(right.transform().up().y, 1.0f, 1e-5f);
        EXPECT_GE(Yaw(right.transform().forward()), -1e-3f);
        EXPECT_LE(Yaw(left.transform().forward()), 1e-3f);
    }
    EXPECT_NEAR(Yaw(right.transform().forward()), 90.0f, 1e-3f);
    EXPECT_NEAR(Yaw(left.transform().forward()), -90.0f, 1e-3f);
}

TEST_F(TweenValues, LocalEulerRotationBeyondAFullTurnSpinsAllTheWay) {
    GameObject& go = Make("Model");
    // 0 -> 720 degrees about Y, linear over 0.8 s (48 frames): 15 degrees a frame.
    Tween::LocalRotate(go.transform(), {0.0f, 720.0f, 0.0f}, 0.8f).SetEase(Ease::Linear);
    // The yaw is 15 degrees times the frame, folded into the range of Yaw(): frame 18 is at 270
    // and reads -90, frame 30 is at 450 and reads 90. A tween that took the short way would not
    // move at all, as 720 degrees is the same orientation as 0.
    const struct {
        int frame;
        float yaw;
    } samples[] = {{6, 90.0f},  {12, 180.0f}, {18, -90.0f}, {24, 0.0f},
                   {30, 90.0f}, {36, 180.0f}, {42, -90.0f}};
    int at = 0;
    for (const auto& s : samples) {
        // The sample frames count from the start of the tween, so only the difference from the
        // last sample is run.
        Frames(s.frame - at);
        at = s.frame;
        const float yaw = Yaw(go.transform().forward());
        // At half a turn a tiny error in forward.x flips the result of atan2 between 180 and -180,
        // so only the size is compared.
        if (s.yaw == 180.0f)
            EXPECT_NEAR(std::abs(yaw), 180.0f, 0.05f) << "frame " << s.frame;
        else
            EXPECT_NEAR(yaw, s.yaw, 0.05f) << "frame " << s.frame;
    }
    // The remaining 6 frames finish the second turn, which brings the model back to where it
    // began.
    Frames(48 - at);
    EXPECT_LT(AngleBetween(go.transform().localRotation(), Identity()), 0.01f);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(TweenValues, RelativeSpinAddsToTheCurrentEulerAngles) {
    GameObject& go = Make("Model");
    go.transform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
    Tween::LocalRotate(go.transform(), {0.0f, 360.0f, 0.0f}, 0.25f)
        .SetRelative()
        .SetEase(Ease::Linear);
    Frames(7);  // 7 / 15 of a turn on from 30 degrees: 198 degrees
    // 198 degrees lies outside the range of Yaw(), which reports it as -162.
    EXPECT_NEAR(Yaw(go.transform().forward()), 198.0f - 360.0f, 0.05f);
    Frames(8);
    EXPECT_NEAR(Yaw(go.transform().forward()), 30.0f, 0.01f);
}

// Both tweens run on the same position at once. If either wrote the whole vector from its own
// start values, it would undo the other's axis.
TEST_F(TweenValues, OneAxisMovesLeaveTheOtherAxesToOtherTweens) {
    GameObject& go = Make("Mark");
    go.transform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    Tween::LocalMoveY(go.transform(), 1.75f, 0.25f).SetRelative();
    Tween::LocalMoveX(go.transform(), -4.0f, 0.5f).SetEase(Ease::Linear);
    Frames(15);
    // The relative end is 2 + 1.75 = 3.75, reached after 15 frames. The slower x tween is then
    // halfway from 1 to -4, at 1 - 2.5 = -1.5.
    EXPECT_EQ(go.transform().localPosition().y, 3.75f);
    EXPECT_NEAR(go.transform().localPosition().x, -1.5f, 1e-5f);
    EXPECT_EQ(go.transform().localPosition().z, 3.0f);
    Frames(15);
    EXPECT_EQ(go.transform().localPosition(), Vec3(-4.0f, 3.75f, 3.0f));
}

TEST_F(TweenValues, WorldAxisMoveAndRelativeVectorMove) {
    GameObject& parent = Make("Parent");
    parent.transform().SetPosition({0.0f, 0.0f, 10.0f});
    GameObject& a = GameObject::Create("A", &parent.transform());
    GameObject& b = Make("B");
    b.transform().SetPosition({1.0f, 0.0f, 1.0f});
    Tween::MoveZ(a.transform(), 5.0f, 0.1f);  // world z, so local z -5
    // This object has no parent, so its local and world positions agree: (1, 0, 1) + (-8, 10, 0) =
    // (-7, 10, 1).
    Tween::LocalMove(b.transform(), {-8.0f, 10.0f, 0.0f}, 0.2f).SetRelative();
    Frames(12);
    EXPECT_NEAR(a.transform().position().z, 5.0f, 1e-5f);
    EXPECT_NEAR(a.transform().localPosition().z, -5.0f, 1e-5f);
    EXPECT_EQ(b.transform().position(), Vec3(-7.0f, 10.0f, 1.0f));
}

TEST_F(TweenValues, LookAtTurnsTowardsThePointTheShortWay) {
    GameObject& go = Make("Guard");
    go.transform().SetPosition({1.0f, 0.0f, 1.0f});
    // The point lies straight behind the guard, at direction (0, 0, -5). For an exact half turn,
    // going round sideways and tipping over are equally short, so the up vector is checked as well
    // as the forward one.
    Tween::LookAt(go.transform(), {1.0f, 0.0f, -4.0f}, 1.0f).SetEase(Ease::Linear);
    Frames(60);
    EXPECT_NEAR(go.transform().forward().z, -1.0f, 1e-5f);
    EXPECT_NEAR(go.transform().up().y, 1.0f, 1e-5f);
    // Facing the own position: nothing to turn to.
    Tween::LookAt(go.transform(), {1.0f, 0.0f, 1.0f}, 0.1f);
    Frames(6);
    EXPECT_NEAR(go.transform().forward().z, -1.0f, 1e-5f);
}

TEST_F(TweenValues, FloatAndColourTweensGoThroughTheirAccessors) {
    GameObject& go = Make("Ui");
    Fader& f = go.AddComponent<Fader>();
    f.alpha = 0.0f;
    // The type that the getter returns and the setter takes decides what is tweened: a float here,
    // a Color in the next call.
    Tween::To(
        f, [&] { return f.alpha; }, [&](float a) { f.alpha = a; }, 1.0f, 0.33f)
        .SetEase(Ease::Linear);
    f.color = {0.0f, 0.0f, 0.0f, 0.0f};
    Tween::To(
        f, [&] { return f.color; }, [&](const Color& c) { f.color = c; },
        Color{1.0f, 0.5f, 0.25f, 1.0f}, 0.2f);
    Frames(10);
    // 0.33 s is 19.8 frames, not a whole number, so the value after ten frames is 10 / 19.8, about
    // 0.505. The tween passes its end within frame 20 and must stop at exactly 1 rather than
    // overshoot.
    EXPECT_NEAR(f.alpha, 10.0f / 60.0f / 0.33f, 1e-4f);
    Frames(10);
    EXPECT_EQ(f.color, (Color{1.0f, 0.5f, 0.25f, 1.0f}));
    Frames(1);
    EXPECT_EQ(f.alpha, 1.0f);
}

TEST_F(TweenValues, FadeMovesOnlyTheAlphaAndRereadsTheColourEveryStep) {
    GameObject& go = Make("Dimmer");
    Fader& f = go.AddComponent<Fader>();
    f.color = {0.0f, 0.0f, 0.0f, 0.0f};
    Tween::Fade(
        f, [&] { return f.color; }, [&](const Color& c) { f.color = c; }, 0.7f, 0.5f);
    Frames(5);
    f.color.g = 0.5f;  // someone else tints the layer meanwhile
    Frames(25);
    // The green set from outside survives the 25 steps that follow. A fade that wrote back the
    // colour it had read at its start would have returned green to 0.
    EXPECT_EQ(f.color, (Color{0.0f, 0.5f, 0.0f, 0.7f}));
}

TEST_F(TweenValues, FromJumpsToTheGivenValueAndTweensBackToTheCurrentOne) {
    GameObject& go = Make("Pop");
    go.transform().SetLocalScale(Vec3(2.0f));
    // From() swaps the two ends: the given 0 becomes the start and the current 2 the end. The jump
    // to 0 happens inside the call, so the next line sees it before any frame has run.
    Tween::Scale(go.transform(), 0.0f, 0.5f).From();
    EXPECT_EQ(go.transform().localScale(), Vec3(0.0f));
    Frames(30);
    EXPECT_EQ(go.transform().localScale(), Vec3(2.0f));
}

TEST_F(TweenValues, DelayHoldsTheValueAndStartValuesAreReadWhenTheDelayEnds) {
    GameObject& go = Make("Mark");
    int updates = 0;
    Tween::LocalMoveY(go.transform(), 1.0f, 0.5f).SetRelative().SetDelay(0.5f).OnUpdate([&] {
        ++updates;
    });
    Frames(20);
    EXPECT_EQ(go.transform().localPosition().y, 0.0f);
    // Moves the object while the delay still runs. The relative end must then be 5 + 1 = 6; start
    // values read at creation would give 1.
    go.transform().SetLocalPosition({0.0f, 5.0f, 0.0f});
    Frames(9);
    EXPECT_EQ(updates, 0);
    Frames(31);  // frames 30 to 60: the delay ends in frame 30
    EXPECT_EQ(go.transform().localPosition().y, 6.0f);
    // Frames 30 to 60 inclusive. Frame 30, in which the delay ends, already counts as an update
    // although the tween has only just begun.
    EXPECT_EQ(updates, 31);
}

TEST_F(TweenValues, RestartAndYoyoLoops) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& c = Make("C");
    int doneA = 0;
    Tween::MoveX(a.transform(), 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Restart)
        .OnComplete([&] { ++doneA; });
    Tween::MoveX(b.transform(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    TweenHandle forever =
        Tween::MoveX(c.transform(), 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frames(45);
    // Frame 45 is halfway through the second loop. Restart is on its way up again and Yoyo on its
    // way down, so both read 0.5 here; only their ends, 1 and 0, tell the two apart.
    EXPECT_NEAR(a.transform().position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.transform().position().x, 0.5f, 1e-4f);
    EXPECT_EQ(doneA, 0);
    Frames(15);
    EXPECT_EQ(a.transform().position().x, 1.0f);
    EXPECT_EQ(b.transform().position().x, 0.0f);
    EXPECT_EQ(doneA, 1);
    Frames(600);
    EXPECT_TRUE(forever.IsActive());
    // A tween that loops without end has no total duration, which is reported as -1.
    EXPECT_FLOAT_EQ(forever.Duration(true), -1.0f);
}

TEST_F(TweenValues, PausedTweensHoldUntilPlayed) {
    GameObject& go = Make();
    TweenHandle h = Tween::MoveX(go.transform(), 1.0f, 0.5f).SetEase(Ease::Linear).Pause();
    Frames(10);
    EXPECT_EQ(go.transform().position().x, 0.0f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    // The ten paused frames do not count towards the duration, so the full 30 frames are still
    // needed after Play().
    Frames(30);
    EXPECT_EQ(go.transform().position().x, 1.0f);
}

// --- Kills ---

class TweenKill : public test::TweenTest {};

TEST_F(TweenKill, WithoutCompletionTheTweenStopsWhereItIsAndRunsNothing) {
    GameObject& go = Make();
    int done = 0;
    TweenHandle h = Tween::MoveX(go.transform(), 1.0f, 1.0f).OnComplete([&] { ++done; });
    Frames(30);
    // The position is kept from the middle of the move, so the check after 60 more frames would
    // notice both a jump to the end and any further motion.
    const float x = go.transform().position().x;
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(static_cast<bool>(h));  // the handle stays set; the game clears it
    Frames(60);
    EXPECT_EQ(go.transform().position().x, x);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenKill, WithCompletionTheEndValueAndTheCallbackHappenInsideTheKillCall) {
    GameObject& go = Make("Guard");
    // Set only around the Kill(true) call, so the callback can tell whether it runs inside that
    // call or in a later frame.
    bool inKill = false;
    float xSeenByCallback = -1.0f;
    int done = 0;
    TweenHandle h = Tween::Rotate(go.transform(), {0.0f, 120.0f, 0.0f}, 2.0f)
                        .SetEase(Ease::Linear)
                        .OnComplete([&] {
                            EXPECT_TRUE(inKill);
                            // Holds the yaw at the time of the callback. Reading 120 there shows
                            // that the end value is written before OnComplete runs.
                            xSeenByCallback = Yaw(go.transform().forward());
                            ++done;
                        });
    Frames(10);
    inKill = true;
    h.Kill(true);
    inKill = false;
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(xSeenByCallback, 120.0f, 1e-3f);
    Frames(5);
    EXPECT_EQ(done, 1);
    h.Kill(true);  // already gone: nothing happens
    EXPECT_EQ(done, 1);
}

TEST_F(TweenKill, CompletingATweenStillInItsDelayReadsStartValuesThenJumps) {
    GameObject& go = Make();
    go.transform().SetPosition({0.0f, 2.0f, 0.0f});
    TweenHandle h = Tween::MoveY(go.transform(), 1.0f, 0.5f).SetRelative().SetDelay(1.0f);
    Frames(10);
    // Only 10 of the 60 delay frames have passed, so no start value has been read yet. Complete()
    // has to read it first, or the relative end 2 + 1 = 3 could not be worked out.
    h.Complete();
    EXPECT_EQ(go.transform().position().y, 3.0f);
}

TEST_F(TweenKill, CompletingAnInfiniteLoopEndsTheCurrentForwardLoop) {
    GameObject& go = Make();
    int done = 0;
    TweenHandle h =
        Tween::MoveX(go.transform(), 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
            ++done;
        });
    // Frame 40 is ten frames into the second loop, which runs from 1 back to 0. An endless tween
    // has no last loop to finish, so completion goes to the forward end, 1, and reports itself
    // once.
    Frames(40);  // on the way back
    h.Kill(true);
    EXPECT_EQ(go.transform().position().x, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenKill, ADelayedCallKilledWithCompletionIsDroppedWithoutRunning) {
    int ran = 0;
    TweenHandle h = Tween::DelayedCall(
        1.0f, [&] { ++ran; }, true);
    Frames(10);
    // Unlike a tween, a delayed call has no end value to jump to, and completing it does not run
    // it early. The 120 frames afterwards go well past its 1 s to show that it does not run late
    // either.
    h.Kill(true);
    Frames(120);
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenKill, KillTweensOfStopsOnlyThatTargetsTweens) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    int doneA = 0, doneB = 0;
    Tween::MoveX(a.transform(), 1.0f, 1.0f).OnComplete([&] { ++doneA; });
    Tween::Scale(a.transform(), 2.0f, 1.0f).OnComplete([&] { ++doneA; });
    Tween::MoveX(b.transform(), 1.0f, 1.0f).OnComplete([&] { ++doneB; });
    Frames(5);
    // The return value is the number of tweens killed. Both are completed within the call, so
    // their callbacks and end values can be checked without another frame.
    EXPECT_EQ(Tween::KillTweensOf(a.transform(), true), 2);
    EXPECT_EQ(doneA, 2);
    EXPECT_EQ(a.transform().position().x, 1.0f);
    EXPECT_EQ(a.transform().localScale(), Vec3(2.0f));
    EXPECT_EQ(Tween::KillTweensOf(a, true), 0);
    Frames(55);
    EXPECT_EQ(doneB, 1);
}

TEST_F(TweenKill, KillTweensOfLeavesTweensMadeByItsOwnCompletionCallbacks) {
    GameObject& a = Make("A");
    TweenHandle second;
    Tween::MoveX(a.transform(), 1.0f, 1.0f).OnComplete([&] {
        second = Tween::MoveX(a.transform(), 2.0f, 1.0f);
    });
    // The tween's target is the transform, yet naming its game object finds it too. The tween
    // started by the completion has the same target but did not exist when the call began, so it
    // is neither counted nor killed.
    EXPECT_EQ(Tween::KillTweensOf(a, true), 1);
    EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenKill, KillByIdAndKillAll) {
    GameObject& go = Make();
    Tween::MoveX(go.transform(), 1.0f, 1.0f).SetId(7);
    Tween::MoveY(go.transform(), 1.0f, 1.0f).SetId(7);
    Tween::MoveZ(go.transform(), 1.0f, 1.0f).SetId(8);
    Tween::DelayedCall(1.0f, [] {});
    EXPECT_EQ(Tween::KillById(7, true), 2);
    // Both tweens with id 7 jumped to their ends. The z tween has id 8 and no frame has run, so z
    // is still 0.
    EXPECT_EQ(go.transform().position(), Vec3(1.0f, 1.0f, 0.0f));
    // The z tween and the delayed call: KillAll() also reaches tweens without an id or a target.
    EXPECT_EQ(Tween::KillAll(), 2);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(TweenKill, AStaleHandleNeverTouchesTheTweenThatReusedItsSlot) {
    GameObject& go = Make();
    TweenHandle old = Tween::MoveX(go.transform(), 1.0f, 1.0f);
    old.Kill();
    TweenHandle fresh = Tween::MoveY(go.transform(), 1.0f, 1.0f);
    // The new tween sits in the very slot of the killed one, so the slot number alone cannot tell
    // the two handles apart. Without this check the rest of the test could pass merely because the
    // slots differ.
    EXPECT_EQ(fresh.id().slot, old.id().slot);
    old.Kill(true);
    old.SetEase(Ease::InBack);
    old.Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    // Had the old handle reached the new tween, Kill(true) would have moved y to 1.
    EXPECT_EQ(go.transform().position().y, 0.0f);
}

TEST_F(TweenKill, SceneUnloadKillsTheScenesTweensAndKeepsThoseWithoutATarget) {
    GameObject& go = Make();
    std::vector<std::string> ran;
    Tween::MoveX(go.transform(), 1.0f, 1.0f).OnComplete([&] { ran.push_back("move"); });
    // SetTarget() ties the sequence to an object of the scene. Without it the sequence would
    // outlive the scene, as the free one below does.
    Tween::Sequence().AppendInterval(0.2f).SetTarget(go).OnComplete(
        [&] { ran.push_back("bound sequence"); });
    Tween::DelayedCall(
        0.1f, [&] { ran.push_back("delayed call"); }, true);
    Tween::Sequence().AppendInterval(0.5f).OnComplete([&] { ran.push_back("free sequence"); });
    Frames(1);
    rt.ReplaceScene("Next");
    // The delayed call and the free sequence are left. They then run in the order of their times,
    // 0.1 s and 0.5 s.
    EXPECT_EQ(Tween::AliveCount(), 2);
    Frames(60);
    EXPECT_EQ(ran, (std::vector<std::string>{"delayed call", "free sequence"}));
}

// --- Time ---

class TweenTime : public test::TweenTest {};

TEST_F(TweenTime, TimeScaleZeroFreezesScaledTweensWhileUnscaledOnesRunOn) {
    GameObject& a = Make("Scaled");
    GameObject& b = Make("Unscaled");
    int scaledCalls = 0, unscaledCalls = 0;
    Tween::MoveX(a.transform(), 1.0f, 0.5f);
    Tween::MoveX(b.transform(), 1.0f, 0.5f).SetUpdate(true);
    Tween::DelayedCall(0.75f, [&] { ++scaledCalls; });
    Tween::DelayedCall(
        0.75f, [&] { ++unscaledCalls; }, true);
    Frames(6);
    const float frozenX = a.transform().position().x;
    // Six frames of scaled time have passed by now. In the 60 frames at scale zero the unscaled
    // tween needs 24 more to finish and the unscaled call 39, while the scaled pair must not
    // advance.
    Time::SetTimeScale(0.0f);
    Frames(60);
    EXPECT_EQ(a.transform().position().x, frozenX);
    EXPECT_EQ(b.transform().position().x, 1.0f);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(unscaledCalls, 1);
    Time::SetTimeScale(1.0f);
    // The scaled call goes on from its six frames instead of starting afresh: 39 more make up the
    // 45 frames of 0.75 s.
    Frames(60);
    EXPECT_EQ(a.transform().position().x, 1.0f);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTime, DelayedCallRunsInTheFrameItsTimeIsReached) {
    int ranAt = -1;
    Tween::DelayedCall(
        0.75f, [&] { ranAt = static_cast<int>(Time::frameCount()); }, true);
    // 0.75 s is 45 frames, so the call must still be waiting after frame 44. The sum of 45 steps
    // of 1/60 s is subject to float rounding, which must not push it into frame 46.
    Frames(44);
    EXPECT_EQ(ranAt, -1);
    Frames(1);
    EXPECT_EQ(ranAt, 45);
}

TEST_F(TweenTime, HalfTimeScaleDoublesTheDuration) {
    GameObject& go = Make();
    Time::SetTimeScale(0.5f);
    Tween::MoveX(go.transform(), 1.0f, 0.5f);
    // Each frame adds only 1/120 s of scaled time, so 0.5 s takes 60 frames instead of 30.
    Frames(59);
    EXPECT_LT(go.transform().position().x, 1.0f);
    Frames(1);
    EXPECT_EQ(go.transform().position().x, 1.0f);
}

// --- Targets ---

class TweenTargets : public test::TweenTest {};

TEST_F(TweenTargets, ATweenDiesSilentlyWithItsTarget) {
    GameObject& go = Make("Treasure");
    Ref<GameObject> ref(go);
    int ran = 0;
    TweenHandle h = Tween::Scale(go.transform(), 2.0f, 1.0f).OnComplete([&] { ++ran; });
    Frames(5);
    Destroy(go);
    Frames(1);  // the object is deleted at the end of this frame
    EXPECT_FALSE(ref);
    Frames(60);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(ran, 0);
    h.Kill(true);
    EXPECT_EQ(ran, 0);
}

TEST_F(TweenTargets, AComponentTargetAndASetTargetDelayedCallDieWithTheirObjects) {
    GameObject& go = Make("Ui");
    Fader& f = go.AddComponent<Fader>();
    int ran = 0;
    TweenHandle fade = Tween::To(
                           f, [&] { return f.alpha; }, [&](float a) { f.alpha = a; }, 0.0f, 1.0f)
                           .OnComplete([&] { ++ran; });
    TweenHandle later = Tween::DelayedCall(0.5f, [&] { ++ran; }).SetTarget(go);
    Frames(3);
    // Removes the component but keeps its object. The fade was bound to the component and ends;
    // the delayed call is bound to the object and carries on until that is destroyed too.
    Destroy(f);
    Frames(2);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(later.IsActive());
    Destroy(go);
    Frames(60);
    EXPECT_FALSE(later.IsActive());
    EXPECT_EQ(ran, 0);
}

TEST_F(TweenTargets, ADestroyedTargetsTweensStopAtTheDestroyCall) {
    // Each tween would end in the next step; its target is destroyed before that step, in an
    // Update or in an earlier tween's completion.
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    Fader& f = Make("C").AddComponent<Fader>();
    std::vector<std::string> ran;
    TweenHandle ta =
        Tween::MoveX(a.transform(), 1.0f, 0.09f).OnComplete([&] { ran.push_back("a"); });
    // 0.09 s is 5.4 frames, so this call and the tweens around it fall due in the same step, frame
    // 6. It is created before those on b and f and runs before them, destroying their targets
    // while they still wait for their turn in that step.
    Tween::DelayedCall(0.09f, [&] {
        ran.push_back("first");
        Destroy(b);
        Destroy(f);
    });
    TweenHandle tb =
        Tween::MoveX(b.transform(), 1.0f, 0.09f).OnComplete([&] { ran.push_back("b"); });
    TweenHandle tf = Tween::To(
                         f, [&] { return f.alpha; }, [&](float v) { f.alpha = v; }, 0.0f, 0.09f)
                         .OnComplete([&] { ran.push_back("f"); });
    SequenceHandle sb = Tween::Sequence().AppendInterval(0.09f).SetTarget(b).OnComplete(
        [&] { ran.push_back("sequence"); });
    // Stops one frame short of the end, so the next frame decides everything.
    Frames(5);
    // The Update of frame 6 comes before the tween step of that frame, so a is destroyed just
    // before its tween would have completed.
    Make("Killer").AddComponent<Killer>().victim = &a;
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    for (bool active : {ta.IsActive(), tb.IsActive(), tf.IsActive(), sb.IsActive()})
        EXPECT_FALSE(active);

    GameObject& d = Make("D");
    TweenHandle td = Tween::MoveX(d.transform(), 1.0f, 1.0f);
    Destroy(d);
    EXPECT_FALSE(td.IsActive());  // at once, not at the end of the frame
}

TEST_F(TweenTargets, KillingWithCompletionAfterTheTargetDiedRunsNothing) {
    GameObject& go = Make();
    int ran = 0;
    TweenHandle h = Tween::MoveX(go.transform(), 1.0f, 1.0f).OnComplete([&] { ++ran; });
    Destroy(go);
    // The tween step of this frame still sees the object; it is deleted at the frame's end.
    Frames(1);
    h.Kill(true);
    EXPECT_EQ(ran, 0);
}

// --- Callbacks that change the tween set ---

class TweenReentry : public test::TweenTest {};

TEST_F(TweenReentry, ACompletionThatKillsALaterTweenAndStartsNewOnesIsSafe) {
    GameObject& go = Make();
    TweenHandle victim;
    TweenHandle spawned;
    int victimDone = 0;
    Tween::MoveX(go.transform(), 1.0f, 0.1f).OnComplete([&] {
        // The lambda holds the handle by reference and sees the tween assigned to it further down,
        // as it first runs in frame 6. The kill completes that tween from inside another one's
        // completion, taking y to 2 well before its 0.5 s are up.
        victim.Kill(true);
        // Adds a hundred tweens while the service is still stepping its set, which must neither
        // upset the running step nor pull the newcomers into it.
        for (int i = 0; i < 100; ++i) spawned = Tween::MoveZ(go.transform(), 3.0f, 0.1f);
    });
    victim = Tween::MoveY(go.transform(), 2.0f, 0.5f).OnComplete([&] { ++victimDone; });
    Frames(6);
    EXPECT_EQ(victimDone, 1);
    EXPECT_EQ(go.transform().position().y, 2.0f);
    // Made during the step: they start moving next frame.
    EXPECT_EQ(spawned.Elapsed(), 0.0f);
    EXPECT_EQ(go.transform().position().z, 0.0f);
    Frames(6);
    EXPECT_EQ(go.transform().position().z, 3.0f);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(TweenReentry, ATweenMayKillItselfFromItsOwnUpdateOrAccessor) {
    GameObject& go = Make();
    Fader& f = go.AddComponent<Fader>();
    TweenHandle self;
    int updates = 0;
    // The callback captures the handle that this very statement assigns. That works because
    // OnUpdate is first called in a later frame, when the handle is already set.
    self = Tween::MoveX(go.transform(), 1.0f, 1.0f).OnUpdate([&] {
        ++updates;
        self.Kill(true);  // completes into OnComplete below, from inside OnUpdate
    });
    int completes = 0;
    self.OnComplete([&] { ++completes; });
    TweenHandle viaSetter;
    viaSetter = Tween::To(
        f, [&] { return f.alpha; },
        [&](float a) {
            f.alpha = a;
            // The tween ends while the service is still inside its setter. The call made next may
            // take over the freed slot, so the step must not carry on with that slot as if the old
            // tween were still there.
            viaSetter.Kill();
            Tween::DelayedCall(0.0f, [] {});
        },
        0.0f, 1.0f);
    Frames(3);
    EXPECT_EQ(updates, 2);  // the first step, then the jump to the end inside Kill(true)
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(go.transform().position().x, 1.0f);
    EXPECT_FALSE(viaSetter.IsActive());
}

TEST_F(TweenReentry, ARollStepCompletedInsideItsOwnChainAdvancesTwice) {
    // A guard's step holder: each step's completion clears the handle and starts the next step,
    // stopping the held one with completion first, so a completion can nest inside another.
    GameObject& guard = Make("Guard");
    TweenHandle held;
    std::vector<int> steps;
    int next = 0;
    std::function<void()> startStep = [&] {
        // The number is taken before the held step is killed, because that kill can call startStep
        // again and the nested call must get the next number.
        const int step = next++;
        steps.push_back(step);
        if (held) held.Kill(true);
        held = Tween::Rotate(guard.transform(), {0.0f, 30.0f * static_cast<float>(step + 1), 0.0f},
                             1.0f)
                   .SetEase(Ease::Linear)
                   .OnComplete([&] {
                       // Cleared before the next step starts; otherwise startStep would try to
                       // kill the tween whose completion is running.
                       held.Reset();
                       if (next < 4) startStep();
                   });
    };
    startStep();
    Frames(10);
    // This call takes number 1 and kills step 0. The completion of step 0 starts step 2, and only
    // then does the outer call start step 1 and put it into the handle over step 2. Steps 1 and 2
    // now run side by side.
    startStep();  // completes step 0 inside: that completion starts step 2 (inside this call)
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(held.IsActive());
    Frames(60);
    // Both steps end in the same frame. The first completion starts step 3 and raises the counter
    // to 4, so the second one starts nothing.
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3}));
    Frames(60);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(TweenReentry, KillAllFromACallbackStopsTheRestOfTheStep) {
    GameObject& go = Make();
    int later = 0;
    // Created first, so it runs before the five moves that end in the same step, frame 3.
    // KillAll() without completion must keep them from finishing even though the step has already
    // begun.
    Tween::DelayedCall(0.05f, [&] { Tween::KillAll(); });
    for (int i = 0; i < 5; ++i)
        Tween::MoveX(go.transform(), 1.0f, 0.05f).OnComplete([&] { ++later; });
    Frames(5);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

// --- Bad input ---

class TweenErrors : public test::TweenTest {};

TEST_F(TweenErrors, BadValuesAreRefusedWithOneLogLine) {
    GameObject& go = Make("Box");
    const float nan = std::nanf("");
    // A refused call returns an empty handle, which tests false, and leaves no tween behind. The
    // name of the object is part of the message.
    EXPECT_FALSE(Tween::Move(go.transform(), {nan, 0.0f, 0.0f}, 1.0f));
    EXPECT_EQ(Log::Count("Tween::Move on 'Box': the end value is not finite"), 1u);
    EXPECT_FALSE(Tween::RotateQuaternion(go.transform(), Quat(0, 0, 0, 0), 1.0f));
    EXPECT_EQ(Log::Count("a zero quaternion is no rotation"), 1u);
    // A default-made getter holds no function, so it is refused at creation instead of failing
    // when the tween first reads its value.
    EXPECT_FALSE(Tween::To(
        go, FloatGetter(), [](float) {}, 1.0f, 1.0f));
    EXPECT_EQ(Log::Count("the getter and the setter are both required"), 1u);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(TweenErrors, ANegativeDurationPlaysAsZeroAndLandsOnTheNextStep) {
    GameObject& go = Make();
    int done = 0;
    // A zero duration with endless loops could go round forever inside one step. It must instead
    // land on the end value and complete once.
    Tween::MoveX(go.transform(), 4.0f, -1.0f).SetLoops(-1).OnComplete([&] { ++done; });
    EXPECT_EQ(Log::Count("duration -1 must be finite and >= 0"), 1u);
    Frames(1);
    EXPECT_EQ(go.transform().position().x, 4.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenErrors, BadOptionsKeepTheirOldValues) {
    GameObject& go = Make();
    TweenHandle h = Tween::MoveX(go.transform(), 1.0f, 0.5f).SetEase(Ease::Linear);
    // Each refused option logs a line, changes nothing and still returns the handle, so the chain
    // goes on to the next call.
    h.SetLoops(0).SetDelay(-2.0f).SetEase(static_cast<Ease>(99));
    EXPECT_EQ(Log::Count("SetLoops(0)"), 1u);
    EXPECT_EQ(Log::Count("SetDelay(-2)"), 1u);
    EXPECT_EQ(Log::Count("not an Ease value"), 1u);
    Frames(15);
    EXPECT_NEAR(go.transform().position().x, 0.5f, 1e-4f);  // still linear, no delay
    Tween::DelayedCall(1.0f, [] {}).SetLoops(3);
    EXPECT_EQ(Log::Count("a delayed call runs once"), 1u);
}

// Uses TEST without the fixture because the fixture would create a Runtime. The log switches that
// the fixture normally handles are therefore set and restored by hand.
TEST(TweenWithoutRuntime, CreationIsRefusedAndHandlesDoNothing) {
    ASSERT_EQ(Runtime::TryCurrent(), nullptr);
    Log::SetEchoToStderr(false);
    Log::ClearTail();
    TweenHandle h = Tween::DelayedCall(1.0f, [] {});
    EXPECT_FALSE(h);
    EXPECT_FALSE(Tween::Sequence());
    // One line from the delayed call and one from the sequence.
    EXPECT_EQ(Log::Count("no engine::Runtime exists; nothing is tweened"), 2u);
    h.Kill(true);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tween::KillAll(), 0);
    Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace engine
