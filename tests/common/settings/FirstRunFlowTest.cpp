// The first-run flow as a user walks it: pages, step dots, the saved answers and the age rule.
#include <string>
#include <vector>

#include "FirstRunFixture.h"
#include "common/settings/SaveKeys.h"
#include "common/settings/UserInitialSettingsProgressCircle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace firstrun {
namespace {

using Page = UserInitialSettingsManager::DrawPage;
using Status = CommonSettingsSaveData::AdvertisingStatus;

// Taps objects by name, as a user would, then judges the flow by its page flags, its step dots
// and, after the last page, what reached the memory store. The answers are held in static fields
// of CommonSettingsSaveData; the fixture loads them again from a new store, so one test's choices
// do not leak into the next.
class FirstRunFlowTest : public FirstRunFixture {
protected:
    /// The dots shown, as 'G' (green) and 'K' (black).
    std::string Dots() {
        // Hidden dots are skipped, so the length of the result is the number of steps on the
        // current path and its count of G is the step reached: "GGK" is step two of three. Once
        // the flow is gone no dot is found and the result is empty.
        std::string out;
        for (int i = 0; i < 5; ++i) {
            engine::GameObject* dot = Find("ProgressCircle/Dot" + std::to_string(i));
            if (!dot || !dot->activeSelf()) continue;
            out += dot->GetComponent<engine::Image>()->color().g > 0.5f ? 'G' : 'K';
        }
        return out;
    }
    // Reads the page's own flag, not its parents'. A name that matches no page gives false, just
    // as a hidden page does.
    bool PageShown(const char* name) {
        engine::GameObject* page = Find(std::string("Pages/") + name);
        return page && page->activeSelf();
    }
};

TEST_F(FirstRunFlowTest, OtherRegionsAgreeAndConfirmSavesEverythingOnceAndCloses) {
    Open();
    EXPECT_TRUE(PageShown("SelectCountryPage"));
    EXPECT_EQ(Dots(), "GKKKK");
    // Next stays locked until a country is chosen; before that choice the dots show the longer,
    // five-step path.
    EXPECT_FALSE(Get<engine::Button>("Pages/SelectCountryPage/CountryNextButton")->interactable());

    TapName("CountryOtherButton");
    EXPECT_EQ(Dots(), "GKK");
    EXPECT_TRUE(Find("Pages/SelectCountryPage/CountryOtherButton/Mark")->activeSelf());
    EXPECT_FALSE(Find("Pages/SelectCountryPage/CountryUSButton/Mark")->activeSelf());
    TapName("CountryNextButton");
    EXPECT_TRUE(PageShown("AgreeTermsPage"));
    EXPECT_EQ(Dots(), "GGK");
    TapName("TermsBackButton");
    EXPECT_TRUE(PageShown("SelectCountryPage"));
    EXPECT_EQ(Dots(), "GKK");
    TapName("CountryNextButton");
    // The fallback of -1 tells an absent key from a stored number, after the terms page has been
    // visited twice but not agreed to.
    EXPECT_EQ(store->GetInt(SaveKeys::kAgreementTermsNo, -1), -1) << "nothing is saved before the end";
    TapName("TermsAgreeButton");
    EXPECT_TRUE(PageShown("PrivacyPage_Other"));
    EXPECT_EQ(Dots(), "GGG");
    TapName("PrivacyConfirmButton");

    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(flow) << "the flow destroys itself when it closes";
    // 221 is the last of the 222 rows of the country sheet, the one for other countries and
    // regions.
    EXPECT_EQ(StoredInt(SaveKeys::kCountry), 221);
    EXPECT_EQ(StoredInt(SaveKeys::kAgreementTermsNo), 1);
    EXPECT_EQ(StoredInt(SaveKeys::kAdvertisingStatus), static_cast<int>(Status::OptIn))
        << "born 2000-01-01 on a fresh install";
    EXPECT_EQ(StoredInt(SaveKeys::kLanguage), 1);
    EXPECT_EQ(StoredString("TermsAppVersion1"), "1.0.0");
    EXPECT_EQ(StoredString("LatestTermsDate1"), StoredString(SaveKeys::kLatestTermsDate));
    EXPECT_EQ(StoredString(SaveKeys::kLatestTermsDate), CommonSettingsSaveData::s_latestTermsDate);
}

TEST_F(FirstRunFlowTest, UnitedStatesPathWalksStateAndBirthDateWithFiveDots) {
    Open();
    TapName("CountryUSButton");
    EXPECT_EQ(Dots(), "GKKKK");
    TapName("CountryNextButton");
    EXPECT_TRUE(PageShown("SelectUsStatePage"));
    EXPECT_EQ(Dots(), "GGKKK");
    EXPECT_FALSE(Get<engine::Button>("Pages/SelectUsStatePage/StateNextButton")->interactable())
        << "no state chosen yet";
    CommonSettingsSaveData::s_usStateNo = 5;  // as if the drum had settled on California
    flow->OpenAnotherPage(static_cast<int>(Page::SelectUsStatePage));  // shown again: rebuilt
    EXPECT_TRUE(Get<engine::Button>("Pages/SelectUsStatePage/StateNextButton")->interactable());
    TapName("StateNextButton");
    EXPECT_EQ(Dots(), "GGGKK");
    TapName("BirthDayNextButton");
    EXPECT_EQ(Dots(), "GGGGK");
    // The same button led to the country page on the three-step path; here it must return to the
    // birth date, from step four to step three.
    TapName("TermsBackButton");
    EXPECT_TRUE(PageShown("SelectBirthDayPage")) << "back from the terms goes to the birth date";
    EXPECT_EQ(Dots(), "GGGKK");
    TapName("BirthDayNextButton");
    TapName("TermsAgreeButton");
    EXPECT_TRUE(PageShown("PrivacyPage_CCPA"));
    EXPECT_EQ(Dots(), "GGGGG");
    TapName("PrivacyConfirmButton");
    EXPECT_EQ(StoredInt(SaveKeys::kCountry), 42);
    EXPECT_EQ(StoredInt(SaveKeys::kUSState), 5);
}

// The path length follows the selected country, not the Next button: the step reached stays at one
// while two black dots disappear with the tap.
TEST_F(FirstRunFlowTest, ChoosingOtherAfterGoingBackSwitchesToThreeDotsAtOnce) {
    Open();
    TapName("CountryUSButton");
    TapName("CountryNextButton");
    TapName("StateBackButton");
    EXPECT_EQ(Dots(), "GKKKK");
    TapName("CountryOtherButton");
    EXPECT_EQ(Dots(), "GKK");
}

TEST_F(FirstRunFlowTest, AdvertisingStatusFollowsAgeOnTheDayAndTheInstaller) {
    struct Case {
        const char* what;
        int born[3];
        int now[3];
        const char* installer;
        Status expected;
    };
    // The age limit is 16. Born 10 March 2010, a user is 16 on 10 March 2026 and gets OptIn; born
    // a day later, 15 and Disallowed. The installer can overrule age: a 26-year-old is Disallowed
    // under "dev-build" but not under "Dev-store".
    const Case cases[] = {
        {"16th birthday today", {2010, 3, 10}, {2026, 3, 10}, "", Status::OptIn},
        {"16th birthday tomorrow", {2010, 3, 11}, {2026, 3, 10}, "", Status::Disallowed},
        {"29 February, common year, day before", {2008, 2, 29}, {2024, 2, 28}, "", Status::Disallowed},
        {"born 29 February, 28 February of a common year counts", {2008, 2, 29}, {2025, 2, 28}, "", Status::OptIn},
        {"now 29 February, born in a common year", {2008, 2, 29}, {2024, 2, 29}, "", Status::OptIn},
        {"dev installer", {2000, 1, 1}, {2026, 3, 10}, "dev-build", Status::Disallowed},
        {"installer match is case-sensitive", {2000, 1, 1}, {2026, 3, 10}, "Dev-store", Status::OptIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetNow(c.now[0], c.now[1], c.now[2]);
        system->SetInstallerName(c.installer);
        // Clock, installer and birth date are all in place before the flow opens, since the status
        // is worked out from them when it finishes.
        CommonSettingsSaveData::s_birthdayYear = c.born[0];
        CommonSettingsSaveData::s_birthdayMonth = c.born[1];
        CommonSettingsSaveData::s_birthdayDay = c.born[2];
        // Finishes straight from the first page, so no taps are needed to reach the status rule.
        Open().FinishUserInitialSettings();
        EXPECT_EQ(CommonSettingsSaveData::s_advertisingStatus, c.expected);
        Run(1);
    }
}

// Needs no fixture: AgeAt is static and takes today's date as an argument, so neither clock nor
// runtime is involved.
TEST(FirstRunAge, BirthdaysOfCommonYearsAndDatesBeyondTheirMonth) {
    auto at = [](int y, int m, int d) {
        engine::LocalDateTime t;
        t.year = y;
        t.month = m;
        t.day = d;
        return t;
    };
    // 2025 minus 2008 is 17, but on 28 February the 29th has not been reached, which leaves 16.
    // The next two lines show the same step within 2024: 15 on the 28th, 16 on the 29th.
    EXPECT_EQ(UserInitialSettingsManager::AgeAt(at(2025, 2, 28), 2008, 2, 29), 16);
    EXPECT_EQ(UserInitialSettingsManager::AgeAt(at(2024, 2, 28), 2008, 2, 29), 15);
    EXPECT_EQ(UserInitialSettingsManager::AgeAt(at(2024, 2, 29), 2008, 2, 29), 16);
    // 31 February is not a date: it counts as the month's last day.
    EXPECT_EQ(UserInitialSettingsManager::AgeAt(at(2026, 2, 28), 2010, 2, 31), 16);
}

}  // namespace
}  // namespace firstrun

