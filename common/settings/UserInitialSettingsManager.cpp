/*
 * Leads the user through the first-run pages and saves the answers at the end. Play shows the
 * country page, and button actions then arrive by name in OnButtonAction, which calls the matching
 * step. Page changes go through OpenAnotherPage, which keeps m_drawPage, the visible page and the
 * progress dots in step. The chosen country decides the route and the number of dots. Answers stay
 * in the CommonSettingsSaveData statics until FinishUserInitialSettings writes and flushes them,
 * starts the advertising SDK and closes the flow.
 */
#include "common/settings/UserInitialSettingsManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Config.h"
#include "common/ads/LumoCommonDefine.h"
#include "common/regulation/CommonSettingsWebViewPage.h"
#include "common/settings/AgreementMoment.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/SaveKeys.h"
#include "common/settings/UserInitialSettingsDefine.h"
#include "common/settings/UserInitialSettingsProgressCircle.h"
#include "common/settings/UserInitialSettingsSelectGlossaryText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/platform/Calendar.h"
#include "engine/platform/SystemServices.h"

namespace {

using Save = CommonSettingsSaveData;
constexpr int32_t kUnitedStates = static_cast<int32_t>(UserInitialSettingsDefine::Country::UnitedStates);
constexpr int32_t kOtherRegions =
    static_cast<int32_t>(UserInitialSettingsDefine::Country::Othercountriesandregions);

// Passes the month on unchecked, so callers must supply 1 to 12.
int32_t DaysOf(int32_t year, int32_t month) {
    return static_cast<int32_t>(engine::DaysInMonth(year, static_cast<unsigned>(month)));
}

}  // namespace

void UserInitialSettingsManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_drawPages", m_drawPages);
    r.Field("m_webView", m_webView);
    r.Field("m_progressCircle", m_progressCircle);
    r.Field("m_drawPage", m_drawPage, engine::FieldUse::Runtime);
}

// Only activates the country page and hides no other, so the remaining pages must be inactive
// beforehand. Progress starts at 1 of 5 whatever country is stored.
void UserInitialSettingsManager::Play(std::function<void()> callbackFinish) {
    m_callbackFinish = std::move(callbackFinish);
    m_drawPage = DrawPage::SelectCountryPage;
    if (engine::GameObject* page = m_drawPages[static_cast<size_t>(m_drawPage)].get())
        page->SetActive(true);
    if (UserInitialSettingsProgressCircle* dots = m_progressCircle.get())
        dots->SetProgress(1, 5);
    // The web page viewer is no page, so no page start sets its labels: the flow does, hidden
    // as the viewer is, so that its Back speaks the pages' language.
    if (CommonSettingsWebViewPage* viewer = m_webView.get()) {
        std::vector<UserInitialSettingsSelectGlossaryText*> labels;
        viewer->gameObject().GetComponentsInChildren(labels, true);
        for (UserInitialSettingsSelectGlossaryText* label : labels) label->Set();
    }
}

// `pageNo` indexes m_drawPages without a range check, so button arguments must be valid page
// numbers. The old page is hidden before the new one is shown, which leaves a page visible when it
// is reopened onto itself.
void UserInitialSettingsManager::OpenAnotherPage(int pageNo) {
    if (engine::GameObject* current = m_drawPages[static_cast<size_t>(m_drawPage)].get())
        current->SetActive(false);
    m_drawPage = static_cast<DrawPage>(pageNo);
    if (engine::GameObject* next = m_drawPages[static_cast<size_t>(pageNo)].get())
        next->SetActive(true);
    UpdateProgress(pageNo);
}

// The United States route has five steps and every other country value has three. Page 4 is
// therefore step 4 of 5 on the first route and step 2 of 3 on the second. Page numbers outside a
// route fall back to step 1.
void UserInitialSettingsManager::UpdateProgress(int pageNo) {
    UserInitialSettingsProgressCircle* dots = m_progressCircle.get();
    if (!dots) return;
    if (Save::s_countryNo == kUnitedStates) {
        const int step = (pageNo >= 2 && pageNo <= 5) ? pageNo : 1;
        dots->SetProgress(step, 5);
    } else {
        const int step = pageNo == 4 ? 2 : pageNo == 8 ? 3 : 1;
        dots->SetProgress(step, 3);
    }
}

// Records the choice and redraws the dots, since the country sets their total. The page stays
// until CheckNextPageSelectCountry runs.
void UserInitialSettingsManager::PressUS() {
    Save::s_countryNo = kUnitedStates;
    UpdateProgress(static_cast<int>(DrawPage::SelectCountryPage));
}

void UserInitialSettingsManager::PressOther() {
    Save::s_countryNo = kOtherRegions;
    UpdateProgress(static_cast<int>(DrawPage::SelectCountryPage));
}

// Outside the United States the state and birthday pages are skipped.
void UserInitialSettingsManager::CheckNextPageSelectCountry() {
    OpenAnotherPage(static_cast<int>(Save::s_countryNo == kUnitedStates ? DrawPage::SelectUsStatePage
                                                                        : DrawPage::AgreeTermsPage));
}

void UserInitialSettingsManager::CheckNextPageAgreeTerms() {
    OpenAnotherPage(static_cast<int>(Save::s_countryNo == kUnitedStates ? DrawPage::PrivacyPage_CCPA
                                                                        : DrawPage::PrivacyPage_Other));
}

// Mirrors the forward route: the terms page is reached straight from the country page outside the
// United States, so Back returns there.
void UserInitialSettingsManager::CheckBackPageAgreeTerms() {
    OpenAnotherPage(static_cast<int>(Save::s_countryNo == kUnitedStates ? DrawPage::SelectBirthDayPage
                                                                        : DrawPage::SelectCountryPage));
}

