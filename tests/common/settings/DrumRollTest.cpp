// The drum pickers: rows on the stored values, the settle rule with its rounding, and the day
// drum following the month.
#include <string>

#include "FirstRunFixture.h"
#include "common/settings/MyScroll.h"
#include "common/settings/UserInitialSettingsDrumRoll.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace firstrun {
namespace {

using Page = UserInitialSettingsManager::DrawPage;
// A plain character pointer, so the tests wrap it in a string before appending a drum's name.
constexpr const char* kBirth = "Pages/SelectBirthDayPage/";

class DrumRollTest : public FirstRunFixture {
protected:
    // The drums take their rows from the saved birthday as the page starts, so a test sets those
    // fields before calling this.
    void ShowBirthDayPage() {
        Open().OpenAnotherPage(static_cast<int>(Page::SelectBirthDayPage));
        Run(2);
    }
    template <class Drum>
    Drum* DrumAt(const std::string& path) {
        return Get<Drum>(path);
    }
    static std::string RowText(UserInitialSettingsDrum& drum, int row) {
        engine::Transform* content = drum.transform().Find("Viewport/Content");
        // Child 0 is the spacer above the first row.
        engine::Transform* r = content ? content->GetChild(row + 1) : nullptr;
        auto* text = r ? r->gameObject().GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text() : "<none>";
    }
    // Uses the same offset of one for the spacer. The row has to exist: a hidden row is still a
    // child of the list, only inactive.
    static bool RowShown(UserInitialSettingsDrum& drum, int row) {
        engine::Transform* content = drum.transform().Find("Viewport/Content");
        return content->GetChild(row + 1)->gameObject().activeSelf();
    }
    /// Puts the drum's scroll view at `position` and taps it, which settles a still drum.
    void SettleAt(UserInitialSettingsDrum& drum, float position) {
        auto* view = drum.gameObject().GetComponent<engine::ScrollRect>();
        // A drum still gliding would not settle on the tap, so its movement is ended first.
        view->StopMovement();
        view->SetVerticalNormalizedPosition(position);
        engine::PointerEventData click;
        drum.OnPointerClick(click);
    }
    // The position runs from 1 at the first row down to 0 at the last: row r of a drum whose last
    // row is m rests at 1 - r / m.
    static float Position(UserInitialSettingsDrum& drum) {
        return drum.gameObject().GetComponent<engine::ScrollRect>()->verticalNormalizedPosition();
    }
};

TEST_F(DrumRollTest, FreshInstallStartsOn2000January1st) {
    ShowBirthDayPage();
    auto* year = DrumAt<UserInitialSettingsStateDrumRollYear>(std::string(kBirth) + "YearDrum");
    auto* month = DrumAt<UserInitialSettingsStateDrumRollMonth>(std::string(kBirth) + "MonthDrum");
    auto* day = DrumAt<UserInitialSettingsStateDrumRollDay>(std::string(kBirth) + "DayDrum");
    ASSERT_TRUE(year && month && day);
    // The rows count from 1900, so row 100 is the year 2000 and row 125 is 2025.
    EXPECT_EQ(year->num(), 100);
    EXPECT_EQ(RowText(*year, 100), "2000");
    EXPECT_EQ(year->max(), 2026 - 1901) << "the list ends with the year before this one";
    EXPECT_EQ(RowText(*year, static_cast<int>(year->max())), "2025");
    EXPECT_EQ(month->num(), 0);
    EXPECT_EQ(day->num(), 0);
    // The maximum is the index of the last row, not the number of rows: 30 for the 31 days of
    // January.
    EXPECT_EQ(day->max(), 30);
    // The placement formula shows the stored row: settling where it rests changes nothing.
    Run(2);
    // Row 100 of 125 rests at 1 - 100/125 = 0.2, and settling there computes 125 - 0.2 × 125 = 100
    // again.
    SettleAt(*year, Position(*year));
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayYear, 2000);
}

