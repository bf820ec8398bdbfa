// Sequences: the placement of tweens, intervals and callbacks on the timeline, loops, eases,
// completion by Kill, time modes, target lifetime and misuse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

using test::Yaw;

// A component with one plain float, standing in for a property that has no ready-made tween, so
// fades go through the general getter and setter form.
class Group : public Behaviour {
    ENGINE_COMPONENT(Group)
public:
    float alpha = 0.0f;
};

// The lambdas hold a reference to the component itself, not to this function's parameter, so they
// stay valid after the return for as long as the component lives. Passing the component first
// makes it the tween's target.
TweenHandle FadeTo(Group& g, float to, float seconds) {
    return Tween::To(
        g, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, to, seconds);
}

class SequenceTest : public test::TweenTest {
protected:
    // Each test has its own Runtime, so this counts from the start of the test: a callback in the
    // first frame sees 1, and one at 0.5 s sees 30.
    int frame() const { return static_cast<int>(Time::frameCount()); }
};

TEST_F(SequenceTest, AJoinedTweenRunsAtTheSameTimeAsTheOneBeforeIt) {
    // The walk into the doorway: a move joined with a turn to face +z.
    GameObject& player = Make("Player");
    player.transform().SetEulerAngles({0.0f, 90.0f, 0.0f});
    int doneAt = -1;
    Tween::Sequence()
        .Append(Tween::Move(player.transform(), {0.0f, 0.0f, 5.0f}, 0.5f))
        .Join(Tween::Rotate(player.transform(), {0.0f, 0.0f, 0.0f}, 0.5f))
        .OnComplete([&] { doneAt = frame(); });
    // Half the time is not half the way, because neither tween sets an ease. The default has
    // covered 0.75 at the midpoint, as 1 - (1 - 0.5)^2 gives, so the move stands at 3.75 and the
    // turn has 22.5 of its 90 degrees left.
    Frames(15);
    EXPECT_NEAR(player.transform().position().z, 5.0f * 0.75f, 1e-4f);
    EXPECT_NEAR(Yaw(player.transform().forward()), 90.0f * 0.25f, 0.05f);
    Frames(15);
    EXPECT_EQ(doneAt, 30);
    EXPECT_EQ(player.transform().position(), Vec3(0.0f, 0.0f, 5.0f));
    EXPECT_NEAR(player.transform().forward().z, 1.0f, 1e-6f);
}

TEST_F(SequenceTest, AppendedTweensRunInTurnAndReadTheirStartWhenReached) {
    // The exclamation mark: up 1.75, down 0.15, then fade out.
    GameObject& mark = Make("Mark");
    Group& g = mark.AddComponent<Group>();
    g.alpha = 1.0f;
    mark.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    int doneAt = -1;
    Tween::Sequence()
        .Append(Tween::LocalMoveY(mark.transform(), 1.75f, 0.25f).SetRelative())
        .Append(
            Tween::LocalMoveY(mark.transform(), -0.15f, 0.1f).SetRelative().SetEase(Ease::Linear))
        .Append(FadeTo(g, 0.0f, 0.25f))
        .OnComplete([&] { doneAt = frame(); });
    // The first move lasts 0.25 s, or 15 frames, and lifts y from 2.0 to 3.75. The second is also
    // relative and must start from that 3.75; had it read its start when the sequence was built,
    // it would head for 1.85 instead of 3.6.
    Frames(15);
    EXPECT_EQ(mark.transform().localPosition().y, 3.75f);
    EXPECT_EQ(g.alpha, 1.0f);
    Frames(6);
    EXPECT_NEAR(mark.transform().localPosition().y, 3.6f, 1e-5f);
    // Frame 21 ended the second move at 0.35 s, so this is the first frame in which the fade may
    // touch alpha.
    Frames(1);
    EXPECT_LT(g.alpha, 1.0f);
    // The parts add up to 0.6 s, which is 36 frames.
    Frames(14);
    EXPECT_EQ(doneAt, 36);
    EXPECT_EQ(g.alpha, 0.0f);
    EXPECT_NEAR(mark.transform().localPosition().y, 3.6f, 1e-5f);
}

