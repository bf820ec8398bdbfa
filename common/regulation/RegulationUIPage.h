#pragma once
// The settings menu's pages. Each sits on its page root under RegulationUIManager; its start
// actions run once per menu, at the page's first showing, so reopening the menu re-reads the
// settings. The labels are the menu's to set (RegulationUIManager), never the glossary's.
//
// A switch set from a stored value as its page starts is set without notifying, so opening a
// page writes nothing. Switch changes by the user write their key and flush at once.
//
// Buttons of a page's design bind by name (CommonButtonAction) to the operations listed with
// each class; the manager takes the menu's own (RegulationUIManager.h).
#include <string>
#include <string_view>

#include "common/ui/CommonButtonAction.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

class CommonEmbeddedPage;
class CommonNotice;

/// Base of the three pages: they take button actions by name.
class RegulationUIPage : public engine::Behaviour, public ICommonButtonTarget {
public:
    bool OnButtonAction(std::string_view action, int32_t argument) override { return false; }
};

/// Sound and vibration switches, the privacy-setting entry, the inquiry form and the way to the
/// legal page. Action: "OpenInquiryFrom".
class RegulationUITopPage : public RegulationUIPage {
    ENGINE_COMPONENT(RegulationUITopPage)
public:
    /// s_isSound = the switch; the audio mute follows at once (CommonSound); "IsSound" 1/0.
    void SetSoundToggle(engine::Toggle& toggle);
    /// s_isVibration = the switch; "IsVibration" 1/0.
    void SetVibrationToggle(engine::Toggle& toggle);
    /// Opens m_inquiryUrl in the system browser.
    void OpenInquiryFrom();

    const std::string& inquiryUrl() const { return m_inquiryUrl; }
    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::Toggle> m_soundToggle;         ///< authored
    engine::Ref<engine::Toggle> m_vivrationToggle;     ///< authored
    engine::Ref<engine::GameObject> m_privacySetting;  ///< authored; hidden under Disallowed
    engine::Ref<engine::GameObject> m_androidLink;     ///< authored; always shown
    /// Authored setting: the maker's inquiry form, an https address whose path ends in
    /// "/games/inquiry/global/".
    std::string m_inquiryUrl;
};

/// The agreement moment; terms of use, addendum and licences on embedded pages. Actions:
/// "OpenTermsofuse", "OpenAddendum", "OpenLicense".
class RegulationUIDecreePage : public RegulationUIPage {
    ENGINE_COMPONENT(RegulationUIDecreePage)
public:
    void OpenTermsofuse();
    void OpenAddendum();
    void OpenLicense();

    /// The stored agreement-moment text as SystemServices::Current() writes a date and time: the
    /// culture's short date, a space, its long time; a local moment in the current zone, an
    /// unspecified one as it stands. A text that is not a valid moment (one log line) shows "-".
    static std::string AgreementText(std::string_view stored);

    CommonEmbeddedPage* termsofuse() const { return m_termsofuse.get(); }
    CommonEmbeddedPage* addendum() const { return m_addendum.get(); }
    CommonEmbeddedPage* license() const { return m_license.get(); }
    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::Text> m_agreementDateTime;  ///< authored
    engine::TemplateRef m_termsofusePagePrefab;     ///< authored; a CommonEmbeddedPage
    engine::TemplateRef m_addendumPagePrefab;       ///< authored; a CommonEmbeddedPage
    engine::TemplateRef m_licensePagePrefab;        ///< authored; a CommonEmbeddedPage
    engine::Ref<CommonEmbeddedPage> m_termsofuse;   ///< created at the first showing, hidden
    engine::Ref<CommonEmbeddedPage> m_addendum;     ///< created at the first showing, hidden
    engine::Ref<CommonEmbeddedPage> m_license;      ///< created at the first showing, hidden
};

/// The advertising identifier with its copy button and the opt-in switch. Action:
/// "CopyAdjustId".
class RegulationUIPrivacySettingPage : public RegulationUIPage {
    ENGINE_COMPONENT(RegulationUIPrivacySettingPage)
public:
    /// Puts s_adId on the clipboard and shows the "Copied" notice; nothing while it is empty.
    void CopyAdjustId();
    /// OptIn when on, else OptOut; "AdvertisingStatus" written and flushed. A Disallowed user's
    /// status is never changed here (the switch goes back off, one log line).
    void ChangeOptinToggle(engine::Toggle& toggle);

    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<engine::Text> m_adjustId;       ///< authored
    engine::Ref<engine::Button> m_copyButton;   ///< authored
    engine::Ref<engine::Toggle> m_optinToggle;  ///< authored
    engine::Ref<CommonNotice> m_copiedNotice;   ///< authored; says the copy worked
};