TEST_F(DrumRollTest, DayFollowsFebruaryOfLeapAndCommonYears) {
    struct Case {
        int year;
        int expectedDay;
        bool row29Shown;
    };
    for (const Case c : {Case{2020, 29, true}, Case{2021, 28, false}}) {
        SCOPED_TRACE(c.year);
        CommonSettingsSaveData::s_birthdayYear = c.year;
        CommonSettingsSaveData::s_birthdayMonth = 1;
        // The 31st exists in January but in no February, so turning the month has to pull the day
        // back in both cases.
        CommonSettingsSaveData::s_birthdayDay = 31;
        ShowBirthDayPage();
        auto* month = DrumAt<UserInitialSettingsStateDrumRollMonth>(std::string(kBirth) + "MonthDrum");
        auto* day = DrumAt<UserInitialSettingsStateDrumRollDay>(std::string(kBirth) + "DayDrum");
        EXPECT_EQ(day->num(), 30);
        // Twelve months make 11 the last row, so each row is 1/11 of the travel.
        SettleAt(*month, 1.0f - 1.0f / 11.0f);  // row 1: February
        EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 2);
        EXPECT_EQ(CommonSettingsSaveData::s_birthdayDay, c.expectedDay);
        EXPECT_EQ(day->max(), c.expectedDay - 1);
        // Row 28 is the 29th, shown in 2020 and hidden in 2021. The rows of the 30th and 31st are
        // hidden in both years.
        EXPECT_EQ(RowShown(*day, 28), c.row29Shown);
        EXPECT_FALSE(RowShown(*day, 29));
        EXPECT_FALSE(RowShown(*day, 30));
        // The next case needs a new flow, whose drums start from that case's year and from 31
        // January again.
        engine::Destroy(*engine::GameObject::Find("UserInitialSettings"));
        Run(1);
    }
}

TEST_F(DrumRollTest, MonthChangeKeepsADayThatFits) {
    CommonSettingsSaveData::s_birthdayDay = 15;
    ShowBirthDayPage();
    auto* month = DrumAt<UserInitialSettingsStateDrumRollMonth>(std::string(kBirth) + "MonthDrum");
    // Row 5 is June. Its 30 days still include the 15th, so the stored day must not move.
    SettleAt(*month, 1.0f - 5.0f / 11.0f);  // June
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 6);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayDay, 15);
}

TEST_F(DrumRollTest, HalfRowsRoundToTheEvenRow) {
    ShowBirthDayPage();
    auto* day = DrumAt<UserInitialSettingsStateDrumRollDay>(std::string(kBirth) + "DayDrum");
    // p × m_max = 2.5 → position 2/30; m_max − 2.5 = 27.5 → row 28.
    SettleAt(*day, 2.5f / 30.0f);
    // The view position and the row number are rounded separately and have to agree. Half to even
    // gives 2 and 28, and 30 - 2 is 28. Rounding halves up would give 3 and 28, leaving the view
    // on row 27 while the number says 28.
    EXPECT_EQ(day->num(), 28);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayDay, 29);
    EXPECT_FLOAT_EQ(Position(*day), 2.0f / 30.0f);
    EXPECT_EQ(UserInitialSettingsDrum::RoundHalfEven(3.5f), 4.0f);
    EXPECT_EQ(UserInitialSettingsDrum::RoundHalfEven(2.5f), 2.0f);
}

TEST_F(DrumRollTest, StateRowZeroDisablesNextAndLogsTheValue) {
    CommonSettingsSaveData::s_countryNo = 42;
    CommonSettingsSaveData::s_usStateNo = 9;
    Open().OpenAnotherPage(static_cast<int>(Page::SelectUsStatePage));
    Run(2);
    auto* drum = DrumAt<UserInitialSettingsStateDrumRoll>("Pages/SelectUsStatePage/StateDrum");
    auto* next = Get<engine::Button>("Pages/SelectUsStatePage/StateNextButton");
    EXPECT_EQ(RowText(*drum, 9), "Florida");
    EXPECT_TRUE(next->interactable());
    // The top of the drum is row 0, which does not count as a chosen state, so the page must not
    // let the user go on.
    SettleAt(*drum, 1.0f);
    EXPECT_EQ(CommonSettingsSaveData::s_usStateNo, 0);
    EXPECT_FALSE(next->interactable());
    EXPECT_TRUE(Logged("Set USState:0"));
}