namespace firstrun {
namespace {

class FirstRunKeysTest : public FirstRunFixture {
protected:
    void Press(engine::Key key) { PressKey(key); }
    // Unlike PageShown, this also requires the parents to be active, so it tells whether the
    // object is really on show.
    bool Shown(const std::string& path) {
        engine::GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
};

}  // namespace

// Return and Space press each page's default button; Escape closes what lies over a page.
TEST_F(FirstRunKeysTest, KeysWalkTheFlowAndEscapeClosesWhatCoversAPage) {
    Open();
    TapName("CountryOtherButton");
    // Works because Other was tapped first; the default button is Next, which is locked without a
    // country.
    Press(engine::Key::Space);
    ASSERT_TRUE(Shown("Pages/AgreeTermsPage"));
    TapName("TermsOpenButton");
    Press(engine::Key::Escape);
    EXPECT_TRUE(Shown("Pages/AgreeTermsPage"));
    TapName("AndroidAdvButton");
    ASSERT_TRUE(Shown("WebViewPage"));
    Press(engine::Key::Escape);
    EXPECT_FALSE(Shown("WebViewPage")) << "the page viewer closes on Escape";
    // Return reaches the agree button again only now that the viewer no longer covers the page.
    Press(engine::Key::Return);
    ASSERT_TRUE(Shown("Pages/PrivacyPage_Other"));
    EXPECT_EQ(finished, 0);
    Press(engine::Key::Return);
    EXPECT_EQ(finished, 1);
}

}  // namespace firstrun
