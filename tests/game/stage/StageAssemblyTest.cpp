// Stage assembly: the world builder builds the catalogue's stage, replaces the markers and
// places the player; the stage's navigation mesh lives as long as the stage is enabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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
using ItemType = MainGameDefine::ItemType;

// Assembles stages from templates in a running world and checks the resulting objects. Build
// instantiates the camera and the world builder and calls Init, after which stage() leads to the
// player, treasures, camera bounds and navigation mesh. Tests that need known positions first call
// UseFixtureStage, which makes a JSON stage the only catalogue row, so it has to come before
// Build. Run advances frames for work that is finished later, such as removing markers.
class StageAssemblyTest : public game::test::WorldFixture {
protected:
    MainGameObjectManager& Build(const engine::Vec3& managerPosition = {0, 0, 0}) {
        // The player's status label draws through the main camera.
        EXPECT_TRUE(engine::Instantiate("Templates/MainGame/CameraManager"));
        engine::GameObject* made = engine::Instantiate("Templates/MainGame/ObjectManager");
        EXPECT_TRUE(made);
        // Moved before Init, so the assembly starts from the builder's final origin.
        made->transform().SetPosition(managerPosition);
        auto* manager = made->GetComponent<MainGameObjectManager>();
        manager->Init();
        return *manager;
    }
    /// Scratch assets whose catalogue plays the fixture stage `stageJson`.
    void UseFixtureStage(const std::string& stageJson) {
        UseScratchAssets();
        WriteAsset("Stages/Fixture", stageJson);
        // With a single row, every stage number from 0 up wraps to the fixture, so no test here
        // has to set one.
        WriteAsset("MainGame/MainGameStageDefine",
                   R"({"m_stageInfos": [{"debugName": "fixture", "m_stageObject": "Stages/Fixture"}]})");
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
    // The stage and the shared WorkMainGame reference must name the same player object, since
    // other code can reach it by either way.
    EXPECT_EQ(WorkMainGame::s_player.get(), stage->player());
    ExpectNear(stage->player()->transform().position(), {0, 0, 0});
    EXPECT_TRUE(engine::NavMeshSystem::Current().Contains(stage->navMeshInstance()));
    Run(1);  // markers go at the end of the frame of assembly
    // Markers carry MainGameTreasure components themselves, so a count taken before that frame
    // could include them beside the treasures built from them.
    const auto treasures = Treasures(*stage);
    ASSERT_EQ(treasures.size(), 4u);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty tail.
    EXPECT_EQ(engine::Log::Tail().size(), 0u) << engine::Log::Tail().front();
}

TEST_F(StageAssemblyTest, WorldBuilderRelaysThePlayControllersCommandsToThePlayer) {
    MainGameObjectManager& manager = Build();
    MainGamePlayer& player = *manager.stage()->player();
    using State = MainGamePlayer::State;
    manager.StartPlay();
    EXPECT_EQ(player.state(), State::Play);
    // Given a non-zero speed first, so that the check below proves that stopping clears it and
    // does not merely find it at zero.
    player.speed = {0.5f, 0.5f};
    manager.StopAllCharacter();
    EXPECT_EQ(player.state(), State::BeforeStart);
    EXPECT_EQ(player.speed, engine::Vec2(0, 0));
    manager.ReStartAllCharacter();
    EXPECT_EQ(player.state(), State::Play);
    // Worked out before the call, because FoundPlayer takes the damage off the points and returns
    // what is left. The result stops at zero: 10 points and a damage of 15 would give 0, not -5.
    const int32_t expected = player.hp() - MainGameDefine::instance()->damage();
    EXPECT_EQ(manager.FoundPlayer(), std::max(expected, 0));
    manager.ClearWalk();
    EXPECT_EQ(player.state(), State::ClearWalk);
}

// Markers of every kind, one hidden, one nested; an inactive player marker
// before the active one; two camera bounds for Main. The stage root is authored off origin.
constexpr const char* kFixtureStage = R"({
  "name": "Fixture", "position": [5, 0, 5],
  "components": [{ "type": "MainGameStage", "m_navMeshData": "Stages/TestStageNavMesh",
    "m_treasureManager": "Treasures", "m_floorParent": "Floor", "m_gimmickParent": null,
    "m_confinerBoxColliders": [
      { "camera": "Main", "boxCollider": "Bounds/A" }, { "camera": "Main", "boxCollider": "Bounds/B" },
      { "camera": "Goal", "boxCollider": "Bounds/C" } ] }],
  "children": [
    { "name": "Floor" },
    { "name": "Treasures", "components": [{ "type": "MainGameTreasureManager" }], "children": [
      { "name": "C", "position": [1, 0, 2], "rotation": [0, 90, 0],
        "components": [{ "type": "MainGameTreasure", "m_itemType": "Computer" }] },
      { "name": "Hidden", "active": false, "position": [-1, 0, 3],
        "components": [{ "type": "MainGameTreasure", "m_itemType": "Coin" }] },
      { "name": "Group", "position": [0, 0, 4], "children": [
        { "name": "Hat", "position": [0, 0, 1],
          "components": [{ "type": "MainGameTreasure", "m_itemType": "AcademicHat" }] } ] } ] },
    { "name": "Sleeping", "active": false, "position": [9, 0, 9],
      "components": [{ "type": "MainGamePlayer" }] },
    { "name": "PlayerMarker", "position": [2, 0, -1], "rotation": [0, 45, 0],
      "components": [{ "type": "MainGamePlayer" }] },
    { "name": "Bounds", "children": [
      { "name": "A", "components": [{ "type": "BoxCollider", "enabled": false }] },
      { "name": "B", "components": [{ "type": "BoxCollider", "enabled": false }] },
      { "name": "C", "components": [{ "type": "BoxCollider", "enabled": false }] } ] } ] })";

