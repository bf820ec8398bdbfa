// NavMeshAgent on the crowd: walking to destinations around obstacles, stopping and
// resuming, losing the mesh, and coming and going with stages.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/nav/NavScene.h"

namespace engine {
namespace {

class Agents : public test::NavScene {
protected:
    // A 12 × 12 floor with a wall across the middle: from x = -0.5 to 0.5, z = -4 to 4.
    StageParts WalledStage() {
        // The wall goes in before the root is activated, so it is already part of the stage when
        // the stage comes to life.
        StageParts s = Stage(12, 12);
        Wall(s, {0, 0, 0}, {1, 2, 8});
        s.root->SetActive(true);
        return s;
    }
};

TEST_F(Agents, WalksToItsDestinationAroundAnObstacleAtItsSpeed) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-4, 0, 0});
    ASSERT_TRUE(agent.isOnNavMesh());
    ASSERT_TRUE(agent.SetDestination({4, 0, 0}));
    // The path is there as soon as SetDestination returns.
    EXPECT_TRUE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    const float planned = agent.remainingDistance();
    // Turning at about (-1, 4.5) and (1, 4.5), half a metre off the wall, gives 5.4 + 2 + 5.4 =
    // 12.8 m.
    EXPECT_GT(planned, 12.0f);  // around the wall's end, not the 8 m straight through it
    EXPECT_LT(planned, 14.0f);

    float maxSpeed = 0.0f, maxAbsZ = 0.0f, walkedInSecondTwo = 0.0f;
    int frame = 0;
    for (; frame < 600 && agent.remainingDistance() >= 0.1f; ++frame) {
        const Vec3 before = agent.transform().position();
        Frames(1);
        const Vec3 p = agent.transform().position();
        // Frames 60 to 119 are the 60 steps of the second second. The first is left out because
        // the agent is still speeding up: 3.5 m/s at 8 m/s² takes about 0.44 s. Summing step by
        // step measures the way along the curve, not the straight line.
        if (frame >= 60 && frame < 120) walkedInSecondTwo += glm::distance(before, p);
        // Never closer to the wall than its radius, less a voxel's rounding at the corners.
        const Vec2 out{std::max(std::abs(p.x) - 0.5f, 0.0f), std::max(std::abs(p.z) - 4.0f, 0.0f)};
        // out is the offset from the wall's rectangle, with each axis cut off at zero: at (-0.8,
        // 4.4) it is (0.3, 0.4), so 0.5 m. A point inside the wall gives 0 and fails.
        EXPECT_GE(glm::length(out), 0.4f) << "frame " << frame << " at " << p.x << ", " << p.z;
        maxSpeed = std::max(maxSpeed, glm::length(agent.velocity()));
        maxAbsZ = std::max(maxAbsZ, std::abs(p.z));
    }
    EXPECT_LT(agent.remainingDistance(), 0.1f);
    // 12.8 m at 3.5 m/s takes about 3.7 s, so 6 s leaves room for both ends of the walk. The
    // loop's own limit of 600 frames is looser, which lets a slow walk fail here with its message.
    EXPECT_LT(frame, 6 * 60) << "12.8 m at 3.5 m/s, plus starting and braking";
    EXPECT_NEAR(glm::distance(agent.transform().position(), Vec3(4, 0, 0)), 0.0f, 0.15f);
    // The wall ends at |z| = 4. The absolute value accepts either end, since both ways round are
    // equally long.
    EXPECT_GT(maxAbsZ, 4.4f);
    EXPECT_LE(maxSpeed, agent.speed() + 0.01f);
    EXPECT_NEAR(walkedInSecondTwo, 3.5f, 0.2f) << "cruising at its speed";
}

TEST_F(Agents, StoppedAgentHoldsStillKeepsItsPathAndResumesWhenReleased) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-4, 0, 2});
    ASSERT_TRUE(agent.SetDestination({-4, 0, -5}));
    Frames(30);
    agent.SetIsStopped(true);
    // No frame has run since the stop, so the velocity must drop to zero at once and not by
    // braking.
    EXPECT_EQ(agent.velocity(), Vec3(0.0f));
    const Vec3 held = agent.transform().position();
    const float remaining = agent.remainingDistance();
    // A tween or code that turns the stopped object keeps its turn.
    agent.transform().SetEulerAngles({0, 123, 0});
    const Quat turned = agent.transform().rotation();
    Frames(60);
    EXPECT_EQ(agent.transform().position(), held);
    EXPECT_EQ(agent.transform().rotation(), turned);
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), remaining, 1e-4f);
    // Shows that the stop fell in mid-walk: after half a second at most 1.75 m of the 7 m are
    // done. With nothing left to walk, standing still would prove little.
    EXPECT_GT(remaining, 1.0f);
    agent.SetIsStopped(false);
    EXPECT_GT(WalkUntilArrived(agent, 300), 0);
    EXPECT_NEAR(agent.transform().position().z, -5.0f, 0.15f);
}

