// The crowd's edge cases: agents of radius 0, the status of a path that cannot reach its
// destination, and agents that would hold each other short of their destinations.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Snapshot.h"
#include "engine/assets/Template.h"
#include "engine/nav/NavScene.h"
#include "engine/nav/NavTypes.h"

namespace engine {
namespace {

class Crowd : public test::NavScene {
protected:
    // Frames until `agent` is within 0.1 m of `target` in the xz plane; -1 after `limit`.
    int FramesUntilWithin(NavMeshAgent& agent, const Vec3& target, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            const Vec3 p = agent.transform().position();
            if (glm::length(Vec2(p.x - target.x, p.z - target.z)) <= 0.1f) return i;
        }
        return -1;
    }
};

TEST_F(Crowd, AgentOfRadiusZeroWalksToItsDestination) {
    StageParts s = Stage(10, 10);
    s.root->SetActive(true);
    NavMeshAgent& agent = Agent("Ghost", {-3, 0, 0});
    agent.SetRadius(0.0f);
    EXPECT_EQ(agent.radius(), 0.0f);
    ASSERT_TRUE(agent.SetDestination({3, 0, 0}));
    // 6 m at the default 3.5 m/s.
    EXPECT_GT(FramesUntilWithin(agent, {3, 0, 0}, 4 * 60), 0);
    EXPECT_TRUE(std::isfinite(agent.transform().position().x));
}

TEST_F(Crowd, PathStatusTellsAnUnreachableDestinationFromAReachedOne) {
    // Two floors with a 2 m gap between them: x from -6 to -1 and from 1 to 6.
    StageParts s = Stage(5, 6);
    s.floor->transform().GetChild(0)->SetLocalPosition({-3.5f, -0.5f, 0});
    GameObject& far = GameObject::Create("Far", &s.floor->transform());
    far.transform().SetLocalPosition({3.5f, -0.5f, 0});
    far.AddComponent<BoxCollider>().SetSize({5, 1, 6});
    s.root->SetActive(true);

    NavMeshAgent& agent = Agent("Guard", {-4, 0, 0});
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::None);
    ASSERT_TRUE(agent.SetDestination({-2, 0, 1}));
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Complete);

    ASSERT_TRUE(agent.SetDestination({4, 0, 0}));  // on the other floor
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Partial);
    WalkUntilArrived(agent, 4 * 60);
    // It stands at its own floor's edge, nothing left to walk, and still not there.
    EXPECT_LT(agent.remainingDistance(), 0.1f);
    EXPECT_LT(agent.transform().position().x, -1.0f);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::Partial);

    agent.ResetPath();
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::None);
    agent.SetEnabled(false);
    EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::None);
}

TEST_F(Crowd, AgentsWhoseDestinationsAreCloserThanTheirRadiiEachGetThere) {
    // Two agents of radius 0.4 head for points 0.3 m apart; each, once there, walks on to a
    // point of its own. Held short by each other they would never arrive.
    struct Case {
        const char* what;
        AvoidanceQuality quality;
    };
    for (const Case& c :
         {Case{"avoiding", AvoidanceQuality::Low}, Case{"not avoiding", AvoidanceQuality::None}}) {
        SCOPED_TRACE(c.what);
        StageParts s = Stage(12, 12, c.what);
        s.root->SetActive(true);
        NavMeshAgent& a = Agent("A", {-4, 0, 0.2f});
        NavMeshAgent& b = Agent("B", {4, 0, -0.2f});
        for (NavMeshAgent* agent : {&a, &b}) {
            agent->SetRadius(0.4f);
            agent->SetSpeed(2.0f);
            agent->SetAvoidanceQuality(c.quality);
        }
        const Vec3 goalA{-0.15f, 0, 0}, goalB{0.15f, 0, 0};
        ASSERT_TRUE(a.SetDestination(goalA));
        ASSERT_TRUE(b.SetDestination(goalB));
        bool aThere = false, bThere = false;
        for (int frame = 0; frame < 10 * 60 && !(aThere && bThere); ++frame) {
            Frames(1);
            auto within = [](NavMeshAgent& agent, const Vec3& goal) {
                const Vec3 p = agent.transform().position();
                return glm::length(Vec2(p.x - goal.x, p.z - goal.z)) <= 0.1f;
            };
            if (!aThere && within(a, goalA)) {
                aThere = true;
                a.SetDestination({-4, 0, 4});
            }
            if (!bThere && within(b, goalB)) {
                bThere = true;
                b.SetDestination({4, 0, -4});
            }
        }
        EXPECT_TRUE(aThere);
        EXPECT_TRUE(bThere);
        Destroy(s.root);
        Destroy(&a.gameObject());
        Destroy(&b.gameObject());
        Frames(1);
    }
}

TEST_F(Crowd, AvoidanceQualityLoadsByNameAndPathStatusShowsInSnapshots) {
    RegisterNavTypes();
    LoadContext ctx;
    ctx.file = "test";
    auto tmpl = Template::FromJson(Json::parse(R"({ "name": "Guard", "components": [
        { "type": "NavMeshAgent", "avoidanceQuality": "High" } ] })"),
                                   ctx);
    ASSERT_TRUE(tmpl);
    GameObject* guard = Instantiate(*tmpl);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->GetComponent<NavMeshAgent>()->avoidanceQuality(), AvoidanceQuality::High);
    EXPECT_NE(SnapshotScene().dump().find("\"pathStatus\":\"None\""), std::string::npos);
}

}  // namespace
}  // namespace engine
