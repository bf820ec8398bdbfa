/*
 * Drives the runtime frame by frame with fixed time steps and pins down what a frame does and in
 * which order. A recording subsystem and a recording component write to one shared list, so engine
 * phases and component hooks can be compared as a single sequence. Other tests check the clock:
 * fixed steps, a zero scale, a long stall and a refused scale. The last one follows which
 * components get their hooks as objects come and go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// Records the phases of each frame so that the recipe's order is pinned.
struct Recorder : Subsystem {
    std::vector<std::string> log;
    int fixedSteps = 0;
    void FixedStep(float) override {
        ++fixedSteps;
        log.push_back("fixed");
    }
    void AfterUpdate(const TimeState&) override { log.push_back("afterUpdate"); }
    void AfterRoutines(const TimeState&) override { log.push_back("tweens"); }
    void AfterLateUpdate(const TimeState&) override { log.push_back("afterLate"); }
    void Render() override { log.push_back("render"); }
    void EndOfFrame() override { log.push_back("end"); }
};

struct Phases : Behaviour {
    ENGINE_COMPONENT(Phases)
    Recorder* rec = nullptr;
    // The wait comes before the first entry, so the frame that starts the routine records no
    // "routine".
    Routine yTick() {
        for (;;) {
            co_await NextFrame{};
            rec->log.push_back("routine");
        }
    }

protected:
    // Start runs in the first frame, not in AddComponent, which leaves the test time to set rec
    // after adding the component.
    void Start() override {
        rec->log.push_back("start");
        StartRoutine(yTick());
    }
    void Update() override { rec->log.push_back("update"); }
    void LateUpdate() override { rec->log.push_back("late"); }
};

}  // namespace

TEST(FrameTest, PhasesRunInTheDocumentedOrder) {
    Runtime rt;
    Recorder& rec = rt.Get<Recorder>();
    GameObject::Create("A").AddComponent<Phases>().rec = &rec;
    rt.RunFrame(0.02f);
    // A frame of 0.02 s is exactly one fixed step. It runs before Start, even in the object's
    // first frame.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"fixed", "start", "update", "afterUpdate",
                                                 "tweens", "late", "afterLate", "render", "end"}));
    rec.log.clear();
    rt.RunFrame(0.02f);
    // Start is gone, and the routine resumes between the update phase and the tweens.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"fixed", "update", "afterUpdate", "routine",
                                                 "tweens", "late", "afterLate", "render", "end"}));
}

TEST(FrameTest, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    Runtime rt;
    Recorder& rec = rt.Get<Recorder>();
    for (int i = 0; i < 60; ++i) rt.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(rec.fixedSteps, 50);  // one second of 0.02 s steps
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) rt.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(rec.fixedSteps, 50);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    // Unscaled time counts both runs of 60 frames, while scaled time stops after the first.
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-4);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
}

TEST(FrameTest, LongStallIsCappedAndBadScalesAreRefused) {
    Runtime rt;
    rt.RunFrame(5.0f);
    // A stall of 5 s is passed on as a third of a second.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 3.0f);
    Log::SetEchoToStderr(false);
    Log::ClearTail();
    Time::SetTimeScale(-1.0f);
    Log::SetEchoToStderr(true);
    // The refused value changes nothing: the scale keeps its earlier 1 and one log line reports
    // the call.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(Log::Count("SetTimeScale"), 1u);
}

namespace {

std::vector<std::string>& HookCalls() {
    static std::vector<std::string> calls;
    return calls;
}
struct NoHooks : Behaviour {
    ENGINE_COMPONENT(NoHooks)
};
struct LateOnly : Behaviour {
    ENGINE_COMPONENT(LateOnly)
protected:
    void LateUpdate() override { HookCalls().push_back(gameObject().name() + ".late"); }
};
/// Its base has no Update; its own counts.
struct UpdatesBelowNoHooks : NoHooks {
    ENGINE_COMPONENT(UpdatesBelowNoHooks)
protected:
    void Update() override { HookCalls().push_back(gameObject().name() + ".update"); }
};

}  // namespace

TEST(FrameTest, HooksRunInOrderForTheClassesThatHaveThemFrameAfterFrame) {
    Runtime rt;
    GameObject::Create("A").AddComponent<UpdatesBelowNoHooks>();
    GameObject::Create("B").AddComponent<NoHooks>();
    GameObject::Create("C").AddComponent<LateOnly>();
    GameObject& d = GameObject::Create("D");
    d.AddComponent<UpdatesBelowNoHooks>();
    d.AddComponent<LateOnly>();
    // Every Update comes before any LateUpdate, and within each pass the objects go in order of
    // creation. B has no hooks and leaves no entry.
    const std::vector<std::string> frame{"A.update", "D.update", "C.late", "D.late"};
    for (int i = 0; i < 3; ++i) {
        HookCalls().clear();
        rt.RunFrame(1.0f / 60.0f);
        EXPECT_EQ(HookCalls(), frame) << "frame " << i;
    }
    // Added after the passes shed the hookless ones: it joins them in the next frame, and a
    // destroyed one leaves them.
    GameObject::Create("E").AddComponent<UpdatesBelowNoHooks>();
    Destroy(d);
    // This frame takes in E and removes D. Its calls are dropped, and the next frame shows the
    // settled result, without either of D's two components.
    rt.RunFrame(1.0f / 60.0f);
    HookCalls().clear();
    rt.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"A.update", "E.update", "C.late"}));
}
