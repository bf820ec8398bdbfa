// Guard behaviour on a small stage: the patrol cycle, sighting, escape, catch and the roster.
#include <cmath>
#include <string>

#include "GuardFixture.h"
#include "engine/anim/Animator.h"
#include "engine/assets/Template.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/guards/MainGameEnemyManager.h"

namespace game::test {
namespace {

using GuardTest = GuardFixture;

// Runs guards through simulated time and compares their step number, state, zones and reported
// catches with what the clock should have brought about. A test builds a guard from a list of
// steps, mostly puts a player in front of it, advances with RunFor or RunUntil, then reads the
// guard. The times add up over a test, so many checks come in pairs, one just before a boundary
// and one just after it; changing one duration shifts the later ones. Yaw turns the forward vector
// into degrees from 0 up to 360, with +Z as 0 and +X as 90.
float Yaw(const engine::Transform& t) {
    const engine::Vec3 f = t.forward();
    float yaw = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    return yaw < 0.0f ? yaw + 360.0f : yaw;
}

TEST_F(GuardTest, PatrolCycleRunsEachStepForItsTimeAndWraps) {
    engine::GameObject& p = Point(0.0f, 4.0f);
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(1.0f), Move(p, 2.0f), Roll(0.5f, 90.0f), Search(1.0f)});
    auto* animator = g.gameObject().GetComponentInChildren<engine::Animator>();
    EXPECT_EQ(g.movementPatternNo(), 0);
    RunFor(0.9f);
    EXPECT_EQ(g.movementPatternNo(), 0) << "the wait lasts 1 s";
    // The total is now 1.1 s, just past the end of the 1 s wait.
    RunFor(0.2f);
    EXPECT_EQ(g.movementPatternNo(), 1);
    EXPECT_EQ(g.state(), State::Non) << "turning to the point for 1 s before walking";
    // The total is 2.1 s: the turn began at about 1.0 s and took 1 s, so the walk has only just
    // started.
    RunFor(1.0f);
    EXPECT_EQ(g.state(), State::Patrol);
    // The arrival is awaited by condition because it depends on the walk; the checks after it
    // count from this moment, not from the start of the test.
    ASSERT_TRUE(RunUntil([&] { return g.movementPatternNo() == 2; }, 5.0f)) << "arrives";
    ExpectNear(g.transform().position(), {0.0f, 0.0f, 4.0f}, 0.15f);
    RunFor(0.45f);
    EXPECT_EQ(g.movementPatternNo(), 2) << "the roll lasts 0.5 s";
    // This makes about 0.55 s since the arrival, just past the 0.5 s roll, so the search has begun
    // and its flag is up.
    RunFor(0.1f);
    EXPECT_EQ(g.movementPatternNo(), 3);
    EXPECT_NEAR(Yaw(g.transform()), 90.0f, 1.0f);
    EXPECT_TRUE(animator->GetBool("Search"));
    // The search began about 0.5 s after the arrival and lasts 1 s; the total since the arrival is
    // now 1.6 s, past its end at 1.5 s.
    RunFor(1.05f);
    EXPECT_EQ(g.movementPatternNo(), 0) << "the cycle wraps";
    EXPECT_FALSE(animator->GetBool("Search"));
}

TEST_F(GuardTest, ACycleOfOneStepStandsStillUntilASighting) {
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(0.5f)});
    // Four times the length of the wait. A cycle of one step has the number 0 after a wrap too, so
    // the state is checked along with it.
    RunFor(2.0f);
    EXPECT_EQ(g.movementPatternNo(), 0);
    EXPECT_EQ(g.state(), State::Non);
    Player(0.0f, 2.5f);
    RunFor(0.1f);
    EXPECT_EQ(g.state(), State::Gaze);
}

