// A quick mouse click (press and release within one frame) and a slower one (over two frames)
// do the same everywhere: the first-run flow's last button, the menu and the result button.
#include <gtest/gtest.h>

#include "app/MainGameFixture.h"
#include "common/settings/UserInitialSettingsManager.h"
#include "game/stage/MainGameGoal.h"

using namespace flowtest;
using State = MainGameSequence::State;

namespace {

// Runs each test twice on the real scene; the parameter is true when press and release are fed in
// the same frame.
class ClickTimingTest : public MainGameFixture, public ::testing::WithParamInterface<bool> {
protected:
    bool oneFrame() const { return GetParam(); }
    /// A click on the named object: fed in one frame, or the release a frame after the press.
    void Click(const std::string& name) {
        // The point is looked up at the moment of the click, so the object must be on screen by
        // then. A failed ASSERT leaves only this helper, and the calling test goes on.
        engine::Input::BeginFrame();
        engine::Vec2 at;
        std::string error;
        ASSERT_TRUE(engine::TapPointForObject(name, at, error)) << error;
        engine::Input::PointerDown(at);
        // Either way two frames run, because a release fed together with its press counts one
        // frame later. The tests can therefore expect the same state after both kinds of click.
        if (oneFrame()) engine::Input::PointerUp();
        Run(1);
        engine::Input::BeginFrame();
        if (!oneFrame()) engine::Input::PointerUp();
        Run(1);
        engine::Input::BeginFrame();
    }
};

// Gives the two runs readable suffixes in place of the default indices 0 and 1.
std::string TimingName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "PressAndReleaseInOneFrame" : "PressAndReleaseInTwoFrames";
}

}  // namespace

TEST_P(ClickTimingTest, ConfirmingTheFirstRunFlowLeavesTheNextTapToStartPlay) {
    SetAgreed(false);
    LoadMainGame();
    // 48 frames, just past the 0.75 s during which the title ignores taps.
    RunFor(0.8f);
    Click("TitleButton");
    ASSERT_EQ(sequence()->state(), State::Agreement);
    for (const char* name : {"CountryOtherButton", "CountryNextButton", "TermsAgreeButton",
                             "PrivacyConfirmButton"})
        Click(name);
    // The last click has run its release frame too, so these checks would catch the title taking
    // that same click as its own.
    EXPECT_EQ(Find(kUI)->GetComponentInChildren<UserInitialSettingsManager>(), nullptr);
    EXPECT_EQ(sequence()->state(), State::Title);
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Non) << "the confirm started play";
    Click("TitleButton");
    EXPECT_EQ(update()->state(), MainGameUpdateManager::State::Play);
}

TEST_P(ClickTimingTest, TheMenuOpensAndClosesOncePerClick) {
    SetAgreed(true);
    LoadMainGame();
    StartPlay();
    Click("SystemButton");
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(Find(kUI + "/RegulationMenu"));
    // This click has to work while the time scale is 0, since the menu is what holds it there.
    Click("MenuCloseButton");
    EXPECT_FALSE(Find(kUI + "/RegulationMenu"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_P(ClickTimingTest, TheResultButtonReloadsOnce) {
    SetAgreed(true);
    LoadMainGame();
    StartPlay();
    auto* goal = Find("MainGameSequence/ObjectManager")->GetComponentInChildren<MainGameGoal>();
    ASSERT_NE(goal, nullptr);
    // Reports the clear directly, so the player need not be steered to the goal.
    MainGameUpdateManager::s_clearGame(*goal);
    RunFor(2.3f);
    ASSERT_TRUE(Shown(kResult + "/NextButton"));
    const int before = loads();
    Click("NextButton");
    // Comes two frames after the first click, about 0.03 s, and needs the button still shown. Both
    // presses must end in a single load within the 36 frames that follow.
    Click("NextButton");
    RunFor(0.6f);
    EXPECT_EQ(loadsSince(before), 1);
}

INSTANTIATE_TEST_SUITE_P(BothTimings, ClickTimingTest, ::testing::Bool(), TimingName);
