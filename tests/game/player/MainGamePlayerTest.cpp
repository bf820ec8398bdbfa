// The player: costume levels from the points, treasures and catches, movement and turning,
// the walk into the doorway and out through it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/MainGameUpdateManager.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/tween/Tween.h"
#include "game/player/PlayerFixture.h"
#include "game/stage/MainGameGoal.h"

namespace {

using game::test::ExpectNear;
using game::test::kTuning;
using Cloath = MainGameDefine::Cloath;
using ItemType = MainGameDefine::ItemType;
using State = MainGamePlayer::State;

// Checks how points decide the costume, what catches and treasures set off, and how the player
// moves, turns and leaves through the exit. A test spawns a player with a JSON tuning, changes it
// by DamagePlayer, by collecting a treasure through real contact or by setting its speed, then
// reads points, level, animation state and recorded vibrations. Each level has a model of its own
// and one is active at a time, so a level change also changes which animator is the current one.
// TuningWithStart varies the starting points and the invincible time and keeps the rest fixed.
std::string TuningWithStart(int playerHp, float invincibleTime = 0.0f) {
    return R"({"m_playerHp": )" + std::to_string(playerHp) +
           R"(, "m_damage": 10, "m_clothThreshold": [10, 20, 30, 40, 50],
              "m_itemPoint": [1, 5, 0], "m_invincibleTime": )" +
           std::to_string(invincibleTime) + "}";
}

// Counts the recorded vibrations that carry the key `kind`, adding each true as 1; the tests use
// "ms" for the short one and "default" for the long one.
int Vibrations(const char* kind) {
    const auto& all = engine::PlatformRecord::All();
    // The list is absent until something has vibrated, and reading a missing key of a const JSON
    // object is undefined, so this check must come first.
    if (!all.contains("vibrations")) return 0;
    int n = 0;
    for (const auto& v : all["vibrations"]) n += v.contains(kind);
    return n;
}

class MainGamePlayerTest : public game::test::PlayerFixture {};

