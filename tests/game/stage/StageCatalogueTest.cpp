// Every stage of the bundled catalogue, built in the real "MainGame" scene: it loads without a
// log line, has one active player marker, an exit with a clear way out along +Z, camera bounds
// for Title, Main and Goal, guards standing and walking on the navigation mesh, and treasures
// and the exit that a path on the mesh reaches from the start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/MainGameFixture.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/guards/MainGameEnemy.h"
#include "game/player/MainGamePlayer.h"
#include "game/stage/MainGameGoal.h"
#include "game/stage/MainGameStage.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameTreasure.h"

namespace {

using engine::Json;
using engine::Vec3;

/// Active player markers in a stage template: objects with a MainGamePlayer whose own flag and
/// every ancestor's are on.
int ActivePlayerMarkers(const Json& node, bool parentActive = true) {
    const bool active = parentActive && node.value("active", true);
    int count = 0;
    if (active && node.contains("components"))
        for (const Json& c : node["components"])
            if (c.value("type", "") == "MainGamePlayer") ++count;
    if (node.contains("children"))
        for (const Json& child : node["children"]) count += ActivePlayerMarkers(child, active);
    return count;
}

/// True when a path on the mesh from `from` ends at `to` (within `tolerance` across the floor).
bool Reachable(const Vec3& from, const Vec3& to, float tolerance = 0.35f) {
    std::vector<Vec3> corners;
    if (!engine::NavMeshSystem::Current().CalculatePath(from, to, corners) || corners.empty())
        return false;
    const Vec3 end = corners.back();
    return glm::length(engine::Vec2(end.x - to.x, end.z - to.z)) <= tolerance;
}

bool OnMesh(const Vec3& p) {
    Vec3 hit;
    return engine::NavMeshSystem::Current().SamplePosition(p, 0.3f, hit);
}

class StageCatalogueTest : public flowtest::MainGameFixture {};

TEST_F(StageCatalogueTest, EveryStageIsCompleteAndPlayable) {
    const auto catalogue = MainGameStageDefine::instance();
    ASSERT_TRUE(catalogue);
    ASSERT_GE(catalogue->stageInfos().size(), 10u);
    SetAgreed(false);  // the advertising services stay off and out of the log
    for (size_t row = 0; row < catalogue->stageInfos().size(); ++row) {
        const auto& info = catalogue->stageInfos()[row];
        SCOPED_TRACE("row " + std::to_string(row) + " " + info.debugName);
        const auto json = engine::AssetStore::LoadJson(info.stageObject().path());
        ASSERT_TRUE(json);
        EXPECT_EQ(ActivePlayerMarkers(*json), 1);

        engine::Log::ClearTail();
        WorkLumo10::SetStageNo(static_cast<int32_t>(row));
        LoadMainGame();
        // The only lines a sound stage load writes are the services' account of their start.
        for (const std::string& line : engine::Log::Tail())
            if (line.rfind("Attribution", 0) != 0 &&
                line.rfind("MainGameSequence: starting the attribution", 0) != 0)
                ADD_FAILURE() << "logged: " << line;

        MainGamePlayer* player = WorkMainGame::s_player.get();
        ASSERT_NE(player, nullptr);
        engine::GameObject& stageObject = player->transform().parent()->gameObject();
        auto* stage = stageObject.GetComponent<MainGameStage>();
        ASSERT_NE(stage, nullptr);
        const auto bounds = stage->GetColliders();
        for (auto camera : {MainGameStage::GameCamera::Title, MainGameStage::GameCamera::Main,
                            MainGameStage::GameCamera::Goal})
            EXPECT_TRUE(bounds.count(camera))
                << "no camera bounds for " << static_cast<int>(camera);

        const Vec3 start = player->transform().position();
        ASSERT_TRUE(OnMesh(start));

        // The exit: reachable, and the way out along +Z from the spot in front of the door runs
        // through no solid collider.
        auto* goal = stageObject.GetComponentInChildren<MainGameGoal>();
        ASSERT_NE(goal, nullptr);
        ASSERT_NE(goal->doorOpenPosition(), nullptr);
        const Vec3 door = goal->doorOpenPosition()->position();
        EXPECT_TRUE(Reachable(start, door));
        std::vector<engine::BoxCollider*> boxes;
        stageObject.GetComponentsInChildren(boxes);
        for (float dz = 0.0f; dz <= 4.0f; dz += 0.25f)
            for (float dx : {-0.45f, 0.0f, 0.45f})
                for (engine::BoxCollider* box : boxes) {
                    if (box->isTrigger() || !box->enabled()) continue;
                    const Vec3 p = door + Vec3(dx, 0.9f, dz);
                    EXPECT_FALSE(box->bounds().Contains(p))
                        << box->gameObject().name() << " stands in the way out at z " << p.z;
                }

        std::vector<MainGameTreasure*> treasures;
        stageObject.GetComponentsInChildren(treasures);
        EXPECT_GE(treasures.size(), 3u);
        for (MainGameTreasure* t : treasures)
            EXPECT_TRUE(Reachable(start, t->transform().position()))
                << t->gameObject().name() << " cannot be reached";

        std::vector<MainGameEnemy*> guards;
        stageObject.GetComponentsInChildren(guards);
        EXPECT_GE(guards.size(), 1u);
        for (MainGameEnemy* g : guards) {
            EXPECT_TRUE(OnMesh(g->transform().position())) << g->gameObject().name();
            for (const auto& step : g->movementPatterns()) {
                if (step.pattern != MainGameEnemy::MovementPattern::Move) continue;
                ASSERT_TRUE(step.patrolPoint) << g->gameObject().name() << ": Move without point";
                EXPECT_TRUE(OnMesh(step.patrolPoint->transform().position()))
                    << g->gameObject().name() << " walks off the mesh to "
                    << step.patrolPoint->name();
            }
        }
    }
}

}  // namespace
