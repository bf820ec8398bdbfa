// The status display built from its template: bar, level pictures, fill colour and the two
// animated numbers.
#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"
#include "game/stage/MainGameDefine.h"
#include "game/ui/MainGameDrawNumAnimation.h"
#include "game/ui/MainGamePlayerStatus.h"
#include "game/ui/ScreenFixture.h"

using namespace screentest;
using Cloath = MainGameDefine::Cloath;

namespace {

// Drives the status display through SetStatus and reads the result back from the widgets. SetUp
// builds the template, Number turns the digit pictures of the gain or loss display back into text,
// and RunFor moves the animations on. The display remembers the last points and works out gains
// and losses from the difference, so the tests first set a starting value, passing false where no
// number should appear.
class MainGamePlayerStatusTest : public ScreenFixture {
protected:
    void SetUp() override {
        root = &Build("Templates/UI/MainGamePlayerStatus");
        status = root->GetComponent<MainGamePlayerStatus>();
        // A fatal failure in SetUp skips the test body, so the tests may use the pointer
        // unchecked.
        ASSERT_NE(status, nullptr);
    }
    /// What a number display shows: "" when its units digit is hidden, else the digits.
    std::string Number(const std::string& display) {
        const std::string group = "Face/" + display + "/Group/";
        if (!Shown(*root, group + "Units")) return "";
        std::string shown;
        // A hidden tens digit is left out, so a gain of 3 reads "3" and not "03".
        if (Shown(*root, group + "Tens")) shown += Digit(group + "Tens");
        return shown + Digit(group + "Units");
    }
    std::string Digit(const std::string& path) {
        // The digit is the last character of the picture's name; "?" marks a missing picture, so a
        // comparison fails readably.
        const std::string picture = Picture(*root, path);  // "UI/Game/Num7"
        return picture.empty() ? "?" : picture.substr(picture.size() - 1);
    }
    MainGameDrawNumAnimation* gain() { return Get<MainGameDrawNumAnimation>(*root, "Face/Gain"); }
    MainGameDrawNumAnimation* loss() { return Get<MainGameDrawNumAnimation>(*root, "Face/Loss"); }
    engine::Slider* bar() { return Get<engine::Slider>(*root, "Face/Bar"); }
    std::vector<bool> levelPictures() {
        std::vector<bool> on;
        // Objects are numbered from 1, the result from 0: Level1 is element 0.
        for (int i = 1; i <= 5; ++i)
            on.push_back(
                Get<engine::Image>(*root, "Face/Levels/Level" + std::to_string(i))->enabled());
        return on;
    }

    engine::GameObject* root = nullptr;
    MainGamePlayerStatus* status = nullptr;
};

}  // namespace