TEST_F(Agents, StoppedBeforeItsDestinationIsSetItSetsOffWhenReleased) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-4, 0, 2});
    agent.SetIsStopped(true);
    ASSERT_TRUE(agent.SetDestination({-2, 0, 2}));
    Frames(20);
    EXPECT_NEAR(agent.transform().position().x, -4.0f, 1e-4f);
    // The path is planned and measured while the agent is stopped; only the walking waits for the
    // release.
    EXPECT_NEAR(agent.remainingDistance(), 2.0f, 0.05f);
    agent.SetIsStopped(false);
    EXPECT_GT(WalkUntilArrived(agent, 200), 0);
}

TEST_F(Agents, RemovingTheMeshDataStopsItsAgents) {
    StageParts s = WalledStage();
    NavMeshAgent& a = Agent("A", {-4, 0, 2});
    NavMeshAgent& b = Agent("B", {4, 0, -2});
    ASSERT_TRUE(a.SetDestination({4, 0, 2}));
    ASSERT_TRUE(b.SetDestination({-4, 0, -2}));
    Frames(20);
    NavMeshSystem& nav = NavMeshSystem::Current();
    EXPECT_EQ(nav.agentCount(), 2u);
    s.surface->SetEnabled(false);  // takes the stage's mesh out
    // No frame runs between disabling the surface and these checks, so the mesh, both agents and
    // their paths must go within that call.
    EXPECT_EQ(nav.dataCount(), 0u);
    EXPECT_EQ(nav.agentCount(), 0u);
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    const Vec3 stood = a.transform().position();
    Frames(30);
    EXPECT_EQ(a.transform().position(), stood);
    EXPECT_EQ(a.velocity(), Vec3(0.0f));
    EXPECT_FALSE(a.SetDestination({0, 0, 5}));
    EXPECT_EQ(Log::Count("SetDestination on 'A': the agent is not on a navigation mesh"), 1u);
    // The mesh back under them: they stand on it again and can be sent off.
    s.surface->SetEnabled(true);
    // Enabling the surface puts waiting agents back without a frame in between, but the old path
    // is gone and a new SetDestination is needed.
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(b.isOnNavMesh());
    EXPECT_FALSE(a.hasPath());
    EXPECT_TRUE(a.SetDestination({-4, 0, 5}));
    EXPECT_GT(WalkUntilArrived(a, 300), 0);
}

TEST_F(Agents, StageLoadedAndUnloadedTenTimesLeavesNothingBehind) {
    NavMeshSystem& nav = NavMeshSystem::Current();
    for (int round = 0; round < 10; ++round) {
        StageParts s = Stage(12, 12);
        Wall(s, {0, 0, 0}, {1, 2, 8});
        // The guards hang under the stage's root, so the one SetActive(true) below wakes surface
        // and agents together. All three must end up on the mesh, whichever is enabled first.
        GameObject& guards = GameObject::Create("Guards", &s.root->transform());
        for (int i = 0; i < 3; ++i)
            Agent("Guard", {-4.0f, 0, -3.0f + 3.0f * float(i)}, &guards.transform());
        s.root->SetActive(true);
        ASSERT_EQ(nav.dataCount(), 1u) << "round " << round;
        ASSERT_EQ(nav.agentCount(), 3u) << "round " << round;
        std::vector<NavMeshAgent*> agents;
        guards.GetComponentsInChildren(agents);
        for (NavMeshAgent* g : agents) EXPECT_TRUE(g->SetDestination({4, 0, 0}));
        Frames(10);
        // The counts are read straight after this call with no frame run, so the old scene has to
        // be gone when it returns.
        rt.ReplaceScene("MainGame");
        EXPECT_EQ(nav.dataCount(), 0u) << "round " << round;
        EXPECT_EQ(nav.agentCount(), 0u) << "round " << round;
    }
    // The ten stages have the same geometry: the first round makes the one cache entry and the
    // other nine find it.
    EXPECT_EQ(NavMeshData::cacheSize(), 1u);
    EXPECT_EQ(NavMeshData::cacheHits(), 9u);
}

