// Treasures are collected once and removed on real time (cancelled by an unload); the exit's
// leaves swing on scaled time and its clear effect shows after a second of real time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerFixture.h"
#include "game/stage/MainGameGoal.h"

namespace {

using ItemType = MainGameDefine::ItemType;

class TreasureAndGoalTest : public game::test::PlayerFixture {
protected:
    static bool Shown(const engine::Transform& root, const char* path) {
        const engine::Transform* t = root.Find(path);
        return t && t->gameObject().activeInHierarchy();
    }
    static float WorldYaw(const engine::Transform& root, const char* path) {
        const engine::Vec3 f = root.Find(path)->forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

TEST_F(TreasureAndGoalTest, CollectedTreasureCountsOnceAndGoesAfterFourSecondsOfRealTime) {
    MainGamePlayer& player = SpawnPlayer();  // 10 points
    MainGameTreasure& treasure = SpawnTreasure(ItemType::AcademicHat, {0, 0, 0});
    engine::Ref<engine::GameObject> object(treasure.gameObject());
    const engine::Transform& root = treasure.transform();
    EXPECT_TRUE(Shown(root, "Models/AcademicHat"));
    EXPECT_TRUE(Shown(root, "NormalParticle"));
    EXPECT_FALSE(Shown(root, "GetParticle"));
    Run(2);
    EXPECT_EQ(player.hp(), 15);
    EXPECT_FALSE(Shown(root, "Models/AcademicHat"));
    EXPECT_FALSE(Shown(root, "NormalParticle"));
    EXPECT_TRUE(Shown(root, "GetParticle"));
    EXPECT_FALSE(treasure.gameObject().GetComponent<engine::BoxCollider>()->enabled());

    // Walking off and back on counts nothing more; a pause does not hold the removal back.
    player.transform().SetPosition({0, 0, 3});
    Run(2);
    player.transform().SetPosition({0, 0, 0});
    engine::Time::SetTimeScale(0.0f);
    RunFor(3.8f);
    EXPECT_TRUE(object);
    EXPECT_TRUE(Shown(root, "GetParticle"));  // visible for the whole time
    RunFor(0.3f);
    EXPECT_FALSE(object);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(player.hp(), 15);
}

TEST_F(TreasureAndGoalTest, UnloadWithinFourSecondsCancelsThePendingRemoval) {
    SpawnPlayer();
    MainGameTreasure& treasure = SpawnTreasure(ItemType::Coin, {0, 0, 0});
    Run(2);
    const engine::TweenHandle removal = treasure.removal();
    ASSERT_TRUE(removal.IsActive());
    RunFor(1.0f);
    rt.ReplaceScene("Next");
    EXPECT_FALSE(removal.IsActive());
    RunFor(4.0f);  // nothing left to run
    EXPECT_EQ(engine::Log::Tail().size(), 0u);
}

TEST_F(TreasureAndGoalTest, DoorsSwingOnScaledTimeAndTheEffectShowsOnRealTime) {
    UseScratchAssets();
    MakeMainCamera();
    engine::GameObject* exit = engine::Instantiate("Templates/MainGame/Goal");
    MainGameGoal* goal = exit->GetComponent<MainGameGoal>();
    const engine::Transform& root = exit->transform();
    EXPECT_FALSE(Shown(root, "ClearEffect"));
    engine::Time::SetTimeScale(0.0f);
    goal->OpenDoor();
    RunFor(1.05f);
    EXPECT_TRUE(Shown(root, "ClearEffect"));        // real time
    EXPECT_NEAR(WorldYaw(root, "RightDoor"), 0.0f, 0.01f);  // scaled time stood still
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.5f);
    EXPECT_GT(WorldYaw(root, "RightDoor"), 10.0f);
    RunFor(0.6f);
    EXPECT_NEAR(WorldYaw(root, "RightDoor"), 90.0f, 0.01f);
    EXPECT_NEAR(WorldYaw(root, "LeftDoor"), -90.0f, 0.01f);
}

}  // namespace