TEST_F(MainGamePlayerStatusTest, FirstStatusSetsBarPictureAndColourWithoutANumber) {
    // The bar is full at the last of the five level thresholds.
    EXPECT_FLOAT_EQ(bar()->maxValue(), MainGameDefine::instance()->clothThreshold()[4]);
    status->SetStatus(11, Cloath::LV1, false);
    EXPECT_FLOAT_EQ(bar()->value(), 11.0f);
    EXPECT_EQ(levelPictures(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(Get<engine::Image>(*root, "Face/Bar/FillArea/Fill")->color(),
              engine::Color(0x9A / 255.0f, 0xA5 / 255.0f, 0xB1 / 255.0f, 1.0f));
    // A time of zero or less means that no count is running on that display.
    EXPECT_LE(gain()->animationTime(), 0.0f);
    EXPECT_LE(loss()->animationTime(), 0.0f);
}

// Gains within 0.8 s add up on one running count; two digits hold at 99.
TEST_F(MainGamePlayerStatusTest, GainsAccumulateWithinACountAndHoldAtNinetyNine) {
    const struct {
        const char* what;
        std::vector<int> gains;  ///< points gained, 0.1 s apart
        std::vector<std::string> shown;
    } cases[] = {
        {"two treasures", {3, 5}, {"3", "8"}},
        {"exactly ten", {10}, {"10"}},
        {"one gain past two digits", {120}, {"99"}},
        {"gains summed past two digits", {60, 50}, {"60", "99"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int hp = 0;
        // Each row starts from zero points; the wait below outlasts the 0.8 s count, including the
        // loss count that the previous row's reset started.
        status->SetStatus(hp, Cloath::LV1, false);
        RunFor(1.0f);  // any earlier count is over
        for (size_t i = 0; i < c.gains.size(); ++i) {
            hp += c.gains[i];
            status->SetStatus(hp, Cloath::LV2, true);
            EXPECT_EQ(Number("Gain"), c.shown[i]);
            RunFor(0.1f);
        }
        // One count, started by the first gain: its state has run for the whole time.
        engine::Animator* animator = Get<engine::Animator>(*root, "Face/Gain");
        EXPECT_EQ(animator->GetCurrentStateName(0), MainGameDrawNumAnimation::kCountState);
        // Two gains give 0.2 s of 0.8 s, or 0.25. Had the second gain restarted the state, it
        // would stand near 0.125, outside the tolerance.
        EXPECT_NEAR(animator->GetNormalizedTime(0), 0.1f * c.gains.size() / 0.8f, 0.05f);
        EXPECT_LE(gain()->localCount(), 99);
        status->SetStatus(0, Cloath::LV1, true);  // back to empty for the next row
    }
}

TEST_F(MainGamePlayerStatusTest, ACountEndsAfterPointEightSecondsAndTheNextStartsAfresh) {
    status->SetStatus(0, Cloath::LV1, false);
    status->SetStatus(4, Cloath::LV1, true);
    // Just short of the 0.8 s end, so the next gain still joins the first count.
    RunFor(0.75f);
    status->SetStatus(6, Cloath::LV1, true);
    EXPECT_EQ(Number("Gain"), "6");  // 4 + 2, still within the first count
    // Now 0.85 s after the first gain. The gain at 0.75 s did not prolong the count, so the next 3
    // points stand alone instead of making 9.
    RunFor(0.1f);
    status->SetStatus(9, Cloath::LV1, true);
    EXPECT_EQ(Number("Gain"), "3");
}

// A loss of 100 points used to index the eleventh digit picture; it shows 99.
TEST_F(MainGamePlayerStatusTest, LossesShowOnTheLossDisplayAndHoldAtNinetyNine) {
    status->SetStatus(100, Cloath::LV5, false);
    status->SetStatus(90, Cloath::LV5, true);
    EXPECT_EQ(Number("Loss"), "10");
    EXPECT_LE(gain()->animationTime(), 0.0f);
    // Lets the loss of 10 run out; otherwise the next 90 would join it, reach 100 and show 99.
    RunFor(1.0f);
    status->SetStatus(0, Cloath::LV1, true);
    EXPECT_EQ(Number("Loss"), "90");
    // Refills the points without a number, so that the next step is a single loss of 100, one more
    // than two digits can show.
    status->SetStatus(100, Cloath::LV5, false);
    RunFor(1.0f);
    status->SetStatus(0, Cloath::LV1, true);
    EXPECT_EQ(Number("Loss"), "99");
    EXPECT_EQ(loss()->localCount(), 99);
}

TEST_F(MainGamePlayerStatusTest, UnchangedPointsChangeNothingNotEvenTheLevelPicture) {
    status->SetStatus(100, Cloath::LV5, false);
    RunFor(1.0f);
    // The level passed differs from the one shown, yet with equal points the call has no effect:
    // the fifth picture stays on and no count starts.
    status->SetStatus(100, Cloath::LV1, true);
    EXPECT_EQ(levelPictures(), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_LE(gain()->animationTime(), 0.0f);
    EXPECT_LE(loss()->animationTime(), 0.0f);
}