TEST_F(Agents, AgentOffTheMeshSnapsWithinReachOrWaitsWithOneLine) {
    WalledStage();
    // The floor ends at z = 6 and the mesh about half a metre earlier, at 5.5. From there the
    // agent is 1.3 m out and 1.2 m up, some 1.77 m away and so within the 2 m reach.
    NavMeshAgent& near = Agent("Near", {-4, 1.2f, 6.8f});  // above and beyond the floor's edge
    EXPECT_TRUE(near.isOnNavMesh());
    const Vec3 p = near.transform().position();
    EXPECT_LT(std::abs(p.y), 0.01f);
    EXPECT_LT(p.z, 5.6f);
    NavMeshAgent& far = Agent("Far", {40, 0, 40});
    EXPECT_FALSE(far.isOnNavMesh());
    EXPECT_EQ(Log::Count("NavMeshAgent on 'Far': no navigation mesh within 2 m"), 1u);
    EXPECT_EQ(far.transform().position(), Vec3(40, 0, 40));
    Frames(10);
    // Ten more frames add no second line. The count is taken before the SetDestination below,
    // because a refused destination logs a line that names the agent too.
    EXPECT_EQ(Log::Count("Far"), 1u);
    EXPECT_FALSE(far.SetDestination({0, 0, 0}));
}

TEST_F(Agents, ReEnabledAgentHasNoPathUntilItsNextDestination) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-4, 0, 2});
    ASSERT_TRUE(agent.SetDestination({4, 0, 2}));
    Frames(10);
    agent.SetEnabled(false);
    EXPECT_EQ(NavMeshSystem::Current().agentCount(), 0u);
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.isOnNavMesh());
    EXPECT_FALSE(agent.hasPath());
    EXPECT_FALSE(agent.pathPending());
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    // Taken after re-enabling, so the check below shows that neither the old destination nor
    // leftover speed carries the agent on.
    const Vec3 p = agent.transform().position();
    Frames(20);
    EXPECT_NEAR(glm::distance(agent.transform().position(), p), 0.0f, 1e-3f);
}

TEST_F(Agents, TurnsTowardItsVelocityAtItsAngularSpeed) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-5, 0, 5});
    agent.SetAngularSpeed(90);
    agent.transform().SetEulerAngles({0, 180, 0});  // facing -z; it will walk +x
    ASSERT_TRUE(agent.SetDestination({5, 0, 5}));
    Quat last = agent.transform().rotation();
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const Quat now = agent.transform().rotation();
        // 90 degrees per second is 1.5 degrees in a frame of 1/60 s; the 0.01 allows for rounding.
        EXPECT_LE(AngleBetween(last, now), 90.0f / 60.0f + 0.01f);
        last = now;
    }
    // The agent has to turn 90 degrees, from 180 to 90. The first 40 frames allow 60 of them at
    // most, and these 60 frames allow another 90.
    Frames(60);
    EXPECT_LT(AngleBetween(agent.transform().rotation(), QuatFromEuler({0, 90, 0})), 3.0f);

    // With rotation updates off, the agent walks along +x and still keeps the rotation it was
    // created with.
    NavMeshAgent& still = Agent("Still", {-5, 0, -5});
    still.SetUpdateRotation(false);
    ASSERT_TRUE(still.SetDestination({-1, 0, -5}));
    Frames(60);
    EXPECT_EQ(still.transform().rotation(), Identity());
}

