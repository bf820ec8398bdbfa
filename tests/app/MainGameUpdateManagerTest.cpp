// The play controller on the real "MainGame" scene: the clear and failed sequences with their
// timings, the stage number's save, and which reported outcome wins.
#include <gtest/gtest.h>

#include <limits>

#include "app/MainGameFixture.h"
#include "common/settings/SaveKeys.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/player/MainGamePlayer.h"
#include "game/stage/MainGameGoal.h"

using namespace flowtest;
using UState = MainGameUpdateManager::State;

namespace {

class MainGameUpdateManagerTest : public MainGameFixture {
protected:
    void SetUp() override {
        SetAgreed(true);
        LoadMainGame();
        StartPlay();
        goal = Find("MainGameSequence/ObjectManager")->GetComponentInChildren<MainGameGoal>();
        ASSERT_NE(goal, nullptr);
    }
    static MainGameCharacterCameraManager* cameras() {
        return Get<MainGameCharacterCameraManager>("MainGameSequence/CameraManager/VirtualCameras");
    }
    static int32_t savedStageNo() {
        return engine::KeyValueStore::Current().GetInt(SaveKeys::kStageNo, -1);
    }
    static void Clear(MainGameGoal& goal) {
        ASSERT_TRUE(MainGameUpdateManager::s_clearGame);
        MainGameUpdateManager::s_clearGame(goal);
    }
    static void Catch() {
        ASSERT_TRUE(MainGameUpdateManager::s_foundEnemy);
        MainGameUpdateManager::s_foundEnemy();
    }
    /// Seconds a catch protects the player from the next one, and a margin.
    static constexpr float kInvulnerable = 2.2f;
    MainGameGoal* goal = nullptr;
};

}  // namespace

// Saved at once; then logo 0.2 s, goal camera 1.2 s, clear walk with the goal camera released
// 1.7 s, result 2.2 s; the next button reloads 0.5 s later on the next stage.
TEST_F(MainGameUpdateManagerTest, ClearSavesFirstThenRunsTheTimedSequenceToTheNextStage) {
    Clear(*goal);
    EXPECT_EQ(WorkLumo10::stageNo(), 1);
    EXPECT_EQ(savedStageNo(), 1);
    EXPECT_EQ(update()->state(), UState::Finish);

    RunFor(0.17f);
    EXPECT_FALSE(Shown(kResult + "/ClearLogo"));
    RunFor(0.06f);
    EXPECT_TRUE(Shown(kResult + "/ClearLogo"));
    EXPECT_FALSE(Shown(kResult + "/FailedLogo"));
    EXPECT_FALSE(Shown(kHeader + "/RetryButton"));
    EXPECT_FALSE(Shown(kHeader + "/SystemButton"));

    RunFor(0.94f);  // 1.17 s
    EXPECT_EQ(cameras()->useCameraNo(), 1);
    RunFor(0.06f);
    EXPECT_EQ(cameras()->useCameraNo(), 2);
    engine::VirtualCamera* goalCamera = cameras()->virtualCameras()[2].virtualcamera.get();
    ASSERT_NE(goalCamera, nullptr);
    EXPECT_NE(goalCamera->follow(), nullptr);

    RunFor(0.44f);  // 1.67 s
    EXPECT_NE(WorkMainGame::s_player->state(), MainGamePlayer::State::ClearWalk);
    RunFor(0.06f);
    EXPECT_EQ(WorkMainGame::s_player->state(), MainGamePlayer::State::ClearWalk);
    EXPECT_EQ(goalCamera->follow(), nullptr);

    RunFor(0.44f);  // 2.17 s
    EXPECT_EQ(sequence()->state(), MainGameSequence::State::MainGame);
    EXPECT_FALSE(Shown(kResult + "/NextButton"));
    RunFor(0.06f);
    EXPECT_EQ(sequence()->state(), MainGameSequence::State::Advertising);
    EXPECT_TRUE(Shown(kResult + "/NextButton"));
    EXPECT_TRUE(Get<engine::Image>(kResult)->enabled());

    const int before = loads();
    TapName("NextButton");
    RunFor(0.45f);
    EXPECT_EQ(loadsSince(before), 0);
    RunFor(0.1f);
    EXPECT_EQ(loadsSince(before), 1);
    Run(1);
    EXPECT_EQ(Get<engine::Text>(kHeader + "/StagePlate/StageNo")->text(), "Stage 2");
    EXPECT_EQ(update()->state(), UState::Non);
}