TEST_F(StageAssemblyTest, EveryMarkerBecomesOneTreasureOfItsKindAtItsPlace) {
    UseFixtureStage(kFixtureStage);
    // The builder stands away from both the world origin and the stage's authored {5, 0, 5}, so a
    // stage that kept its own position would be noticed.
    MainGameObjectManager& manager = Build({10, 0, 0});
    MainGameStage* stage = manager.stage();
    ASSERT_TRUE(stage) << engine::Log::Tail().back();
    ExpectNear(stage->transform().position(), {10, 0, 0});  // at the builder's origin
    EXPECT_EQ(engine::Log::Tail().size(), 0u);
    // One frame, so that the markers are gone before treasures are counted and marker names looked
    // up.
    Run(1);

    // World positions are the builder's {10, 0, 0} plus the marker's offset through its parents.
    // Hat is {0, 0, 1} inside Group at {0, 0, 4}, which makes {10, 0, 5}; Hidden at {-1, 0, 3}
    // makes {9, 0, 3}.
    struct Expected {
        ItemType type;
        engine::Vec3 position;
        float yaw;
        const char* model;
    } expected[] = {{ItemType::Computer, {11, 0, 2}, 90, "Computer"},
                    {ItemType::Coin, {9, 0, 3}, 0, "Coin"},
                    {ItemType::AcademicHat, {10, 0, 5}, 0, "AcademicHat"}};
    const auto treasures = Treasures(*stage);
    ASSERT_EQ(treasures.size(), 3u);
    // Compared by index, so the treasures must come in the order in which their markers stand in
    // the fixture.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MainGameTreasure& t = *treasures[i];
        EXPECT_EQ(t.itemType(), expected[i].type);
        // Holds for the Hidden marker too: an inactive marker still yields an active treasure.
        EXPECT_TRUE(t.gameObject().activeInHierarchy());
        ExpectNear(t.transform().position(), expected[i].position);
        EXPECT_NEAR(t.transform().localEulerAngles().y, expected[i].yaw, 0.01f);
        engine::Transform* models = t.transform().Find("Models");
        int shown = 0;
        // The template holds a model for each kind side by side; exactly one may be switched on,
        // and its name must match the kind.
        for (int m = 0; m < models->childCount(); ++m)
            if (models->GetChild(m)->gameObject().activeSelf()) {
                ++shown;
                EXPECT_EQ(models->GetChild(m)->gameObject().name(), expected[i].model);
            }
        EXPECT_EQ(shown, 1);
    }
    // Paths are relative to the treasure parent, so the nested marker is looked up through its
    // group.
    for (const char* marker : {"C", "Hidden", "Group/Hat"})
        EXPECT_EQ(stage->treasureParent()->Find(marker), nullptr) << marker;

    MainGamePlayer* player = stage->player();
    ASSERT_TRUE(player);
    // The marker's {2, 0, -1} is added to the builder's origin. Unlike a treasure, which keeps its
    // marker's yaw, the player starts at yaw 0 although the marker is turned by 45 degrees.
    ExpectNear(player->transform().position(), {12, 0, -1});
    EXPECT_NEAR(player->transform().localEulerAngles().y, 0.0f, 0.01f);
    EXPECT_EQ(stage->transform().Find("PlayerMarker"), nullptr);
    EXPECT_NE(stage->transform().Find("Sleeping"), nullptr);  // inactive: not a marker

    engine::Transform* cloud = stage->transform().Find("Cloud");
    ASSERT_TRUE(cloud);
    // Local values, so they hold wherever the builder stands.
    ExpectNear(cloud->localPosition(), {0, -5, 20});
    ExpectNear(cloud->localScale(), {5, 3, 6});
}

