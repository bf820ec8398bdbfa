// The main game sequence on the real "MainGame" scene: title delay, the starting tap, the
// first-run hand-off, the reload after finish requests and the settings button's pause.
#include <gtest/gtest.h>

#include "app/MainGameFixture.h"
#include "common/regulation/RegulationUIManager.h"
#include "common/settings/UserInitialSettingsManager.h"
#include "engine/platform/HeadlessSystemServices.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/player/MainGamePlayer.h"
#include "game/ui/MainGameUIHeader.h"

using namespace flowtest;
using State = MainGameSequence::State;

class MainGameSequenceTest : public MainGameFixture {};

TEST_F(MainGameSequenceTest, BuildsTheSceneAndShowsTheTitleWithTheCurrentStage) {
    WorkLumo10::SetStageNo(9);
    SetAgreed(true);
    LoadMainGame();
    EXPECT_EQ(engine::Log::Count("MainGameSequence:"), 1u)  // only the SDK start line
        << engine::Log::Tail().back();
    EXPECT_EQ(sequence()->state(), State::BeforeTitle);
    EXPECT_TRUE(WorkMainGame::s_player);
    EXPECT_TRUE(Shown(kUI + "/Title"));
    EXPECT_FALSE(Shown(kUI + "/InGame"));
    EXPECT_FALSE(Shown(kHeader + "/RetryButton"));
    EXPECT_TRUE(Shown(kHeader + "/SystemButton"));
    EXPECT_EQ(Get<engine::Text>(kHeader + "/StagePlate/StageNo")->text(), "Stage 10");
    EXPECT_EQ(Get<MainGameCharacterCameraManager>("MainGameSequence/CameraManager/VirtualCameras")
                  ->useCameraNo(),
              0);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Non);
}

// Taps are taken from 0.75 s of real time after the load, even while scaled time stands still.
TEST_F(MainGameSequenceTest, TapsBeforeTheTitleDelayAreIgnoredAndTheDelayIsRealTime) {
    SetAgreed(true);
    LoadMainGame();
    engine::Time::SetTimeScale(0.0f);
    RunFor(0.6f);
    Tap();
    EXPECT_EQ(sequence()->state(), State::BeforeTitle);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Non);
    RunFor(0.15f);
    EXPECT_EQ(sequence()->state(), State::Title);
    engine::Time::SetTimeScale(1.0f);
    Tap();
    EXPECT_EQ(sequence()->state(), State::MainGame);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Play);
    EXPECT_EQ(WorkMainGame::s_player->state(), MainGamePlayer::State::Play);
    EXPECT_FALSE(Shown(kUI + "/Title"));
    EXPECT_TRUE(Shown(kUI + "/InGame"));
    EXPECT_TRUE(Shown(kHeader + "/RetryButton"));
    EXPECT_EQ(Get<MainGameCharacterCameraManager>("MainGameSequence/CameraManager/VirtualCameras")
                  ->useCameraNo(),
              1);
    // A second tap after the start does nothing more.
    Tap();
    EXPECT_EQ(sequence()->state(), State::MainGame);
}

// Without an agreement the tap opens the first-run flow; taps meanwhile belong to it, and its
// end hands back to the title, where a new tap is needed (and opens the flow again).
TEST_F(MainGameSequenceTest, WithoutAgreementTheTapOpensTheFirstRunFlowUntilItCloses) {
    SetAgreed(false);
    LoadMainGame();
    RunFor(0.8f);
    Tap();
    EXPECT_EQ(sequence()->state(), State::Agreement);
    auto* flow = Find(kUI)->GetComponentInChildren<UserInitialSettingsManager>();
    ASSERT_NE(flow, nullptr);
    Tap();
    EXPECT_EQ(sequence()->state(), State::Agreement);
    flow->CloseUserInitialSettings();  // closed without agreeing
    Run(1);
    EXPECT_EQ(sequence()->state(), State::Title);
    EXPECT_EQ(Find(kUI)->GetComponentInChildren<UserInitialSettingsManager>(), nullptr);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Non);
    Tap();
    EXPECT_EQ(sequence()->state(), State::Agreement);
}

// Retry reloads the same stage 0.5 s (scaled) later; two presses within that time reload once;
// at time scale 0 the reload waits.
TEST_F(MainGameSequenceTest, RetryReloadsOnceAfterHalfASecondOfScaledTime) {
    SetAgreed(true);
    LoadMainGame();
    StartPlay();
    const int before = loads();
    TapName("RetryButton");
    RunFor(0.2f);
    TapName("RetryButton");
    engine::Time::SetTimeScale(0.0f);
    RunFor(2.0f);
    EXPECT_EQ(loadsSince(before), 0);
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.25f);  // 0.45 s of scaled time since the first press
    EXPECT_EQ(loadsSince(before), 0);
    RunFor(0.1f);
    EXPECT_EQ(loadsSince(before), 1);
    EXPECT_EQ(sequence()->state(), State::BeforeTitle);
    RunFor(1.0f);
    EXPECT_EQ(loadsSince(before), 1);
    EXPECT_EQ(WorkLumo10::stageNo(), 0);
    EXPECT_EQ(Get<engine::Text>(kHeader + "/StagePlate/StageNo")->text(), "Stage 1");
}