TEST_F(GuardTest, SightingThenLeavingTheEnlargedZoneCalmsTheGuardDown) {
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(5.0f), Wait(5.0f)});
    MainGamePlayer& player = Player(0.0f, 4.0f);  // near the far edge of the vision zone
    RunFor(0.1f);
    ASSERT_EQ(g.state(), State::Gaze);
    EXPECT_FALSE(g.gameObject().GetComponent<engine::NavMeshAgent>()->enabled());
    EXPECT_EQ(SearchZone(g).searchMode(), MainGameEnemySearchZone::SearchMode::Gaze);
    ExpectNear(SearchZone(g).transform().localScale(), MainGameEnemySearchZone::kGazeScale);
    RunFor(0.3f);
    // The jump comes 0.4 s after the player appeared, while the guard is still in Gaze and has not
    // started its dash.
    Teleport(player, 0.0f, -6.0f);  // out of reach before the catch zone gets there
    RunFor(0.1f);
    EXPECT_FALSE(ZonesShown(g)) << "both zones off during the descent";
    // About 0.7 s after the jump the guard is calm again: zones back on, vision zone in its normal
    // mode and the agent enabled, all of which the sighting had changed.
    RunFor(0.6f);
    EXPECT_EQ(g.state(), State::Patrol);
    EXPECT_TRUE(ZonesShown(g));
    EXPECT_EQ(SearchZone(g).searchMode(), MainGameEnemySearchZone::SearchMode::Normal);
    EXPECT_EQ(catches, 0);
    EXPECT_TRUE(g.gameObject().GetComponent<engine::NavMeshAgent>()->enabled());
}

TEST_F(GuardTest, StayingInsideIsCaughtReportedOnceAndTheGuardLeaves) {
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(5.0f), Wait(5.0f)});
    // The guard object is destroyed during this test, so its end is read through this Ref; the
    // plain reference g must not be used after that.
    engine::Ref<MainGameEnemy> guard(&g);
    Player(0.0f, 2.5f);
    ASSERT_TRUE(RunUntil([&] { return g.state() == State::Attack; }, 2.5f));
    EXPECT_EQ(catches, 0) << "the dash comes first";
    ASSERT_TRUE(RunUntil([&] { return catches == 1; }, 1.0f));
    // 2.9 s and then 3.1 s after the report enclose the removal at 3 s.
    RunFor(2.9f);
    EXPECT_TRUE(guard) << "removed 3 s after the report";
    RunFor(0.2f);
    EXPECT_FALSE(guard);
    EXPECT_EQ(catches, 1);
}

TEST_F(GuardTest, ACharacterNotInPlayIsIgnored) {
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(5.0f), Wait(5.0f)});
    MainGamePlayer& player = Player(0.0f, 2.5f, false);
    RunFor(0.5f);
    EXPECT_EQ(g.state(), State::Non);
    // The player already stands in the vision zone here, so the sighting must work without a fresh
    // entry into it.
    player.StartPlay();
    RunFor(0.1f);
    EXPECT_EQ(g.state(), State::Gaze) << "seen on the first physics step in Play";
}

TEST_F(GuardTest, TwoGuardsCatchOneAfterTheOther) {
    Guard(-1.0f, 0.0f, 20.0f, {Wait(5.0f), Wait(5.0f)});
    Guard(1.0f, 0.0f, -20.0f, {Wait(5.0f), Wait(5.0f)});
    Player(0.0f, 3.0f);
    // Both guards have to finish their own catch within this time, so the first catch must not
    // keep the second guard from completing its own.
    RunFor(4.0f);
    EXPECT_EQ(catches, 2);
}