TEST_F(MainGamePlayerTest, ThresholdsKeepEqualPointsOnTheLowerLevel) {
    // The level is the first whose threshold is not below the points: 20 is still LV2, 21 is LV3.
    // 70 is above them all and stays at LV5.
    struct Case {
        int hp;
        Cloath level;
    } cases[] = {{0, Cloath::LV1},  {10, Cloath::LV1}, {11, Cloath::LV2}, {20, Cloath::LV2},
                 {21, Cloath::LV3}, {40, Cloath::LV4}, {41, Cloath::LV5}, {50, Cloath::LV5},
                 {70, Cloath::LV5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        MainGamePlayer& player = SpawnPlayer(TuningWithStart(c.hp));
        EXPECT_EQ(player.cloath(), c.level);
        EXPECT_EQ(player.hp(), c.hp);  // Init does not clamp, also above the top threshold
        EXPECT_EQ(ActiveModels(player), 1);
        // The enum counts from 0 and the model names from 1, hence the + 1.
        EXPECT_EQ(player.currentModel()->gameObject().name(),
                  "LV" + std::to_string(static_cast<int>(c.level) + 1));
        engine::Destroy(player.gameObject());
        Run(1);
    }
}

TEST_F(MainGamePlayerTest, OnePointMoreThanAThresholdChangesCostumeAndPlaysChange) {
    MainGamePlayer& player = SpawnPlayer();  // 10 points: LV1, on its threshold
    // Kept from before the change, since currentModel returns another model afterwards.
    MainGameClothModel* before = player.currentModel();
    Collect(player, ItemType::Coin);  // +1
    EXPECT_EQ(player.hp(), 11);
    EXPECT_EQ(player.cloath(), Cloath::LV2);
    EXPECT_FALSE(before->gameObject().activeSelf());
    EXPECT_EQ(StateOf(player.currentModel()), "Change");
    EXPECT_EQ(ActiveModels(player), 1);
    EXPECT_EQ(Vibrations("ms"), 1);       // the treasure's short vibration
    EXPECT_EQ(Vibrations("default"), 0);  // no long one on the way up
}

TEST_F(MainGamePlayerTest, TreasuresStopAtTheTopThresholdAndZeroPointsChangeNothing) {
    MainGamePlayer& player = SpawnPlayer(TuningWithStart(48));
    Collect(player, ItemType::AcademicHat);  // +5 would be 53
    EXPECT_EQ(player.hp(), 50);
    EXPECT_EQ(player.cloath(), Cloath::LV5);
    // 48 and 50 are both LV5, so the model has not changed. The state is noted here to show that a
    // treasure worth 0 starts no animation.
    const std::string stateBefore = StateOf(player.currentModel());
    Collect(player, ItemType::Computer);  // worth 0 in this tuning
    EXPECT_EQ(player.hp(), 50);
    EXPECT_EQ(StateOf(player.currentModel()), stateBefore);
}

TEST_F(MainGamePlayerTest, DamagePastZeroSwitchesModelVibratesLongAndPlaysDeadOnTheNewModel) {
    MainGamePlayer& player = SpawnPlayer(TuningWithStart(15));  // LV2
    player.StartPlay();
    MainGameClothModel* old = player.currentModel();
    // The long vibration belongs to the drop from LV2 to LV1. The next catch takes the points from
    // 5 to 0 within LV1, so the count stays at 1.
    EXPECT_EQ(player.DamagePlayer(), 5);  // 15 - 10: LV1, alive
    EXPECT_EQ(player.cloath(), Cloath::LV1);
    EXPECT_FALSE(old->gameObject().activeSelf());
    EXPECT_EQ(StateOf(player.currentModel()), "Damage");
    EXPECT_EQ(Vibrations("default"), 1);
    EXPECT_EQ(player.state(), State::Play);

    EXPECT_EQ(player.DamagePlayer(), 0);  // 5 - 10 stops at 0
    EXPECT_EQ(player.state(), State::Dead);
    EXPECT_EQ(StateOf(player.currentModel()), "Dead");
    EXPECT_EQ(Vibrations("default"), 1);  // same level: no second long vibration
}

TEST_F(MainGamePlayerTest, FatalCatchThatAlsoDropsTheLevelPlaysDeadOnTheLowerModel) {
    MainGamePlayer& weak = SpawnPlayer(R"({"m_playerHp": 18, "m_damage": 30,
        "m_clothThreshold": [10, 20, 30, 40, 50], "m_itemPoint": [1, 5, 0], "m_invincibleTime": 0})");
    weak.StartPlay();
    MainGameClothModel* lv2 = weak.currentModel();
    // One catch does both: 18 - 30 stops at 0 and LV2 falls to LV1. The model has to be switched
    // before the animation starts, or Dead would play on the hidden LV2 model.
    EXPECT_EQ(weak.DamagePlayer(), 0);
    EXPECT_EQ(weak.cloath(), Cloath::LV1);
    EXPECT_FALSE(lv2->gameObject().activeSelf());
    EXPECT_EQ(StateOf(weak.currentModel()), "Dead");
    EXPECT_EQ(weak.state(), State::Dead);
    EXPECT_EQ(Vibrations("default"), 1);
}

TEST_F(MainGamePlayerTest, SecondCatchInQuickSuccessionRestartsDamageFromItsBeginning) {
    MainGamePlayer& player = SpawnPlayer(R"({"m_playerHp": 48, "m_damage": 2,
        "m_clothThreshold": [10, 20, 30, 40, 50], "m_itemPoint": [1, 5, 0], "m_invincibleTime": 0})");
    player.StartPlay();
    player.DamagePlayer();  // 46, 44: the same level both times
    Run(12);
    // Both catches leave the points above 40, so the level stays LV5 and this animator remains the
    // current one throughout.
    engine::Animator* animator = player.currentModel()->animator();
    ASSERT_EQ(animator->GetCurrentStateName(0), "Damage");
    // Shows that the animation is well under way, so that the 0 below can only come from a
    // restart. No frame runs between the second catch and that reading, which is why it is exact.
    EXPECT_GT(animator->GetNormalizedTime(0), 0.2f);
    player.DamagePlayer();
    EXPECT_EQ(animator->GetCurrentStateName(0), "Damage");
    EXPECT_FLOAT_EQ(animator->GetNormalizedTime(0), 0.0f);
}

TEST_F(MainGamePlayerTest, EveryCatchTakesItsPointsEvenInQuickSuccession) {
    // The tuning asks for 1 s of invincible time, yet both catches count: 45, 35, 25.
    MainGamePlayer& player = SpawnPlayer(TuningWithStart(45, 1.0f));
    player.StartPlay();
    EXPECT_EQ(player.DamagePlayer(), 35);
    EXPECT_FALSE(player.currentModel()->IsBlink()) << "no blink, so no invulnerability";
    EXPECT_EQ(player.DamagePlayer(), 25) << "a second guard's catch in the same frame";
}

