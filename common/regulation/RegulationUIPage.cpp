/*
 * Connects the settings menu's switches, labels and buttons to the in-memory settings (the statics
 * of CommonSettingsSaveData) and to the key-value store behind them. Awake hooks the switches to
 * their setters and Start then copies the statics into the widgets, so the settings must be loaded
 * before a page is first shown. A change by the user runs the other way: the setter updates the
 * static, writes its key and flushes. Buttons arrive by name through OnButtonAction, whose result
 * tells the caller whether the page took the action. Widget references may be empty, and an empty
 * one is skipped.
 */
#include "common/regulation/RegulationUIPage.h"

#include <optional>
#include <vector>

#include "common/regulation/CommonEmbeddedPage.h"
#include "common/settings/AgreementMoment.h"
#include "common/settings/CommonSettingsSaveData.h"
#include "common/settings/SaveKeys.h"
#include "common/sound/CommonSound.h"
#include "common/ui/CommonNotice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/platform/AttributionSdk.h"
#include "engine/platform/CultureFormat.h"
#include "engine/platform/SystemServices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using Save = CommonSettingsSaveData;
using Status = CommonSettingsSaveData::AdvertisingStatus;

// An empty reference does nothing, so a button pressed before Start has created the documents is
// harmless.
void Show(const engine::Ref<CommonEmbeddedPage>& page) {
    if (CommonEmbeddedPage* p = page.get()) p->gameObject().SetActive(true);
}

/// Calls `setter(toggle)` on every value change of the switch, for as long as `page` lives.
template <class Page>
void BindToggle(const engine::Ref<engine::Toggle>& toggle, Page* page,
                void (Page::*setter)(engine::Toggle&)) {
    engine::Toggle* t = toggle.get();
    if (!t) return;
    engine::Ref<Page> self(page);
    engine::Ref<engine::Toggle> source(t);
    // The listener keeps references instead of raw pointers and looks both up on each call,
    // because the switch may still fire once the page is gone. The bool it is handed is ignored:
    // the setter asks the switch itself through isOn().
    t->onValueChanged().AddListener([self, source, setter](bool) {
        Page* p = self.get();
        engine::Toggle* s = source.get();
        if (p && s) (p->*setter)(*s);
    });
}

}  // namespace

// --- Top --------------------------------------------------------------------------------------

void RegulationUITopPage::Reflect(engine::Reflector& r) {
    RegulationUIPage::Reflect(r);
    r.Field("m_soundToggle", m_soundToggle);
    // Keep the name as spelled: authored data is matched by this string, and changing it here
    // alone would leave the switch unconnected.
    r.Field("m_vivrationToggle", m_vivrationToggle);
    r.Field("m_privacySetting", m_privacySetting);
    r.Field("m_androidLink", m_androidLink);
    r.Field("m_inquiryUrl", m_inquiryUrl);
}

void RegulationUITopPage::Awake() {
    BindToggle(m_soundToggle, this, &RegulationUITopPage::SetSoundToggle);
    BindToggle(m_vivrationToggle, this, &RegulationUITopPage::SetVibrationToggle);
}

void RegulationUITopPage::Start() {
    // The listeners from Awake are already attached, so a notifying set would run the setters and
    // write back the values just read.
    if (engine::Toggle* sound = m_soundToggle.get()) sound->SetIsOnWithoutNotify(Save::s_isSound);
    if (engine::Toggle* vibration = m_vivrationToggle.get())
        vibration->SetIsOnWithoutNotify(Save::s_isVibration);
    // A user who has opted out keeps the entry and can opt in again; Disallowed alone hides it.
    if (engine::GameObject* entry = m_privacySetting.get())
        entry->SetActive(Save::s_advertisingStatus != Status::Disallowed);
    if (engine::GameObject* link = m_androidLink.get()) link->SetActive(true);
}

void RegulationUITopPage::SetSoundToggle(engine::Toggle& toggle) {
    // ApplySoundSetting is passed no value, so s_isSound has to change before that call.
    Save::s_isSound = toggle.isOn();
    CommonSound::ApplySoundSetting();  // heard at once, before the key is written
    Save::WriteBool(SaveKeys::kIsSound, Save::s_isSound);
    Save::Flush();
}

void RegulationUITopPage::SetVibrationToggle(engine::Toggle& toggle) {
    Save::s_isVibration = toggle.isOn();
    Save::WriteBool(SaveKeys::kIsVibration, Save::s_isVibration);
    Save::Flush();
}

void RegulationUITopPage::OpenInquiryFrom() {
    // OpenUrl refuses (with a line) anything but an http(s) or mailto address, and says when
    // the system cannot open it; the player then gets a short notice as well.
    if (!engine::SystemServices::Current().OpenUrl(m_inquiryUrl)) CommonNotice::ShowUnopenedLink();
}

bool RegulationUITopPage::OnButtonAction(std::string_view action, int32_t) {
    if (action != "OpenInquiryFrom") return false;
    OpenInquiryFrom();
    return true;
}

// --- Legal ------------------------------------------------------------------------------------

void RegulationUIDecreePage::Reflect(engine::Reflector& r) {
    RegulationUIPage::Reflect(r);
    r.Field("m_agreementDateTime", m_agreementDateTime);
    r.Field("m_termsofusePagePrefab", m_termsofusePagePrefab);
    r.Field("m_addendumPagePrefab", m_addendumPagePrefab);
    r.Field("m_licensePagePrefab", m_licensePagePrefab);
    // The three Runtime references are filled by Start from the templates above, not by the
    // design.
    r.Field("m_termsofuse", m_termsofuse, engine::FieldUse::Runtime);
    r.Field("m_addendum", m_addendum, engine::FieldUse::Runtime);
    r.Field("m_license", m_license, engine::FieldUse::Runtime);
}