TEST_F(StageAssemblyTest, MarkerOfNoKnownKindFailsTheStageWithOneLine) {
    std::string stage = kFixtureStage;
    const std::string kind = R"("m_itemType": "Coin")";
    // The text searched for must match the fixture letter by letter: when find comes back empty,
    // replace throws std::out_of_range. Only the Hidden marker is a Coin, so one marker is
    // damaged.
    stage.replace(stage.find(kind), kind.size(), R"("m_itemType": 7)");
    UseFixtureStage(stage);
    MainGameObjectManager& manager = Build();
    // One bad marker costs the whole stage, not just its own treasure, and no player is published
    // either.
    EXPECT_FALSE(manager.stage());
    EXPECT_EQ(engine::Log::Count("/m_itemType: expected"), 1u);
    EXPECT_FALSE(WorkMainGame::s_player);
}

TEST_F(StageAssemblyTest, OnlyAnInactivePlayerMarkerGivesNoPlayerAndOneLine) {
    std::string stage = kFixtureStage;
    // The trailing comma is part of the match, so the added "active" key lands between two valid
    // JSON members.
    const std::string active = R"("name": "PlayerMarker",)";
    stage.replace(stage.find(active), active.size(), R"("name": "PlayerMarker", "active": false,)");
    UseFixtureStage(stage);
    MainGameObjectManager& manager = Build();
    // In contrast to a bad treasure marker, the stage itself is still built here; it only lacks a
    // player.
    EXPECT_FALSE(manager.stage()->player());
    EXPECT_FALSE(WorkMainGame::s_player);
    EXPECT_EQ(engine::Log::Count("no active player marker"), 1u);
    // Without a player there are no points to take, and the call must return 0 instead of reaching
    // through an empty reference.
    EXPECT_EQ(manager.FoundPlayer(), 0);
}

TEST_F(StageAssemblyTest, FirstConfinerRowForACameraWins) {
    UseFixtureStage(kFixtureStage);
    MainGameObjectManager& manager = Build();
    const auto colliders = manager.GetColliders();
    engine::Transform& stage = manager.stage()->transform();
    // Three rows for two cameras: the second Main row, Bounds/B, is dropped, and Title has no row
    // and so no entry. The boxes are authored disabled and are returned all the same.
    ASSERT_EQ(colliders.size(), 2u);
    EXPECT_EQ(colliders.at(GameCamera::Main),
              stage.Find("Bounds/A")->gameObject().GetComponent<engine::BoxCollider>());
    EXPECT_EQ(colliders.at(GameCamera::Goal),
              stage.Find("Bounds/C")->gameObject().GetComponent<engine::BoxCollider>());
    EXPECT_EQ(colliders.count(GameCamera::Title), 0u);
}

TEST_F(StageAssemblyTest, NavMeshGoesWhenTheStageIsDisabledOrUnloaded) {
    UseFixtureStage(kFixtureStage);
    engine::NavMeshSystem& nav = engine::NavMeshSystem::Current();
    MainGameStage* stage = Build().stage();
    // Copied while the stage is enabled, so the same handle can be looked up again after the mesh
    // is removed.
    const engine::NavMeshHandle first = stage->navMeshInstance();
    EXPECT_TRUE(nav.Contains(first));
    stage->gameObject().SetActive(false);
    EXPECT_FALSE(nav.Contains(first));
    EXPECT_EQ(nav.dataCount(), 0u);

    // The first stage still exists but is disabled, so only the new stage's mesh counts.
    MainGameStage* again = Build().stage();
    EXPECT_EQ(nav.dataCount(), 1u);
    EXPECT_TRUE(nav.Contains(again->navMeshInstance()));
    // The unload destroys the stage objects, so from here on only the navigation system is asked.
    rt.ReplaceScene("Next");
    EXPECT_EQ(nav.dataCount(), 0u);
}

TEST_F(StageAssemblyTest, CreatePrefabPlacesItsTemplateUnderItselfBeforeItsFirstFrame) {
    UseScratchAssets();
    WriteAsset("Templates/Spot", R"({ "name": "Spot", "position": [0, 0, 3],
        "components": [{ "type": "CreatePrefab", "m_createPrefab": "Templates/MainGame/Cloud" }] })");
    engine::GameObject* spot = engine::Instantiate("Templates/Spot");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->transform().childCount(), 0);  // not inside Instantiate
    Run(1);
    ASSERT_EQ(spot->transform().childCount(), 1);
    EXPECT_EQ(spot->transform().GetChild(0)->gameObject().name(), "Cloud");
    // Two further frames, to show that the component does not place a copy per frame.
    Run(2);
    EXPECT_EQ(spot->transform().childCount(), 1);  // once
}

}  // namespace
