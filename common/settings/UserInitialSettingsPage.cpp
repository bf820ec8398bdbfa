/*
 * Gives the first-run pages their behaviour: labels are localised, choices marked, drums set up
 * and embedded documents opened. A click is offered to the page before the manager above it; a
 * page that returns true ends the search, and one that returns false lets the manager have the
 * action. What a page does in Start happens once and survives going back and forth, while OnEnable
 * work repeats at each showing. The birth date is shared through the static fields of
 * CommonSettingsSaveData, not held by the page.
 */
#include "common/settings/UserInitialSettingsPage.h"

#include <vector>

#include "common/regulation/CommonEmbeddedPage.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/UserInitialSettingsDrumRoll.h"
#include "common/settings/UserInitialSettingsManager.h"
#include "common/settings/UserInitialSettingsSelectGlossaryText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/platform/Calendar.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace {

// Switches the image's whole object, children included; an unset reference is skipped.
void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
    if (engine::Image* i = image.get()) i->gameObject().SetActive(shown);
}

}  // namespace

// --- Base -------------------------------------------------------------------------------------

void UserInitialSettingsPage::Start() {
    // A derived page that overrides Start has to call this one first, as those below do, or its
    // labels keep their authored text.
    std::vector<UserInitialSettingsSelectGlossaryText*> labels;
    gameObject().GetComponentsInChildren(labels);
    for (UserInitialSettingsSelectGlossaryText* label : labels) label->Set();
    std::vector<UserInitialSettingsSelectCountryText*> countries;
    gameObject().GetComponentsInChildren(countries);
    for (UserInitialSettingsSelectCountryText* label : countries) label->Set();
}

UserInitialSettingsManager* UserInitialSettingsPage::manager() const {
    // Looked up on each call rather than kept. The result can be null when no manager is above the
    // page, so callers check it.
    return gameObject().GetComponentInParent<UserInitialSettingsManager>();
}

// --- Country ----------------------------------------------------------------------------------

void UserInitialSettingsSelectCountry::Reflect(engine::Reflector& r) {
    UserInitialSettingsPage::Reflect(r);
    r.Field("m_nextButton", m_nextButton);
    r.Field("m_usMark", m_usMark);
    r.Field("m_otherMark", m_otherMark);
}

void UserInitialSettingsSelectCountry::Start() {
    UserInitialSettingsPage::Start();
    // Next stays blocked until a choice is pressed. Because this runs only at the first showing,
    // coming back from a later page keeps the mark and leaves Next usable.
    if (engine::Button* next = m_nextButton.get()) next->SetInteractable(false);
    SetShown(m_usMark, false);
    SetShown(m_otherMark, false);
}

void UserInitialSettingsSelectCountry::PressUS() {
    if (engine::Button* next = m_nextButton.get()) next->SetInteractable(true);
    SetShown(m_usMark, true);
    SetShown(m_otherMark, false);
}

void UserInitialSettingsSelectCountry::PressOther() {
    if (engine::Button* next = m_nextButton.get()) next->SetInteractable(true);
    SetShown(m_usMark, false);
    SetShown(m_otherMark, true);
}

bool UserInitialSettingsSelectCountry::OnButtonAction(std::string_view action, int32_t) {
    // One button per choice serves both the flow (the stored country) and the page (the marks).
    UserInitialSettingsManager* flow = manager();
    if (action == "PressUS") {
        // Returning true stops the click here, so the manager's own "PressUS" handling is not
        // reached through the parent chain; without this direct call the stored country would not
        // change. "PressOther" works the same way.
        if (flow) flow->PressUS();
        PressUS();
        return true;
    }
    if (action == "PressOther") {
        if (flow) flow->PressOther();
        PressOther();
        return true;
    }
    return false;
}

// --- State ------------------------------------------------------------------------------------

void UserInitialSettingsSelectUSState::Reflect(engine::Reflector& r) {
    UserInitialSettingsPage::Reflect(r);
    r.Field("m_drumRoll", m_drumRoll);
}

void UserInitialSettingsSelectUSState::OnEnable() {
    if (UserInitialSettingsStateDrumRoll* drum = m_drumRoll.get()) drum->Init();
}

// --- Birth date -------------------------------------------------------------------------------

