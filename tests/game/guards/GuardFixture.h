#pragma once
// Guards on a small stage: the bundled guard template on the test stage's navigation mesh, the
// real player template standing where the test puts it, and the play controller's catch report
// counted.
#include <string>
#include <vector>

#include "../world/WorldFixture.h"
#include "app/MainGameUpdateManager.h"
#include "engine/assets/AssetStore.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/guards/MainGameEnemy.h"
#include "game/guards/MainGameEnemyAttackZone.h"
#include "game/guards/MainGameEnemyCollisionManager.h"
#include "game/guards/MainGameEnemySearchZone.h"
#include "game/player/MainGamePlayer.h"

namespace game::test {

class GuardFixture : public WorldFixture {
protected:
    using State = MainGameEnemy::State;
    using Pattern = MainGameEnemy::MovementPattern;
    using Step = MainGameEnemy::MovementPatternInfo;

    GuardFixture() {
        MakeMainCamera();
        auto mesh = engine::AssetStore::Load<engine::NavMeshData>("Stages/TestStageNavMesh");
        EXPECT_TRUE(mesh);
        engine::NavMeshSystem::Current().Add(std::move(mesh));
        MainGameUpdateManager::s_foundEnemy = [this] { ++catches; };
    }
    ~GuardFixture() override { MainGameUpdateManager::s_foundEnemy = nullptr; }

    /// A guard at (x, 0, z) facing `yaw` degrees, with `steps`, started.
    MainGameEnemy& Guard(float x, float z, float yaw, std::vector<Step> steps, bool start = true) {
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/Enemy");
        EXPECT_NE(made, nullptr);
        made->transform().SetPosition({x, 0.0f, z});
        made->transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        auto* guard = made->GetComponent<MainGameEnemy>();
        guard->Init(std::move(steps));
        if (start) guard->StartPlay();
        return *guard;
    }
    /// The player template at (x, 0, z), registered as WorkMainGame::s_player; in Play if asked.
    MainGamePlayer& Player(float x, float z, bool play = true) {
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/Player");
        EXPECT_NE(made, nullptr);
        made->transform().SetPosition({x, 0.0f, z});
        auto* player = made->GetComponent<MainGamePlayer>();
        player->Init();
        if (play) player->StartPlay();
        return *player;
    }
    engine::GameObject& Point(float x, float z) {
        engine::GameObject& p = engine::GameObject::Create("Point");
        p.transform().SetPosition({x, 0.0f, z});
        return p;
    }
    static Step Wait(float s) { return {Pattern::Wait, nullptr, s, -1.0f}; }
    static Step Search(float s) { return {Pattern::Search, nullptr, s, -1.0f}; }
    static Step Roll(float s, float heading) { return {Pattern::Roll, nullptr, s, heading}; }
    static Step Move(engine::GameObject& to, float speed = 2.0f) { return {Pattern::Move, &to, speed, -1.0f}; }

    static MainGameEnemySearchZone& SearchZone(MainGameEnemy& g) {
        return *g.gameObject().transform().Find("CollisionManager/SearchZone")->gameObject()
                    .GetComponent<MainGameEnemySearchZone>();
    }
    static bool ZonesShown(MainGameEnemy& g) {
        return g.gameObject().transform().Find("CollisionManager")->gameObject().activeSelf();
    }
    static void Teleport(MainGamePlayer& p, float x, float z) {
        p.transform().SetPosition({x, 0.0f, z});
    }

    /// Frames until `done` holds, at most `seconds`; whether it did.
    template <class Done>
    bool RunUntil(Done done, float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kStep); i < n; ++i) {
            if (done()) return true;
            rt.RunFrame(kStep);
        }
        return done();
    }

    int catches = 0;
};

}  // namespace game::test
