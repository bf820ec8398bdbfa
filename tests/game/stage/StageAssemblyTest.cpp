// Stage assembly: the world builder builds the catalogue's stage, replaces the markers and
// places the player; the stage's navigation mesh lives as long as the stage is enabled.
#include <gtest/gtest.h>

#include <vector>

#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/MainGamePlayer.h"
#include "game/stage/MainGameObjectManager.h"
#include "game/stage/MainGameStage.h"
#include "game/stage/MainGameTreasure.h"
#include "game/world/WorldFixture.h"

namespace {

using game::test::ExpectNear;
using GameCamera = MainGameCharacterCameraManager::GameCamera;

class StageAssemblyTest : public game::test::WorldFixture {
protected:
    MainGameObjectManager& Build(const engine::Vec3& managerPosition = {0, 0, 0}) {
        // The player's status label draws through the main camera.
        EXPECT_TRUE(engine::Instantiate("Templates/MainGame/CameraManager"));
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/ObjectManager");
        EXPECT_TRUE(made);
        made->transform().SetPosition(managerPosition);
        auto* manager = made->GetComponent<MainGameObjectManager>();
        manager->Init();
        return *manager;
    }
    std::vector<MainGameTreasure*> Treasures(MainGameStage& stage) {
        std::vector<MainGameTreasure*> all;
        stage.gameObject().GetComponentsInChildren(all, true);
        return all;
    }
};

TEST_F(StageAssemblyTest, BundledStageBuildsWithPlayerTreasuresAndNavMesh) {
    MainGameObjectManager& manager = Build();
    MainGameStage* stage = manager.stage();
    ASSERT_TRUE(stage);
    ASSERT_TRUE(stage->player());
    EXPECT_EQ(WorkMainGame::s_player.get(), stage->player());
    ExpectNear(stage->player()->transform().position(), {0, 0, 0});
    EXPECT_TRUE(engine::NavMeshSystem::Current().Contains(stage->navMeshInstance()));
    Run(1);  // markers go at the end of the frame of assembly
    const auto treasures = Treasures(*stage);
    ASSERT_EQ(treasures.size(), 4u);
    EXPECT_EQ(engine::Log::Tail().size(), 0u) << engine::Log::Tail().front();
}

}  // namespace