void UserInitialSettingsSelectBirthDay::Reflect(engine::Reflector& r) {
    UserInitialSettingsPage::Reflect(r);
    r.Field("m_drumRollYear", m_drumRollYear);
    r.Field("m_drumRollMonth", m_drumRollMonth);
    r.Field("m_drumRollDay", m_drumRollDay);
}

void UserInitialSettingsSelectBirthDay::OnEnable() {
    UserInitialSettingsStateDrumRollDay* day = m_drumRollDay.get();
    // The year and month drums are given a callback that comes from the day drum, so without a day
    // drum none of the three is set up.
    if (!day) return;
    if (auto* year = m_drumRollYear.get()) year->Init(day->callbackcorrectDate());
    if (auto* month = m_drumRollMonth.get()) month->Init(day->callbackcorrectDate());
    day->Init();
}

void UserInitialSettingsSelectBirthDay::CorrectDate() {
    const int32_t month = CommonSettingsSaveData::s_birthdayMonth;
    if (month < 1 || month > 12) return;  // not a month: nothing to clamp against
    // The month is checked first, so the cast to unsigned never sees a negative number. The year
    // matters for February: day 31 becomes 29 in 2024 and 28 in 2023, and in April it becomes 30.
    const auto days = static_cast<int32_t>(
        engine::DaysInMonth(CommonSettingsSaveData::s_birthdayYear, static_cast<unsigned>(month)));
    // Only lowers the day; a day that already fits, or one below 1, is left as it is.
    if (CommonSettingsSaveData::s_birthdayDay > days) CommonSettingsSaveData::s_birthdayDay = days;
}

// --- Terms of use -----------------------------------------------------------------------------

void UserInitialSettingsTermsofusePage::Reflect(engine::Reflector& r) {
    UserInitialSettingsPage::Reflect(r);
    r.Field("m_termsofusePagePrefab", m_termsofusePagePrefab);
    r.Field("m_androidLink", m_androidLink);
    r.Field("m_termsofuse", m_termsofuse, engine::FieldUse::Runtime);
}

void UserInitialSettingsTermsofusePage::Start() {
    UserInitialSettingsPage::Start();
    // Created once and kept for later openings, so opening the terms again shows the same page
    // object instead of building another.
    m_termsofuse = CommonEmbeddedPage::CreateHidden(m_termsofusePagePrefab, transform(), TypeName());
    if (engine::GameObject* link = m_androidLink.get()) link->SetActive(true);
}

void UserInitialSettingsTermsofusePage::OpenTermsofuse() {
    // Does nothing before Start has run or when no page was created, since the reference is then
    // empty.
    if (CommonEmbeddedPage* page = m_termsofuse.get()) page->gameObject().SetActive(true);
}

bool UserInitialSettingsTermsofusePage::OnButtonAction(std::string_view action, int32_t) {
    // Any other name, such as the flow's "CheckNextPageAgreeTerms", is refused so that the click
    // carries on up to the manager.
    if (action != "OpenTermsofuse") return false;
    OpenTermsofuse();
    return true;
}

// --- Privacy notice ---------------------------------------------------------------------------

void UserInitialSettingsPrivacyPolicyPage::Reflect(engine::Reflector& r) {
    UserInitialSettingsPage::Reflect(r);
    r.Field("m_addendumPagePrefab", m_addendumPagePrefab);
    r.Field("m_addendum", m_addendum, engine::FieldUse::Runtime);
}

void UserInitialSettingsPrivacyPolicyPage::Start() {
    UserInitialSettingsPage::Start();
    // Same arrangement as the terms page: one hidden instance per notice, which OpenAddendumPage
    // merely activates.
    m_addendum = CommonEmbeddedPage::CreateHidden(m_addendumPagePrefab, transform(), TypeName());
}

void UserInitialSettingsPrivacyPolicyPage::OpenAddendumPage() {
    if (CommonEmbeddedPage* page = m_addendum.get()) page->gameObject().SetActive(true);
}

bool UserInitialSettingsPrivacyPolicyPage::OnButtonAction(std::string_view action, int32_t) {
    if (action != "OpenAddendumPage") return false;
    OpenAddendumPage();
    return true;
}