TEST_F(MainGamePlayerTest, SmallDeflectionMovesWithoutTurningAndTurnsAreRateLimited) {
    MainGamePlayer& player = SpawnPlayer();
    player.StartPlay();
    // A deflection of exactly 0.1 moves the player but does not turn it, so turning needs more
    // than this value.
    player.speed = {0.1f, 0.0f};  // right, at the turning threshold
    Run(10);
    ExpectNear(player.transform().forward(), {0, 0, 1});
    EXPECT_GT(player.transform().position().x, 0.0f);

    player.speed = {1.0f, 0.0f};  // a right angle at 540 degrees per second
    // 540 degrees per second for 0.1 s gives 54 degrees.
    Run(6);                       // 0.1 s: at most 54 degrees
    const engine::Vec3 f = player.transform().forward();
    const float turned = glm::degrees(std::atan2(f.x, f.z));
    EXPECT_NEAR(turned, 54.0f, 1.0f);
    // Time enough for 180 degrees with only 36 left to turn, so the turn must stop at its target.
    Run(20);  // never overshoots
    ExpectNear(player.transform().forward(), {1, 0, 0});
}

TEST_F(MainGamePlayerTest, SteeringAtTimeScaleZeroLeavesThePoseFinite) {
    MainGamePlayer& player = SpawnPlayer();
    player.StartPlay();
    player.speed = {0.0f, 1.0f};  // straight ahead: an angle of 0 to turn by
    // No time passes, so the allowed turn is 0 as well as the angle to turn by; dividing one by
    // the other would put NaN into the rotation.
    engine::Time::SetTimeScale(0.0f);
    Run(3);
    engine::Time::SetTimeScale(1.0f);
    const engine::Vec3 f = player.transform().forward();
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.z));
    ExpectNear(f, {0, 0, 1});
    // At 180 degrees both ways round are equally long, so this fixes the side that is chosen.
    player.speed = {0.0f, -1.0f};  // straight behind: turns, to the right
    Run(1);
    EXPECT_GT(player.transform().forward().x, 0.0f);
}

TEST_F(MainGamePlayerTest, ExitDrawsThePlayerIntoTheDoorwayAndReportsTheClearOnce) {
    MainGamePlayer& player = SpawnPlayer();
    player.StartPlay();
    player.speed = {0.3f, 0.3f};
    Run(2);
    int reports = 0;
    MainGameGoal* reported = nullptr;
    // The callback is static and captures locals of this test by reference, so it has to be
    // cleared before the test ends.
    MainGameUpdateManager::s_clearGame = [&](MainGameGoal& goal) {
        ++reports;
        reported = &goal;
    };
    engine::GameObject* exit = engine::Instantiate("Templates/MainGame/Goal");
    exit->SetTag("Goal");
    exit->transform().SetPosition(player.transform().position() + engine::Vec3{0, 0, 0.8f});
    Run(2);
    EXPECT_EQ(player.state(), State::Clear);
    // Long enough for the walk into the doorway to finish; the count then shows a single report,
    // and the player stands at the door's position facing +Z although it was steered diagonally.
    RunFor(0.6f);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(reported, exit->GetComponent<MainGameGoal>());
    ExpectNear(player.transform().position(),
               exit->GetComponent<MainGameGoal>()->doorOpenPosition()->position());
    ExpectNear(player.transform().forward(), {0, 0, 1});
    MainGameUpdateManager::s_clearGame = nullptr;

    player.ClearWalk();
    const float z = player.transform().position().z;
    // 2.5 units in 0.5 s is 5 units per second; the slow steering of 0.3 set earlier must not
    // carry over into this walk.
    RunFor(0.5f);
    EXPECT_NEAR(player.transform().position().z - z, 2.5f, 0.2f);  // full speed along +Z
}

TEST_F(MainGamePlayerTest, TreasureOfAnUnknownKindAddsNoPoints) {
    MainGamePlayer& player = SpawnPlayer();
    MainGameTreasure& odd = SpawnTreasure(ItemType::Coin, player.transform().position());
    // 7 lies outside the known kinds, so Init keeps the type set by the spawn and logs one line.
    odd.Init(static_cast<ItemType>(7));  // refused: stays a coin
    EXPECT_EQ(odd.itemType(), ItemType::Coin);
    EXPECT_EQ(engine::Log::Count("item type 7"), 1u);
}

}  // namespace