// Items are added out of time order on purpose, yet the log must follow the timeline. The callback
// at 1.0 s lies past the interval's end at 0.5 s and so stretches the sequence, which moves
// completion to frame 60, right after that callback.
TEST_F(SequenceTest, IntervalsInsertsAndCallbacksHappenAtTheirTimes) {
    GameObject& go = Make();
    std::vector<std::pair<std::string, int>> log;
    Tween::Sequence()
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.emplace_back("half", frame()); })
        .Insert(0.2f, Tween::MoveX(go.transform(), 1.0f, 0.1f).SetEase(Ease::Linear))
        .InsertCallback(1.0f, [&] { log.emplace_back("end", frame()); })
        .InsertCallback(0.0f, [&] { log.emplace_back("start", frame()); })
        .OnComplete([&] { log.emplace_back("complete", frame()); });
    // The inserted move covers 0.2 s to 0.3 s, frames 12 to 18. Eleven frames stop just short of
    // it, four more reach its midpoint, and three more its end.
    Frames(11);
    EXPECT_EQ(go.transform().position().x, 0.0f);
    Frames(4);
    EXPECT_NEAR(go.transform().position().x, 0.5f, 1e-4f);
    Frames(3);
    EXPECT_EQ(go.transform().position().x, 1.0f);
    // This runs well past the end at frame 60, so a callback firing twice would show up in the
    // log.
    Frames(60);
    const std::vector<std::pair<std::string, int>> expected = {
        {"start", 1}, {"half", 30}, {"end", 60}, {"complete", 60}};
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceTest, TheSplashFadesInHoldsFadesOutAndCompletesAfterItsLength) {
    GameObject& logo = Make("Logo");
    Group& g = logo.AddComponent<Group>();
    int doneAt = -1;
    SequenceHandle s = Tween::Sequence()
                           .AppendInterval(0.5f)
                           .Append(FadeTo(g, 1.0f, 0.33f))
                           .AppendInterval(1.0f)
                           .Append(FadeTo(g, 0.0f, 0.33f))
                           .OnComplete([&] { doneAt = frame(); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.16f);
    // One frame short of the 0.5 s hold, so the fade must not have begun.
    Frames(29);
    EXPECT_EQ(g.alpha, 0.0f);
    Frames(31);
    EXPECT_EQ(g.alpha, 1.0f);
    // Frame 129 is at 2.15 s, 0.01 s before the end, so a trace of alpha is left. The length of
    // 2.16 s is 129.6 frames, and completion falls on the next whole frame.
    Frames(69);
    EXPECT_GT(g.alpha, 0.0f);
    EXPECT_EQ(doneAt, -1);
    Frames(1);
    EXPECT_EQ(doneAt, 130);  // 2.16 s at 60 frames a second
    EXPECT_EQ(g.alpha, 0.0f);
}

TEST_F(SequenceTest, NestedTweensWaitForTheSequence) {
    GameObject& go = Make();
    // Appending hands this tween's clock to the sequence: it counts as active while it waits, but
    // it neither moves by itself nor reports playing when the sequence is paused.
    TweenHandle inner = Tween::MoveX(go.transform(), 1.0f, 0.2f);
    SequenceHandle s = Tween::Sequence().AppendInterval(0.5f).Append(inner);
    Frames(29);
    EXPECT_EQ(go.transform().position().x, 0.0f);
    EXPECT_TRUE(inner.IsActive());
    s.Pause();
    Frames(30);
    EXPECT_FALSE(inner.IsPlaying());
    EXPECT_EQ(go.transform().position().x, 0.0f);
    s.Play();
    // The pause froze the timeline at frame 29. Thirteen more frames bring it to 42, which is 0.7
    // s: the 0.5 s interval plus the 0.2 s move.
    Frames(13);
    EXPECT_EQ(go.transform().position().x, 1.0f);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, RestartLoopsReplayTheSameRangeAndFireCallbacksEachLoop) {
    GameObject& go = Make();
    int starts = 0, done = 0;
    Tween::Sequence()
        .InsertCallback(0.0f, [&] { ++starts; })
        .Append(Tween::MoveX(go.transform(), 1.0f, 0.5f).SetRelative().SetEase(Ease::Linear))
        .SetLoops(3)
        .OnComplete([&] { ++done; });
    // Each loop is 30 frames, so frame 45 is halfway through the second. The callback at time 0
    // has run twice, and x is back at 0.5 rather than 1.5.
    Frames(45);
    EXPECT_EQ(starts, 2);
    EXPECT_NEAR(go.transform().position().x, 0.5f, 1e-4f);
    Frames(45);
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(go.transform().position().x, 1.0f);  // relative to the first start, not stacked
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    GameObject& go = Make();
    int forwardCallbacks = 0;
    Tween::Sequence()
        .Append(Tween::MoveX(go.transform(), 1.0f, 0.25f).SetEase(Ease::Linear))
        .Append(Tween::MoveY(go.transform(), 1.0f, 0.25f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { ++forwardCallbacks; })
        .SetLoops(2, LoopType::Yoyo);
    // The y move has had 14 of its 15 frames and stands near 0.93, hence the wide tolerance.
    Frames(29);
    EXPECT_NEAR(go.transform().position().y, 1.0f, 0.1f);
    EXPECT_EQ(go.transform().position().x, 1.0f);
    // Frame 45 is 15 frames into the way back, at timeline position 0.25: y has been undone while
    // x is still whole.
    Frames(16);
    EXPECT_NEAR(go.transform().position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-4f);
    Frames(15);
    EXPECT_EQ(go.transform().position(), Vec3(0.0f));
    // The backward pass crosses 0.25 s as well, but callbacks placed on the timeline run only on
    // the forward one.
    EXPECT_EQ(forwardCallbacks, 1);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(SequenceTest, TheSequenceEaseShapesItsWholeTimeline) {
    GameObject& go = Make();
    SequenceHandle s =
        Tween::Sequence().Append(Tween::MoveX(go.transform(), 1.0f, 1.0f).SetEase(Ease::Linear));
    s.SetEase(Ease::InQuad);
    // The ease bends the sequence's clock before the children see it: half the time squared is
    // 0.25, and the linear child shows that value unchanged.
    Frames(30);
    EXPECT_NEAR(go.transform().position().x, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, ASequenceCanNestAnotherSequence) {
    GameObject& go = Make();
    int innerDone = 0;
    SequenceHandle inner = Tween::Sequence()
                               .Append(Tween::MoveX(go.transform(), 1.0f, 0.25f))
                               .Append(Tween::MoveX(go.transform(), 2.0f, 0.25f))
                               .OnComplete([&] { ++innerDone; });
    // Join lines up with the start of the item appended last, here the whole inner sequence, so
    // the z move spans 0.5 s to 1.0 s. The outer handle is not kept; the sequence runs on without
    // it.
    Tween::Sequence().AppendInterval(0.5f).Append(inner).Join(
        Tween::MoveZ(go.transform(), 3.0f, 0.5f));
    Frames(29);
    EXPECT_EQ(go.transform().position().x, 0.0f);
    Frames(31);
    EXPECT_EQ(go.transform().position(), Vec3(2.0f, 0.0f, 3.0f));
    EXPECT_EQ(innerDone, 1);
}

TEST_F(SequenceTest, PrependPutsATweenBeforeEverythingElse) {
    GameObject& go = Make();
    Tween::Sequence()
        .Append(Tween::MoveX(go.transform(), 1.0f, 0.25f).SetRelative())
        .Prepend(Tween::MoveX(go.transform(), 5.0f, 0.25f));
    // Prepending shifts the relative move to start at 0.25 s. It then reads 5 as its start and
    // ends at 6, though it was added while x was 0.
    Frames(15);
    EXPECT_NEAR(go.transform().position().x, 5.0f, 1e-5f);
    Frames(15);
    EXPECT_EQ(go.transform().position().x, 6.0f);
}

// --- Completion and kills ---

TEST_F(SequenceTest, KillWithCompletionMovesEveryChildToItsEndInsideTheCall) {
    // The catch zone's growth: x to 1.35 joined with z to 1.7, from a line.
    GameObject& zone = Make("AttackZone");
    zone.transform().SetLocalScale({0.0f, 1.0f, 0.0f});
    // True only while Kill runs, so the checks inside the callbacks prove that they are called
    // before Kill returns and not in a later frame.
    bool inKill = false;
    std::vector<std::string> calls;
    SequenceHandle s = Tween::Sequence()
                           .Append(Tween::ScaleX(zone.transform(), 1.35f, 2.0f).OnComplete([&] {
                               EXPECT_TRUE(inKill);
                               calls.push_back("x");
                           }))
                           .Join(Tween::ScaleZ(zone.transform(), 1.7f, 2.0f))
                           .AppendCallback([&] { calls.push_back("inserted"); })
                           .OnComplete([&] {
                               EXPECT_TRUE(inKill);
                               // The sequence's own completion comes last, when both joined
                               // children already stand at their end values.
                               EXPECT_EQ(zone.transform().localScale(), Vec3(1.35f, 1.0f, 1.7f));
                               calls.push_back("sequence");
                           });
    Frames(30);
    EXPECT_GT(zone.transform().localScale().x, 0.0f);
    inKill = true;
    s.Kill(true);
    inKill = false;
    EXPECT_EQ(zone.transform().localScale(), Vec3(1.35f, 1.0f, 1.7f));
    // Completion callbacks of the children and the sequence run, but the callback placed on the
    // timeline is skipped when a kill jumps over it.
    EXPECT_EQ(calls, (std::vector<std::string>{"x", "sequence"}));
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(SequenceTest, CompletingByKillRunsTheCallbacksThatPlayingToTheEndRuns) {
    struct Case {
        int loops;
        LoopType type;
        int framesBeforeKill;
    };
    // The kills fall before the first frame, in a forward pass and in a backward one. Loop counts
    // matter for the end pose: an even number of yoyo loops finishes at the origin, an odd number
    // at (1, 1, 0).
    const Case cases[] = {
        {2, LoopType::Yoyo, 0},    {2, LoopType::Yoyo, 1}, {2, LoopType::Yoyo, 45},
        {4, LoopType::Yoyo, 20},   {3, LoopType::Yoyo, 1}, {3, LoopType::Restart, 20},
        {1, LoopType::Restart, 1},
    };
    struct Outcome {
        std::vector<std::string> calls;
        Vec3 position;
    };
    // Runs one case on a fresh object, either to its natural end or cut short with completion, and
    // returns what can be compared. The callbacks write to the local result by reference, which
    // holds because the sequence is over before the lambda returns.
    auto run = [&](const Case& c, bool kill) {
        Outcome out;
        GameObject& go = Make();
        SequenceHandle s = Tween::Sequence()
                               .Append(Tween::MoveX(go.transform(), 1.0f, 0.25f).OnComplete([&] {
                                   out.calls.push_back("x");
                               }))
                               .Append(Tween::MoveY(go.transform(), 1.0f, 0.25f).OnComplete([&] {
                                   out.calls.push_back("y");
                               }))
                               .SetLoops(c.loops, c.type)
                               .OnComplete([&] { out.calls.push_back("sequence"); });
        Frames(c.framesBeforeKill);
        if (kill) s.Kill(true);
        // One loop takes 30 frames, so 40 per loop is enough to finish even when nothing ran
        // before.
        Frames(40 * c.loops);
        EXPECT_FALSE(s.IsActive());
        out.position = go.transform().position();
        Destroy(go);
        return out;
    };
    for (const Case& c : cases) {
        const Outcome played = run(c, false);
        const Outcome killed = run(c, true);
        const std::string label = std::to_string(c.loops) +
                                  (c.type == LoopType::Yoyo ? " yoyo" : " restart") +
                                  " loops, killed after " + std::to_string(c.framesBeforeKill);
        EXPECT_EQ(killed.calls, played.calls) << label;
        EXPECT_EQ(killed.position, played.position) << label;
    }
}

TEST_F(SequenceTest, KillRunsChildCompletionsInTimelineOrderNotTheOrderTheyWereAdded) {
    // Built out of order: c [0, 0.25], then b [0.25, 0.5] and a [0.25, 0.75] once c is put
    // before them, so playing completes c, b, a in every forward loop.
    struct Case {
        int loops;
        LoopType type;
    };
    const Case cases[] = {{1, LoopType::Restart}, {2, LoopType::Restart}, {2, LoopType::Yoyo}};
    auto run = [&](const Case& c, bool kill) {
        std::vector<std::string> calls;
        GameObject& go = Make();
        // The returned callback refers to the vector of the current run and copies the name
        // pointer, which stays valid because it is given string literals.
        auto done = [&calls](const char* name) {
            return [&calls, name] { calls.push_back(name); };
        };
        SequenceHandle s =
            Tween::Sequence()
                .Append(Tween::MoveX(go.transform(), 1.0f, 0.5f).OnComplete(done("a")))
                .Insert(0.0f, Tween::MoveY(go.transform(), 1.0f, 0.25f).OnComplete(done("b")))
                .Prepend(Tween::MoveZ(go.transform(), 1.0f, 0.25f).OnComplete(done("c")))
                .SetLoops(c.loops, c.type);
        // Killed before any frame has run, so every recorded name comes from the kill itself and
        // none from playing.
        if (kill) s.Kill(true);
        // A loop lasts 0.75 s, or 45 frames, so 60 per loop leaves room to finish.
        Frames(60 * c.loops);
        EXPECT_FALSE(s.IsActive());
        Destroy(go);
        return calls;
    };
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(c.loops) + (c.type == LoopType::Yoyo ? " yoyo" : " restart") + " loops";
        const std::vector<std::string> played = run(c, false);
        // A pass completes three children, so the names must come in whole groups of three; the
        // loop below then checks each group by itself.
        EXPECT_EQ(played.size() % 3, 0u) << label;
        for (size_t i = 0; i + 2 < played.size(); i += 3)
            EXPECT_EQ(std::vector<std::string>(played.begin() + i, played.begin() + i + 3),
                      (std::vector<std::string>{"c", "b", "a"}))
                << label;
        EXPECT_EQ(run(c, true), played) << label;
    }
}

TEST_F(SequenceTest, CompletingDuringTheLeadingIntervalStillReachesTheRelativeEndPose) {
    // The guard model's jump and spin, stopped with completion before it began.
    GameObject& model = Make("Model");
    model.transform().SetLocalPosition({0.0f, 0.2f, 0.0f});
    model.transform().SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    int done = 0;
    SequenceHandle s =
        Tween::Sequence()
            .AppendInterval(0.1f)
            .Append(Tween::LocalMoveY(model.transform(), 1.5f, 0.25f).SetRelative())
            .Join(Tween::LocalRotate(model.transform(), {0.0f, 360.0f, 0.0f}, 0.25f).SetRelative())
            .OnComplete([&] { ++done; });
    // Three frames are 0.05 s, still inside the 0.1 s interval, so neither tween has read its
    // start yet. Completing has to read it first: y goes from 0.2 to 1.7, and 45 + 360 degrees
    // shows as a yaw of 45 again.
    Frames(3);
    s.Kill(true);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(model.transform().localPosition().y, 1.7f, 1e-5f);
    EXPECT_NEAR(Yaw(model.transform().forward()), 45.0f, 0.01f);
}

TEST_F(SequenceTest, KillWithoutCompletionLeavesEverythingWhereItIs) {
    GameObject& go = Make();
    int ran = 0;
    SequenceHandle s = Tween::Sequence()
                           .Append(Tween::MoveX(go.transform(), 1.0f, 1.0f))
                           .AppendCallback([&] { ++ran; })
                           .OnComplete([&] { ++ran; });
    Frames(30);
    // Taken partway through the one-second move and compared exactly later, so even a tiny step
    // after the kill would fail.
    const float x = go.transform().position().x;
    s.Kill();
    Frames(60);
    EXPECT_EQ(go.transform().position().x, x);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(SequenceTest, ACallbackThatKillsItsOwnSequenceStopsItThere) {
    GameObject& go = Make();
    SequenceHandle s;
    int later = 0;
    // The callback captures the handle by reference and runs only once frames advance, by which
    // time the assignment is done. The zero-length move after it would finish in the same frame,
    // so x staying 0 shows that the kill stops the rest of that very update.
    s = Tween::Sequence()
            .AppendCallback([&] { s.Kill(); })
            .Append(Tween::MoveX(go.transform(), 1.0f, 0.0f))
            .AppendCallback([&] { ++later; });
    Frames(2);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(go.transform().position().x, 0.0f);
    EXPECT_EQ(Tween::AliveCount(), 0);
}

TEST_F(SequenceTest, UnscaledSequencesRunAtTimeScaleZero) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    Tween::Sequence().Append(Tween::MoveX(a.transform(), 1.0f, 0.5f));
    Tween::Sequence().Append(Tween::MoveX(b.transform(), 1.0f, 0.5f)).SetUpdate(true);
    // Scaled time now stands still, so only the sequence marked with SetUpdate(true) moves on,
    // finishing its 0.5 s in 30 frames.
    Time::SetTimeScale(0.0f);
    Frames(30);
    EXPECT_EQ(a.transform().position().x, 0.0f);
    EXPECT_EQ(b.transform().position().x, 1.0f);
}

TEST_F(SequenceTest, ASequenceDiesWithTheTargetOfAnyOfItsTweens) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    int ran = 0;
    SequenceHandle s = Tween::Sequence()
                           .Append(Tween::MoveX(a.transform(), 1.0f, 0.5f))
                           .Append(Tween::MoveX(b.transform(), 1.0f, 0.5f))
                           .OnComplete([&] { ++ran; });
    Frames(5);
    // At frame 5 the first move is still under way and the one on this object has not been
    // reached, yet losing its target ends the whole sequence. The first object therefore stops
    // short of 1 and completion is never reported.
    Destroy(b);
    Frames(2);
    EXPECT_FALSE(s.IsActive());
    Frames(60);
    EXPECT_EQ(ran, 0);
    EXPECT_LT(a.transform().position().x, 1.0f);
}

// --- Misuse ---

TEST_F(SequenceTest, MisuseIsRefusedWithALogLine) {
    GameObject& go = Make();
    TweenHandle t = Tween::MoveX(go.transform(), 1.0f, 1.0f);
    SequenceHandle s = Tween::Sequence().Append(t);
    s.Append(t);
    EXPECT_EQ(Log::Count("Sequence::Append: the tween is already in a sequence"), 1u);
    s.Append(Tween::DelayedCall(1.0f, [] {}));
    EXPECT_EQ(Log::Count("a delayed call cannot be nested"), 1u);
    s.Append(s);
    EXPECT_EQ(Log::Count("a sequence cannot contain itself"), 1u);
    // A nested tween takes no orders of its own: both this call and the next are refused, giving
    // the two log lines, and the tween stays alive.
    t.Kill();
    t.SetLoops(3);
    EXPECT_EQ(Log::Count("the tween belongs to a sequence; control the sequence instead"), 2u);
    EXPECT_TRUE(t.IsActive());
    s.Insert(-1.0f, Tween::MoveY(go.transform(), 1.0f, 1.0f));
    EXPECT_EQ(Log::Count("Sequence::Insert(-1): the time must be finite"), 1u);

    // One frame is enough to start the sequence, and from then on its timeline can no longer be
    // extended.
    Frames(1);
    s.AppendInterval(1.0f);
    EXPECT_EQ(Log::Count("Sequence::AppendInterval: the sequence has started"), 1u);
    // This tween runs on its own for a frame first, because only one that has not yet run may be
    // nested.
    TweenHandle ran = Tween::MoveZ(go.transform(), 1.0f, 1.0f);
    Frames(1);
    Tween::Sequence().Append(ran);
    EXPECT_EQ(Log::Count("the tween has already run"), 1u);
    // Still the length of the single move accepted at the start; the refused second append, insert
    // and interval left no mark on the timeline.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
}

TEST_F(SequenceTest, InfiniteLoopsInsideASequencePlayOnce) {
    GameObject& go = Make();
    int done = 0;
    Tween::Sequence()
        .Append(Tween::MoveX(go.transform(), 1.0f, 0.25f).SetLoops(-1))
        .OnComplete([&] { ++done; });
    // Counted before any frame runs, so the warning comes while the sequence is built. Playing the
    // child once gives it a finite length of 0.25 s, which lets the sequence complete after 15
    // frames.
    EXPECT_EQ(Log::Count("infinite loops inside a sequence play once"), 1u);
    Frames(15);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace engine
