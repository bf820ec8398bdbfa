#pragma once
// Test support for the player: the bundled player template on scratch assets with a tuning of
// the test's own, treasures and an exit door to touch through real trigger events.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "game/player/MainGameClothModel.h"
#include "game/player/MainGamePlayer.h"
#include "game/stage/MainGameTreasure.h"
#include "game/world/WorldFixture.h"

namespace game::test {

/// Thresholds 10, 20, 30, 40, 50; treasures worth 1, 5 and 0; start 10, damage 10.
inline constexpr const char* kTuning = R"({
  "m_playerHp": 10, "m_damage": 10, "m_clothThreshold": [10, 20, 30, 40, 50],
  "m_itemPoint": [1, 5, 0], "m_invincibleTime": 0 })";

class PlayerFixture : public WorldFixture {
protected:
    using Cloath = MainGameDefine::Cloath;
    using ItemType = MainGameDefine::ItemType;

    /// The bundled player, created at `position` and initialised, with tuning `tuning`.
    MainGamePlayer& SpawnPlayer(const std::string& tuning = kTuning,
                                const engine::Vec3& position = {0, 0, 0}) {
        UseTuning(tuning);
        MakeMainCamera();
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/Player");
        EXPECT_TRUE(made);
        made->transform().SetPosition(position);
        MainGamePlayer* player = made->GetComponent<MainGamePlayer>();
        player->Init();
        return *player;
    }
    /// A treasure of `type` from the bundled template, waiting at `position`.
    MainGameTreasure& SpawnTreasure(ItemType type, const engine::Vec3& position) {
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/Treasure");
        EXPECT_TRUE(made);
        made->transform().SetPosition(position);
        MainGameTreasure* treasure = made->GetComponent<MainGameTreasure>();
        treasure->Init(type);
        return *treasure;
    }
    /// Collects a treasure of `type` by standing on it for one fixed step.
    void Collect(MainGamePlayer& player, ItemType type) {
        SpawnTreasure(type, player.transform().position());
        Run(2);
    }
    static std::string StateOf(const MainGameClothModel* model) {
        return model && model->animator() ? model->animator()->GetCurrentStateName(0) : "";
    }
    static int ActiveModels(const MainGamePlayer& player) {
        std::vector<MainGameClothModel*> shown;
        player.gameObject().GetComponentsInChildren(shown, false);
        return static_cast<int>(shown.size());
    }
};

}  // namespace game::test