// ReadText has already moved a local moment to the device's wall clock, so the reading is
// formatted with no further zone shift. For example "630822816000000000", the default while no
// agreement is stored, has kind bits 0 and reads as 2000-01-01 00:00:00 in any zone; "12a" or an
// empty text fails to parse and gives "-".
std::string RegulationUIDecreePage::AgreementText(std::string_view stored) {
    // ReadText converts a local moment with the current zone and logs a damaged text.
    const std::optional<DateTimeReading> reading = AgreementMoment::ReadText(stored);
    if (!reading) return "-";
    return engine::FormatGeneralDateTime(reading->wallClock,
                                         engine::SystemServices::Current().GetCulture());
}

void RegulationUIDecreePage::Start() {
    if (engine::Text* label = m_agreementDateTime.get())
        label->SetText(AgreementText(Save::s_latestTermsDate));
    // All three documents are created up front and hidden, so the button handlers only have to
    // activate one.
    m_termsofuse = CommonEmbeddedPage::CreateHidden(m_termsofusePagePrefab, transform(), TypeName());
    m_addendum = CommonEmbeddedPage::CreateHidden(m_addendumPagePrefab, transform(), TypeName());
    m_license = CommonEmbeddedPage::CreateHidden(m_licensePagePrefab, transform(), TypeName());
}

void RegulationUIDecreePage::OpenTermsofuse() {
    Show(m_termsofuse);
}

void RegulationUIDecreePage::OpenAddendum() {
    Show(m_addendum);
}

void RegulationUIDecreePage::OpenLicense() {
    Show(m_license);
}

// True means that the name was recognised, not that a document appeared: an empty reference still
// gives true.
bool RegulationUIDecreePage::OnButtonAction(std::string_view action, int32_t) {
    if (action == "OpenTermsofuse")
        OpenTermsofuse();
    else if (action == "OpenAddendum")
        OpenAddendum();
    else if (action == "OpenLicense")
        OpenLicense();
    else
        return false;
    return true;
}

// --- Privacy setting --------------------------------------------------------------------------

void RegulationUIPrivacySettingPage::Reflect(engine::Reflector& r) {
    RegulationUIPage::Reflect(r);
    r.Field("m_adjustId", m_adjustId);
    r.Field("m_copyButton", m_copyButton);
    r.Field("m_optinToggle", m_optinToggle);
    r.Field("m_copiedNotice", m_copiedNotice);
}

void RegulationUIPrivacySettingPage::Awake() {
    BindToggle(m_optinToggle, this, &RegulationUIPrivacySettingPage::ChangeOptinToggle);
}

void RegulationUIPrivacySettingPage::Start() {
    // The identifier is requested only when none is stored and the user has opted in; later starts
    // reuse the stored text. If DeviceId answers with an empty text, s_adId stays empty and the
    // next start under OptIn asks again.
    if (Save::s_adId.empty() && Save::s_advertisingStatus == Status::OptIn) {
        Save::s_adId = engine::AttributionSdk::Current().DeviceId();
        Save::WriteString(SaveKeys::kAdId, Save::s_adId);
        Save::Flush();
        engine::Log::Line("Attribution device identifier: '", Save::s_adId, "'");
    }
    // Tested again because the block above may just have filled s_adId. Without an identifier the
    // label and its copy button both go, as there is nothing to show or copy.
    if (Save::s_adId.empty()) {
        if (engine::Text* label = m_adjustId.get()) label->gameObject().SetActive(false);
        if (engine::Button* copy = m_copyButton.get()) copy->gameObject().SetActive(false);
    } else if (engine::Text* label = m_adjustId.get()) {
        label->SetText(Save::s_adId);
    }
    // OptOut and Disallowed both show as off, so the switch cannot tell them apart;
    // ChangeOptinToggle therefore checks the status itself.
    if (engine::Toggle* optin = m_optinToggle.get())
        optin->SetIsOnWithoutNotify(Save::s_advertisingStatus == Status::OptIn);
}

void RegulationUIPrivacySettingPage::CopyAdjustId() {
    // Guards the action as well as the hidden button: copying an empty text would replace what the
    // clipboard holds.
    if (Save::s_adId.empty()) return;
    engine::SystemServices::Current().SetClipboard(Save::s_adId);
    if (CommonNotice* copied = m_copiedNotice.get()) copied->Show();
}

void RegulationUIPrivacySettingPage::ChangeOptinToggle(engine::Toggle& toggle) {
    if (Save::s_advertisingStatus == Status::Disallowed) {
        // Under 16 or a dev install: the user has no choice to make, and OptOut would let ads in.
        engine::Log::Line(
            "RegulationUIPrivacySettingPage: advertising is disallowed for this user; "
            "the opt-in switch changes nothing");
        // Set without notifying, since a notifying change would call this method again from within
        // itself. The static and the stored key stay as they were.
        toggle.SetIsOnWithoutNotify(false);
        return;
    }
    // The enum's number is what gets stored and what LoadSaveData casts back, so renumbering the
    // statuses would change the meaning of existing saves.
    Save::s_advertisingStatus = toggle.isOn() ? Status::OptIn : Status::OptOut;
    Save::WriteInt(SaveKeys::kAdvertisingStatus, static_cast<int32_t>(Save::s_advertisingStatus));
    Save::Flush();
}

bool RegulationUIPrivacySettingPage::OnButtonAction(std::string_view action, int32_t) {
    if (action != "CopyAdjustId") return false;
    CopyAdjustId();
    return true;
}
