/*
 * Starts coroutines on an Owner component and steps frames of 1/60 s to check when they resume,
 * nest and end. Each routine leaves its trace in the owner's steps and finished, so progress can
 * be read between frames. StartRoutine runs a routine up to its first wait before returning, and
 * the expected step counts include that first run.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

struct Owner : Behaviour {
    ENGINE_COMPONENT(Owner)
    int steps = 0;
    bool finished = false;

    Routine yScaled() {
        ++steps;
        co_await WaitForSeconds{0.5f};
        ++steps;
        finished = true;
    }
    Routine yRealtime() {
        co_await WaitForSecondsRealtime{0.5f};
        finished = true;
    }
    Routine yChild() {
        co_await WaitForSeconds{0.1f};
        steps += 10;
    }
    Routine yParent() {
        co_await yChild();
        steps += 1;
        co_await yChild();
        finished = true;
    }
    // The co_return makes this a coroutine although it never waits.
    Routine yNothing() { co_return; }
    Routine yForever() {
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.RunFrame(1.0f / 60.0f);
    }
    Runtime rt;
    // Declared after rt on purpose: members are initialised in order, and creating an object needs
    // the Runtime to exist.
    GameObject& go = GameObject::Create("Owner");
    Owner& owner = go.AddComponent<Owner>();
};

}  // namespace

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenResumesAfterScaledTime) {
    owner.StartRoutine(owner.yScaled());
    EXPECT_EQ(owner.steps, 1);
    // 0.5 s is 30 frames; checking at 29 and 31 leaves room for float rounding in the summed frame
    // times.
    Frames(29);
    EXPECT_FALSE(owner.finished);
    Frames(2);
    EXPECT_TRUE(owner.finished);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, ScaledWaitFreezesAtTimeScaleZeroRealtimeRunsOn) {
    Owner& other = GameObject::Create("Other").AddComponent<Owner>();
    owner.StartRoutine(owner.yScaled());
    other.StartRoutine(other.yRealtime());
    Time::SetTimeScale(0.0f);
    // One second of real time: twice what yRealtime waits for, and nothing at all for the scaled
    // wait.
    Frames(60);
    EXPECT_FALSE(owner.finished);
    EXPECT_TRUE(other.finished);
    Time::SetTimeScale(1.0f);
    Frames(31);
    EXPECT_TRUE(owner.finished);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAChild) {
    owner.StartRoutine(owner.yParent());
    // 0.1 s is 6 frames, so by 8 the first child has added 10 and the parent 1, and the second
    // child is waiting. By 16 that one has added 10 more: 21.
    Frames(8);
    EXPECT_EQ(owner.steps, 11);
    Frames(8);
    EXPECT_EQ(owner.steps, 21);
    EXPECT_TRUE(owner.finished);
}

TEST_F(RoutineTest, StoppedByStopDeactivationAndDestruction) {
    const RoutineId id = owner.StartRoutine(owner.yForever());
    Frames(3);
    // One step inside StartRoutine and one for each of the 3 frames.
    EXPECT_EQ(owner.steps, 4);
    owner.StopRoutine(id);
    Frames(3);
    EXPECT_EQ(owner.steps, 4);

    owner.StartRoutine(owner.yForever());
    go.SetActive(false);
    Frames(3);
    // Only the step taken inside StartRoutine was added; the deactivation came before any frame
    // could resume the routine.
    EXPECT_EQ(owner.steps, 5);
    go.SetActive(true);
    Frames(3);
    EXPECT_EQ(owner.steps, 5);  // deactivation ended it for good

    owner.StartRoutine(owner.yForever());
    Destroy(go);
    Frames(2);
    EXPECT_EQ(rt.routineCount(), 0u);
}

TEST_F(RoutineTest, IsRoutineRunningUntilItEndsOrIsStopped) {
    const RoutineId scaled = owner.StartRoutine(owner.yScaled());
    const RoutineId forever = owner.StartRoutine(owner.yForever());
    Owner& other = GameObject::Create("Other").AddComponent<Owner>();
    EXPECT_TRUE(owner.IsRoutineRunning(scaled));
    EXPECT_TRUE(owner.IsRoutineRunning(forever));
    EXPECT_FALSE(other.IsRoutineRunning(forever));  // ids belong to their owner
    EXPECT_FALSE(owner.IsRoutineRunning(0));
    Frames(31);
    EXPECT_FALSE(owner.IsRoutineRunning(scaled));
    owner.StopRoutine(forever);
    EXPECT_FALSE(owner.IsRoutineRunning(forever));

    const RoutineId deactivated = owner.StartRoutine(owner.yForever());
    go.SetActive(false);
    EXPECT_FALSE(owner.IsRoutineRunning(deactivated));
}

TEST_F(RoutineTest, ARoutineThatEndsBeforeItsFirstWaitIsNotRunning) {
    const RoutineId id = owner.StartRoutine(owner.yNothing());
    // Even a routine that is already over gets a real id; 0 is never a running routine.
    EXPECT_NE(id, 0u);
    EXPECT_FALSE(owner.IsRoutineRunning(id));
}