TEST_F(MainGameSequenceTest, SettingsButtonOpensNothingBeforeAnAgreement) {
    SetAgreed(false);
    LoadMainGame();
    RunFor(0.2f);
    TapName("SystemButton");
    Run(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Find(kUI + "/RegulationMenu"));
}

// With an agreement the menu pauses scaled time until its finish callback; unscaled delayed
// calls run on meanwhile. Escape is the same press as a tap on whichever of the settings button
// and the menu's close button is shown and uncovered.
TEST_F(MainGameSequenceTest, SettingsMenuHoldsTheTimeScaleAtZeroUntilItCloses) {
    SetAgreed(true);
    LoadMainGame();
    StartPlay();
    TapName("SystemButton");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(Find(kUI + "/RegulationMenu"));
    bool unscaledRan = false;
    engine::Tween::DelayedCall(
        0.1f, [&unscaledRan] { unscaledRan = true; }, true);
    const engine::Vec3 at = WorkMainGame::s_player->transform().position();
    RunFor(0.5f);
    EXPECT_TRUE(unscaledRan);
    EXPECT_EQ(WorkMainGame::s_player->transform().position(), at);
    // The menu covers the header: Escape closes the menu and opens no second one.
    const auto pressEscape = [this] {
        engine::Input::BeginFrame();
        engine::Input::KeyDown(engine::Key::Escape);
        Run(1);
        engine::Input::BeginFrame();
        engine::Input::KeyUp(engine::Key::Escape);
        Run(1);
        engine::Input::BeginFrame();
    };
    pressEscape();
    std::vector<RegulationUIManager*> menus;
    Find(kUI)->GetComponentsInChildren(menus);
    EXPECT_TRUE(menus.empty());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);

    pressEscape();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Find(kUI + "/RegulationMenu"));
    TapName("MenuCloseButton");
    Run(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(Find(kUI + "/RegulationMenu"));
}

// A press on the settings button while the title takes taps also starts play; the menu opens
// on the release and freezes the just-started attempt.
TEST_F(MainGameSequenceTest, SettingsPressOnTheTitleStartsPlayAndOpensTheMenu) {
    SetAgreed(true);
    LoadMainGame();
    RunFor(0.8f);
    TapName("SystemButton");
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Play);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
}

// A negative number plays the first row and is labelled as it.
TEST(MainGameUIHeaderLabel, ShowsStageNumberPlusOneHeldAtTheLargestValue) {
    const struct {
        int32_t stageNo;
        const char* label;
    } cases[] = {{0, "Stage 1"},
                 {-2, "Stage 1"},
                 {-2147483647 - 1, "Stage 1"},
                 {9, "Stage 10"},
                 {2147483646, "Stage 2147483647"},
                 {2147483647, "Stage 2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(MainGameUIHeader::StageLabel(c.stageNo), c.label);
}

// Return and Space are the title's press too. A Return that confirms the first-run flow (its
// press and release in one frame, as a script's `key`) ends the flow only: the next press starts.
TEST_F(MainGameSequenceTest, ReturnOrSpaceStartsPlayButNotTheReturnThatConfirmsTheFlow) {
    const auto press = [this](engine::Key key) {
        engine::Input::BeginFrame();
        engine::Input::KeyDown(key);
        engine::Input::KeyUp(key);
        Run(1);
        engine::Input::BeginFrame();
    };
    SetAgreed(false);
    LoadMainGame();
    RunFor(0.8f);
    press(engine::Key::Space);
    ASSERT_EQ(sequence()->state(), State::Agreement);
    for (const char* name : {"CountryOtherButton", "CountryNextButton", "TermsAgreeButton"})
        TapName(name);
    press(engine::Key::Return);
    EXPECT_EQ(Find(kUI)->GetComponentInChildren<UserInitialSettingsManager>(), nullptr);
    EXPECT_EQ(sequence()->state(), State::Title);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Non);
    press(engine::Key::Return);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Play);
}

// The prompt follows how the device is pointed at, asked of the platform.
TEST_F(MainGameSequenceTest, TheTitlePromptSpeaksOfTapsOnTouchDevicesAndOfClicksElsewhere) {
    for (const bool touch : {true, false}) {
        auto services = std::make_unique<engine::HeadlessSystemServices>();
        services->SetTouchIsPrimary(touch);
        engine::SystemServices::SetCurrent(std::move(services));
        LoadMainGame();
        for (const char* part : {"/Title/TapToStart/Label", "/Title/TapToStart/Shadow"})
            EXPECT_EQ(Get<engine::Text>(kUI + part)->text(),
                      touch ? "TAP TO START" : "CLICK OR PRESS SPACE")
                << part;
    }
    engine::SystemServices::SetCurrent(nullptr);
}