// Leaves m_drawPage and the dots alone, so the flow is still on the same page when the viewer
// closes.
void UserInitialSettingsManager::OpenWebPage(int webPageNo) {
    if (CommonSettingsWebViewPage* web = m_webView.get()) web->Open(webPageNo);
}

// Counts completed years by comparing month and day. On 10 March 2024 someone born on 11 March
// 2008 is 15, and someone born on 10 March 2008 is 16. A birth date in the future gives a negative
// age.
int32_t UserInitialSettingsManager::AgeAt(const engine::LocalDateTime& now, int32_t year,
                                          int32_t month, int32_t day) {
    const int32_t years = now.year - year;
    // The stored date may come from elsewhere: a month outside 1..12 or a day beyond its month
    // counts as the nearest calendar date.
    month = std::clamp(month, 1, 12);
    // Needs the clamped month, because DaysOf does not check it. A stored 31 April counts as 30
    // April.
    day = std::clamp(day, 1, DaysOf(year, month));
    // Now, moved back by `years` calendar years, lands in the birth year; 29 February of a
    // common year becomes the 28th.
    const int32_t backDay = std::min(now.day, DaysOf(year, now.month));
    // The birthday at 00:00 is later than that moment exactly when its (month, day) comes after
    // (now.month, backDay): on the day itself midnight has passed.
    const bool later = month > now.month || (month == now.month && day > backDay);
    return later ? years - 1 : years;
}

// The order matters: the values are completed in memory, then written, then flushed, and only then
// do the SDK and the finish callback run.
void UserInitialSettingsManager::FinishUserInitialSettings() {
    const engine::SystemServices& system = engine::SystemServices::Current();
    const LumoCommonDefine* define = LumoCommonDefine::instance();

    Save::s_latestTermsDate = AgreementMoment::NowText();
    // Without the definition the terms number already in memory is kept and written.
    if (define) Save::s_agreementTermsNo = define->agreementTermsNo();
    const int32_t age =
        AgeAt(system.LocalNow(), Save::s_birthdayYear, Save::s_birthdayMonth, Save::s_birthdayDay);
    // The limit is inclusive: 16 opts in, 15 is disallowed.
    Save::s_advertisingStatus = age >= 16 ? Save::AdvertisingStatus::OptIn
                                          : Save::AdvertisingStatus::Disallowed;
    // Comes after the age rule so that it overrides it. The match is case-sensitive and finds
    // "dev" anywhere in the installer name.
    if (system.InstallerName().find("dev") != std::string::npos)
        Save::s_advertisingStatus = Save::AdvertisingStatus::Disallowed;

    // One copy serves the plain key and both keys derived from the number, so the three agree.
    const int32_t termsNo = Save::s_agreementTermsNo;
    Save::WriteString(SaveKeys::kLatestTermsDate, Save::s_latestTermsDate);
    Save::WriteInt(SaveKeys::kAgreementTermsNo, termsNo);
    Save::WriteInt(SaveKeys::kLanguage, Save::s_language);
    Save::WriteInt(SaveKeys::kCountry, Save::s_countryNo);
    Save::WriteInt(SaveKeys::kBirthdayYear, Save::s_birthdayYear);
    Save::WriteInt(SaveKeys::kBirthdayMonth, Save::s_birthdayMonth);
    Save::WriteInt(SaveKeys::kBirthdayDay, Save::s_birthdayDay);
    Save::WriteInt(SaveKeys::kUSState, Save::s_usStateNo);
    Save::WriteInt(SaveKeys::kAdvertisingStatus, static_cast<int32_t>(Save::s_advertisingStatus));
    // The date and app version are also filed under the terms number, so each number has its own
    // record of when and in which version it was accepted.
    Save::WriteString(SaveKeys::LatestTermsDateOf(termsNo), Save::s_latestTermsDate);
    Save::WriteString(SaveKeys::TermsAppVersionOf(termsNo),
                      std::to_string(Config::majorVersion()) + "." +
                          std::to_string(Config::minorVersion()) + "." +
                          std::to_string(Config::revision()));
    // Everything is flushed before the SDK starts and the callback hands control away.
    Save::Flush();

    if (LumoCommonDefine* services = LumoCommonDefine::instance()) services->InitAdvSDK();
    CloseUserInitialSettings();
}

// Writes nothing to the store itself. Called directly from a button, it ends the flow with the
// answers still only in memory.
void UserInitialSettingsManager::CloseUserInitialSettings() {
    // Taken out first: the callback may start play, and nothing of the flow may run after it.
    std::function<void()> callback = std::move(m_callbackFinish);
    // A moved-from std::function has no guaranteed state, so it is emptied explicitly; a second
    // close then cannot run the callback again.
    m_callbackFinish = nullptr;
    if (callback) callback();
    engine::Destroy(gameObject());
}

// Action names must match these strings exactly, so renaming one also means changing the buttons
// that send it. `argument` matters only for the two page-opening actions, and false tells the
// caller the name was not recognised.
bool UserInitialSettingsManager::OnButtonAction(std::string_view action, int32_t argument) {
    if (action == "PressUS") PressUS();
    else if (action == "PressOther") PressOther();
    else if (action == "CheckNextPageSelectCountry") CheckNextPageSelectCountry();
    else if (action == "CheckNextPageAgreeTerms") CheckNextPageAgreeTerms();
    else if (action == "CheckBackPageAgreeTerms") CheckBackPageAgreeTerms();
    else if (action == "OpenAnotherPage") OpenAnotherPage(argument);
    else if (action == "OpenWebPage") OpenWebPage(argument);
    else if (action == "FinishUserInitialSettings") FinishUserInitialSettings();
    else if (action == "CloseUserInitialSettings") CloseUserInitialSettings();
    else return false;
    return true;
}
