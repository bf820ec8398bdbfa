// The result screens inside the in-game screen: logo slide-in, dimming and the next button.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/MainGameInGameUIManager.h"
#include "game/ui/MainGameUIResultManager.h"
#include "game/ui/ScreenFixture.h"

using namespace screentest;

namespace {

class MainGameUIResultManagerTest : public ScreenFixture {
protected:
    // The result manager is reached through its screen, which has to be initialised and put into
    // play first; the tests then start with no result drawn.
    void SetUp() override {
        inGame = &Build("Templates/UI/InGame");
        auto* screen = inGame->GetComponent<MainGameInGameUIManager>();
        ASSERT_NE(screen, nullptr);
        screen->Init(nullptr);
        screen->PlayInGame();
        result = screen->resultManager();
        ASSERT_NE(result, nullptr);
    }
    engine::Button& next() { return *Get<engine::Button>(*inGame, "ResultManager/NextButton"); }
    // Local x of a logo: -700 at the start of its slide, 0 at rest.
    float logoX(const char* logo) {
        return inGame->transform().Find(std::string("ResultManager/") + logo)->localPosition().x;
    }

    engine::GameObject* inGame = nullptr;
    MainGameUIResultManager* result = nullptr;
};

}  // namespace

TEST_F(MainGameUIResultManagerTest, InitHidesEverything) {
    EXPECT_FALSE(Shown(*inGame, "ResultManager"));
    EXPECT_FALSE(Get<engine::Image>(*inGame, "ResultManager")->enabled());
    // Each part's own flag is read, because with the parent hidden Shown would be false for a part
    // that was left on.
    for (const char* part : {"ClearLogo", "FailedLogo", "NextButton"})
        EXPECT_FALSE(inGame->transform()
                         .Find(std::string("ResultManager/") + part)
                         ->gameObject()
                         .activeSelf())
            << part;
}

// The logo comes from 700 units to the left and overshoots its resting place on the way.
TEST_F(MainGameUIResultManagerTest, LogoSlidesInFromTheLeftWithOvershoot) {
    result->DrawClearLogo();
    EXPECT_TRUE(Shown(*inGame, "ResultManager/ClearLogo"));
    // Checked before any frame has run: drawing the logo already puts it at the start of the
    // slide.
    EXPECT_NEAR(logoX("ClearLogo"), -700.0f, 1e-3f);
    // Starts below -700, so the first sample replaces it. A peak above 1 then proves that the logo
    // went past its resting place at 0.
    float most = -1000.0f;
    for (int i = 0; i < 30; ++i) {
        Run(1);
        most = std::max(most, logoX("ClearLogo"));
    }
    EXPECT_GT(most, 1.0f);
    EXPECT_NEAR(logoX("ClearLogo"), 0.0f, 1e-3f);
}

// Only x moves: both logos come to rest at their authored height above the character, also in
// a screen initialised in the frame it was built, as the game does, before any layout.
TEST_F(MainGameUIResultManagerTest, LogosKeepTheirAuthoredHeightWhileSliding) {
    for (const char* logo : {"ClearLogo", "FailedLogo"}) {
        SCOPED_TRACE(logo);
        // A second screen beside the one from SetUp, with no frame run between its creation and
        // the drawing of the logo. A height taken from a layout that has not happened yet would
        // show up here.
        engine::GameObject* fresh = engine::Instantiate("Templates/UI/InGame");
        ASSERT_NE(fresh, nullptr);
        auto* screen = fresh->GetComponent<MainGameInGameUIManager>();
        screen->Init(nullptr);
        screen->PlayInGame();
        if (std::string(logo) == "ClearLogo")
            screen->resultManager()->DrawClearLogo();
        else
            screen->resultManager()->DrawFailedLogo();
        auto* rect = Get<engine::RectTransform>(*fresh, std::string("ResultManager/") + logo);
        // The height is checked one frame into the slide as well as at its end, so a logo that
        // drifts and then returns would fail too.
        Run(1);
        EXPECT_NEAR(rect->anchoredPosition().y, 260.0f, 1e-3f);
        Run(30);
        EXPECT_NEAR(rect->anchoredPosition().x, 0.0f, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition().y, 260.0f, 1e-3f);
        engine::Destroy(*fresh);
    }
}

TEST_F(MainGameUIResultManagerTest, AtTimeScaleZeroSlideAndDimmingStandStill) {
    result->DrawFailedLogo();
    result->DrawFailedResult([] {});
    // Both animations have been started but no frame has run, so a second at scale zero must leave
    // them at their first values: x -700 and alpha 0.
    engine::Time::SetTimeScale(0.0f);
    RunFor(1.0f);
    EXPECT_NEAR(logoX("FailedLogo"), -700.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Get<engine::Image>(*inGame, "ResultManager")->color().a, 0.0f);
    engine::Time::SetTimeScale(1.0f);
    RunFor(0.6f);
    EXPECT_NEAR(Get<engine::Image>(*inGame, "ResultManager")->color().a, 0.7f, 1e-3f);
}

// The latest finish callback is the only listener, and it stays bound for every press.
TEST_F(MainGameUIResultManagerTest, NextButtonInvokesTheLatestFinishOnEveryPress) {
    int first = 0, latest = 0, advertisement = 0;
    result->DrawClearLogo();
    // The advertisement callback comes first, the finish callback second. Only the finish is
    // expected to run on the next button.
    result->DrawResult([&] { ++advertisement; }, [&] { ++first; });
    result->DrawResult([&] { ++advertisement; }, [&] { ++latest; });
    EXPECT_TRUE(Shown(*inGame, "ResultManager/NextButton"));
    // The second DrawResult replaced the first listener; had it added one, the count would be 2
    // and `first` would rise too.
    EXPECT_EQ(next().onClick().count(), 1u);
    next().Press();
    next().Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(latest, 2);
    EXPECT_EQ(advertisement, 0);
}

TEST_F(MainGameUIResultManagerTest, AResultWithoutALogoStaysInvisible) {
    // DrawResult switches on the button itself but not the ResultManager object above it. Drawing
    // a logo does that, so a logo has to be drawn for the result to be seen.
    result->DrawResult([] {}, [] {});
    EXPECT_TRUE(next().gameObject().activeSelf());
    EXPECT_FALSE(Shown(*inGame, "ResultManager/NextButton"));
}