TEST_F(DrumRollTest, ReleasingTheYearDrumStillSettlesItTheMonthDrumWaits) {
    ShowBirthDayPage();
    auto* year = DrumAt<UserInitialSettingsStateDrumRollYear>(std::string(kBirth) + "YearDrum");
    auto* month = DrumAt<UserInitialSettingsStateDrumRollMonth>(std::string(kBirth) + "MonthDrum");
    engine::PointerEventData e;
    // The list needs a single element type, hence the casts to the shared base class.
    for (UserInitialSettingsDrum* drum : {static_cast<UserInitialSettingsDrum*>(year),
                                          static_cast<UserInitialSettingsDrum*>(month)}) {
        auto* view = drum->gameObject().GetComponent<engine::ScrollRect>();
        drum->OnBeginDrag(e);
        view->SetVerticalNormalizedPosition(1.0f - 3.0f / drum->max());
        // Movement is stopped before the release, so the release itself is the only thing that
        // could settle the drum.
        view->StopMovement();
        drum->OnEndDrag(e);
    }
    // Three rows below 1900 is 1903. The month drum was also left on row 3, yet the stored month
    // is still January.
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayYear, 1903);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 1) << "unsettled until a tap or a movement";
}

TEST_F(DrumRollTest, SingleRowListRestsAtTheTopInsteadOfDividingByZero) {
    engine::GameObject& object = engine::GameObject::Create("List");
    auto& view = object.AddComponent<engine::ScrollRect>();
    auto& list = object.AddComponent<MyScroll>();
    Run(1);
    // With one row the last index is 0, so the resting place r / m would be 0 / 0, which is not a
    // number. The list has to rest at 1 instead.
    list.Init(0, 1);
    engine::PointerEventData e;
    list.OnEndDrag(e);
    EXPECT_EQ(list.num(), 0);
    EXPECT_EQ(view.verticalNormalizedPosition(), 1.0f);
}

// The wheel over a drum turns it one row a notch; arrow keys turn the drum pressed last; each
// turn settles and stores like a flick, and the ends hold.
TEST_F(DrumRollTest, TheWheelAndTheArrowKeysTurnADrumOneRowAtATime) {
    ShowBirthDayPage();
    auto* month = DrumAt<UserInitialSettingsStateDrumRollMonth>(std::string(kBirth) + "MonthDrum");
    ASSERT_NE(month, nullptr);
    engine::Vec2 centre;
    std::string error;
    ASSERT_TRUE(engine::TapPointForObject("MonthDrum", centre, error)) << error;
    // Each turn is a frame of its own: input is begun, the pointer is put over the drum so that
    // the wheel reaches it, and one frame runs to handle it.
    const auto wheel = [&](float notches) {
        engine::Input::BeginFrame();
        engine::Input::PointerMove(centre);
        engine::Input::Wheel(notches);
        Run(1);
    };
    wheel(-1.0f);  // towards the user: the next row
    EXPECT_EQ(month->num(), 1);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 2);
    // Three notches go from row 1 to row 4, which is May.
    wheel(-3.0f);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 5);
    wheel(20.0f);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 1) << "held at the first row";

    // The arrow keys act on the drum pressed last, so it is tapped first. It rests on January, and
    // the tap leaves it there.
    TapName("MonthDrum");
    const auto key = [&](engine::Key k) {
        engine::Input::BeginFrame();
        engine::Input::KeyDown(k);
        engine::Input::KeyUp(k);
        Run(1);
    };
    // Two presses from row 0 reach row 2, March.
    key(engine::Key::Down);
    key(engine::Key::Down);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 3);
    key(engine::Key::Up);
    EXPECT_EQ(CommonSettingsSaveData::s_birthdayMonth, 2);
    // The view has to stand on the row too, here 1 - 1/11, not just report the right number.
    EXPECT_NEAR(Position(*month), 1.0f - 1.0f / month->max(), 1e-4f) << "resting on the row";
}

}  // namespace
}  // namespace firstrun