// Failure: logo at 1 s, result at 2 s; its next button retries the same stage; nothing saved.
TEST_F(MainGameUpdateManagerTest, FatalCatchRunsTheFailedSequenceAndSavesNothing) {
    Catch();
    EXPECT_EQ(update()->state(), UState::Play);  // 11 - 10 points leaves 1
    RunFor(kInvulnerable);
    Catch();
    EXPECT_EQ(WorkMainGame::s_player->hp(), 0);
    EXPECT_EQ(update()->state(), UState::Finish);
    RunFor(0.97f);
    EXPECT_FALSE(Shown(kResult + "/FailedLogo"));
    RunFor(0.06f);
    EXPECT_TRUE(Shown(kResult + "/FailedLogo"));
    EXPECT_FALSE(Shown(kHeader + "/RetryButton"));
    RunFor(0.94f);
    EXPECT_FALSE(Shown(kResult + "/NextButton"));
    RunFor(0.06f);
    EXPECT_TRUE(Shown(kResult + "/NextButton"));
    EXPECT_EQ(sequence()->state(), MainGameSequence::State::MainGame);
    EXPECT_EQ(savedStageNo(), -1);

    const int before = loads();
    TapName("NextButton");
    RunFor(0.55f);
    EXPECT_EQ(loadsSince(before), 1);
    EXPECT_EQ(WorkLumo10::stageNo(), 0);
}

// The first decided outcome wins; a catch after the clear still hurts the player.
TEST_F(MainGameUpdateManagerTest, FirstDecidedOutcomeWins) {
    enum class Order { ClearThenFatalCatch, FatalCatchThenClear, TwoFatalCatchesInOneFrame };
    for (Order order : {Order::ClearThenFatalCatch, Order::FatalCatchThenClear,
                        Order::TwoFatalCatchesInOneFrame}) {
        SCOPED_TRACE(static_cast<int>(order));
        if (order != Order::ClearThenFatalCatch) {
            // A fresh attempt for each row.
            LoadMainGame();
            StartPlay();
            goal = Find("MainGameSequence/ObjectManager")->GetComponentInChildren<MainGameGoal>();
        }
        const int32_t stageBefore = WorkLumo10::stageNo();
        Catch();  // 11 -> 1 points
        RunFor(kInvulnerable);
        switch (order) {
            case Order::ClearThenFatalCatch:
                Clear(*goal);
                Catch();
                EXPECT_EQ(WorkMainGame::s_player->hp(), 0);
                EXPECT_EQ(WorkLumo10::stageNo(), stageBefore + 1);
                break;
            case Order::FatalCatchThenClear:
                Catch();
                Clear(*goal);
                EXPECT_EQ(WorkLumo10::stageNo(), stageBefore);
                break;
            case Order::TwoFatalCatchesInOneFrame:
                Catch();
                Catch();
                EXPECT_EQ(WorkLumo10::stageNo(), stageBefore);
                break;
        }
        EXPECT_EQ(update()->state(), UState::Finish);
        RunFor(2.3f);
        const bool cleared = order == Order::ClearThenFatalCatch;
        EXPECT_EQ(Shown(kResult + "/ClearLogo"), cleared);
        EXPECT_EQ(Shown(kResult + "/FailedLogo"), !cleared);
        EXPECT_EQ(sequence()->state(), cleared ? MainGameSequence::State::Advertising
                                               : MainGameSequence::State::MainGame);
        // One routine ran: the next button holds exactly one listener.
        EXPECT_EQ(Get<engine::Button>(kResult + "/NextButton")->onClick().count(), 1u);
    }
}

// The stage count only grows; at the largest 32-bit value it stays there (count, save, label).
TEST_F(MainGameUpdateManagerTest, StageNumberSaturatesAtTheLargestValue) {
    WorkLumo10::SetStageNo(std::numeric_limits<int32_t>::max());
    Clear(*goal);
    EXPECT_EQ(WorkLumo10::stageNo(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(savedStageNo(), std::numeric_limits<int32_t>::max());
    RunFor(2.3f);
    TapName("NextButton");
    RunFor(0.6f);
    EXPECT_EQ(Get<engine::Text>(kHeader + "/StagePlate/StageNo")->text(), "Stage 2147483647");
}

// A report that reaches the callbacks after their controller's scene is gone does nothing.
TEST_F(MainGameUpdateManagerTest, CallbacksOfAReplacedControllerReachNothing) {
    auto staleClear = MainGameUpdateManager::s_clearGame;
    auto staleCatch = MainGameUpdateManager::s_foundEnemy;
    rt.LoadSceneNow("Splash");
    Run(1);
    MainGameGoal& otherGoal = engine::GameObject::Create("Door").AddComponent<MainGameGoal>();
    staleCatch();
    staleClear(otherGoal);
    EXPECT_EQ(WorkLumo10::stageNo(), 0);
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt(SaveKeys::kStageNo, -1), -1);
}