TEST_F(GuardTest, EscapesDuringEachStepAndTheUnscaledWait) {
    struct Case {
        const char* what;
        Step interrupted;
        int expectedStep;   ///< the step running after the escape
        bool searchAfter;   ///< "Search" once the guard has calmed down
    };
    const Case cases[] = {
        {"wait: run again from its start", Wait(3.0f), 0, false},
        {"search: run again, Search stays on", Search(3.0f), 0, true},
        {"roll: the turn runs again", Roll(3.0f, 180.0f), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {c.interrupted, Wait(3.0f)});
        MainGamePlayer& player = Player(0.0f, 4.0f);
        RunFor(0.1f);
        ASSERT_EQ(g.state(), State::Gaze);
        Teleport(player, 0.0f, -6.0f);
        // 0.9 s after the start the guard has calmed down and taken up the interrupted step again,
        // which shows as an unchanged step number.
        RunFor(0.8f);
        EXPECT_EQ(g.state(), State::Patrol);
        EXPECT_EQ(g.movementPatternNo(), c.expectedStep);
        EXPECT_EQ(g.gameObject().GetComponentInChildren<engine::Animator>()->GetBool("Search"), c.searchAfter);
        // Only 1.9 s have passed in the case, less than the 3 s of the step, so the number must
        // still be the same.
        RunFor(1.0f);
        EXPECT_EQ(g.movementPatternNo(), c.expectedStep) << "the step runs to its own end";
        // Each case uses the same positions, so the old pair has to go, and the frame run after
        // this lets the destruction take effect before the next guard is made.
        engine::Destroy(g.gameObject());
        engine::Destroy(player.gameObject());
        Run(1);
    }

    // A wait counts real time: it ends while the game is paused; a turn after it does not move.
    MainGameEnemy& g = Guard(0.0f, 0.0f, 0.0f, {Wait(0.5f), Roll(0.5f, 90.0f)});
    // With the scale at 0 the 0.5 s wait still ends within the 0.6 s run, but the roll after it
    // gets no game time: a further 1 s, twice its length, leaves the yaw at 0.
    engine::Time::SetTimeScale(0.0f);
    RunFor(0.6f);
    EXPECT_EQ(g.movementPatternNo(), 1);
    RunFor(1.0f);
    EXPECT_NEAR(Yaw(g.transform()), 0.0f, 1.0f);
    // From here the roll gets game time, and 0.6 s is enough for its 0.5 s.
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.6f);
    EXPECT_NEAR(Yaw(g.transform()), 90.0f, 1.0f);
}

TEST_F(GuardTest, RosterReplacesPlacementsAndRelaysCommandsToTheGuardsLeft) {
    const engine::Json json = engine::Json::parse(R"({
      "name": "Roster", "components": [{"type": "MainGameEnemyManager"}],
      "children": [
        {"name": "A", "position": [-2, 0, 6], "rotation": [0, 90, 0],
         "components": [{"type": "MainGameEnemy", "m_movementPatterns": [
            {"pattern": "Wait", "value1": 9}, {"pattern": "Wait", "value1": 9}]}]},
        {"name": "Group", "active": false, "children": [
          {"name": "B", "position": [2, 0, 6],
           "components": [{"type": "MainGameEnemy", "m_movementPatterns": [
              {"pattern": "Wait", "value1": 9}, {"pattern": "Wait", "value1": 9}]}]}]}]})");
    engine::LoadContext ctx;
    ctx.file = "roster";
    auto tmpl = engine::Template::FromJson(json, ctx);
    ASSERT_TRUE(tmpl) << ctx.message;
    engine::GameObject* rosterObject = engine::Instantiate(*tmpl);
    auto* roster = rosterObject->GetComponent<MainGameEnemyManager>();
    // The roster is taken through its calls in this order: BeforeInit, Init with the template for
    // the guards, then StartPlay.
    roster->BeforeInit();
    roster->Init(engine::TemplateRef("Templates/MainGame/Enemy"));
    roster->StartPlay();
    Run(1);
    // B sits under an inactive group and still counts. The group has no offset of its own, so B is
    // expected at its written position.
    ASSERT_EQ(roster->enemys().size(), 2u) << "the hidden placement is a guard too";
    MainGameEnemy& a = *roster->enemys()[0].get();
    MainGameEnemy& b = *roster->enemys()[1].get();
    ExpectNear(a.transform().position(), {-2.0f, 0.0f, 6.0f});
    EXPECT_NEAR(Yaw(a.transform()), 90.0f, 0.5f);
    ExpectNear(b.transform().position(), {2.0f, 0.0f, 6.0f});
    EXPECT_EQ(a.movementPatterns().size(), 2u);

    // The roster has to cope with a guard that is gone when it relays the next commands; b must
    // not be touched from here on.
    engine::Destroy(b.gameObject());  // as after its catch
    Run(1);
    roster->StopAllEnemy();
    EXPECT_EQ(a.state(), State::Finish);
    roster->ReStartAllEnemy();
    // The restart takes effect after a delay of 1 s: at 0.9 s the guard is still in Finish, at 1.1
    // s it is back in Non.
    RunFor(0.9f);
    EXPECT_EQ(a.state(), State::Finish);
    RunFor(0.2f);
    EXPECT_EQ(a.state(), State::Non);
}

}  // namespace
}  // namespace game::test