TEST_F(Agents, ObjectMovedByCodeTakesItsAgentAlong) {
    // Teleported to the far side of the wall: the object itself, or the group it stands in.
    for (const bool byParent : {false, true}) {
        SCOPED_TRACE(byParent ? "its parent moved" : "the object moved");
        StageParts stage = WalledStage();
        GameObject& group = GameObject::Create("Guards");
        NavMeshAgent& agent = Agent("Guard", {-4, 0, 0}, &group.transform());
        ASSERT_TRUE(agent.SetDestination({-4, 0, 5}));
        // Gets the agent walking, so that the move has to override a position the crowd is already
        // carrying forward. The group stands unturned at the origin, so moving it to the target
        // less the agent's local position puts the agent exactly at (4, 0, 5).
        Frames(5);
        if (byParent)
            group.transform().SetPosition(Vec3(4, 0, 5) - agent.transform().localPosition());
        else
            agent.transform().SetPosition({4, 0, 5});
        // No frame runs after the move, so the path must start from where the object stands now:
        // 10 m straight along x = 4, beside the wall.
        ASSERT_TRUE(agent.SetDestination({4, 0, -5}));
        EXPECT_NEAR(agent.remainingDistance(), 10.0f, 0.2f);
        EXPECT_GT(WalkUntilArrived(agent, 400), 0);
        EXPECT_NEAR(agent.transform().position().x, 4.0f, 0.15f);
        Destroy(stage.root);
        Destroy(&group);
        // Destroy takes effect at the end of a frame; without this one the old stage would still
        // be there when the next round builds its own. The group is destroyed separately as it is
        // not under the stage's root.
        Frames(1);
    }
}

TEST_F(Agents, NothingMovesWhileTimeStandsStill) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-4, 0, 2});
    ASSERT_TRUE(agent.SetDestination({-4, 0, -5}));
    Frames(10);
    Time::SetTimeScale(0.0f);
    const Vec3 p = agent.transform().position();
    Frames(30);
    EXPECT_EQ(agent.transform().position(), p);
    // The scale is static state, so it is put back; the agent then goes on along the path it kept.
    Time::SetTimeScale(1.0f);
    Frames(5);
    EXPECT_NE(agent.transform().position(), p);
}

TEST_F(Agents, StoppingDistanceEndsTheWalkShortOfTheDestination) {
    WalledStage();
    NavMeshAgent& agent = Agent("Guard", {-5, 0, 5});
    agent.SetStoppingDistance(1.0f);
    ASSERT_TRUE(agent.SetDestination({-5, 0, -5}));
    // 9 m of walking at 3.5 m/s takes about 2.6 s, so after 6 s the agent has long come to rest.
    Frames(6 * 60);
    EXPECT_LT(glm::length(agent.velocity()), 0.05f);
    // The distance is still measured to the destination itself, so it ends near 1 and not near 0.
    EXPECT_NEAR(agent.remainingDistance(), 1.0f, 0.3f);
}

TEST_F(Agents, ManyAgentsShareTheCrowdAndKeepTheirPathsAsItGrows) {
    StageParts s = Stage(40, 40);
    s.root->SetActive(true);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        // Ten columns 4 m apart, from x = -18 to 18, and ten rows 1.5 m apart, from z = -18 to
        // -4.5. Each agent walks 20 m up its own column, the last row to z = 15.5, which is still
        // on the floor. Agents in a column follow one another closely.
        const float x = -18.0f + float(i % 10) * 4.0f, z = -18.0f + float(i / 10) * 1.5f;
        agents.push_back(&Agent("A" + std::to_string(i), {x, 0, z}));
        ASSERT_TRUE(agents.back()->SetDestination({x, 0, z + 20.0f})) << i;
    }
    EXPECT_EQ(NavMeshSystem::Current().agentCount(), 100u);
    // Checked once all 100 are in, since adding later agents must not cost the earlier ones their
    // paths.
    for (NavMeshAgent* a : agents) EXPECT_TRUE(a->hasPath());
    Frames(12 * 60);
    int arrived = 0;
    for (NavMeshAgent* a : agents) arrived += a->remainingDistance() < 0.5f;
    // 20 m takes about 5.7 s of the 12 s given. Up to five agents may still be held up by their
    // neighbours.
    EXPECT_GE(arrived, 95);
}

TEST_F(Agents, BadSettingsAreRefusedWithALine) {
    // No stage is built here, so the agent finds no mesh; that is the placement line in the count
    // below.
    NavMeshAgent& agent = Agent("Guard", {0, 0, 0});
    agent.SetSpeed(-1);
    agent.SetHeight(0);
    // NaN needs a check of its own kind: NaN < 0 is false, so a plain test for negative values
    // would let it through.
    agent.SetAcceleration(std::nanf(""));
    EXPECT_EQ(agent.speed(), 3.5f);
    EXPECT_EQ(agent.height(), 2.0f);
    EXPECT_EQ(agent.acceleration(), 8.0f);
    EXPECT_EQ(Log::Count("NavMeshAgent on 'Guard'"), 4u);  // three settings and the placement
}

}  // namespace
}  // namespace engine
