#pragma once
// The pages of the first-run flow. Each sits on its page root under UserInitialSettingsManager;
// its start actions run once, at the page's first showing (localising its labels first), and the
// state and birth-date pages rebuild their drums on every showing, so returning to them shows the
// current values.
//
// Buttons of a page's design bind by name (CommonButtonAction) to the page's operations listed
// with each class; the manager takes the flow's own (UserInitialSettingsManager.h).
#include <string_view>

#include "common/ui/CommonButtonAction.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class CommonEmbeddedPage;
class UserInitialSettingsManager;
class UserInitialSettingsStateDrumRoll;
class UserInitialSettingsStateDrumRollYear;
class UserInitialSettingsStateDrumRollMonth;
class UserInitialSettingsStateDrumRollDay;

/// Base: localises every active glossary label of the page when it first starts.
class UserInitialSettingsPage : public engine::Behaviour, public ICommonButtonTarget {
public:
    bool OnButtonAction(std::string_view action, int32_t argument) override { return false; }

protected:
    void Start() override;
    UserInitialSettingsManager* manager() const;
};

/// The two region choices and Next. Actions: "PressUS", "PressOther" (each also tells the
/// manager).
class UserInitialSettingsSelectCountry : public UserInitialSettingsPage {
    ENGINE_COMPONENT(UserInitialSettingsSelectCountry)
public:
    void PressUS();     ///< Next interactable; US mark shown, the other hidden
    void PressOther();  ///< Next interactable; other mark shown, the US one hidden
    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::Button> m_nextButton;  ///< authored
    engine::Ref<engine::Image> m_usMark;       ///< authored; check mark of the US choice
    engine::Ref<engine::Image> m_otherMark;    ///< authored; check mark of the other choice
};

/// The state drum.
class UserInitialSettingsSelectUSState : public UserInitialSettingsPage {
    ENGINE_COMPONENT(UserInitialSettingsSelectUSState)
public:
    void Reflect(engine::Reflector& r) override;

protected:
    void OnEnable() override;

private:
    engine::Ref<UserInitialSettingsStateDrumRoll> m_drumRoll;  ///< authored
};

/// The three birth-date drums.
class UserInitialSettingsSelectBirthDay : public UserInitialSettingsPage {
    ENGINE_COMPONENT(UserInitialSettingsSelectBirthDay)
public:
    /// Clamps s_birthdayDay to the days of s_birthdayMonth in s_birthdayYear.
    void CorrectDate();
    void Reflect(engine::Reflector& r) override;

protected:
    void OnEnable() override;

private:
    engine::Ref<UserInitialSettingsStateDrumRollYear> m_drumRollYear;    ///< authored
    engine::Ref<UserInitialSettingsStateDrumRollMonth> m_drumRollMonth;  ///< authored
    engine::Ref<UserInitialSettingsStateDrumRollDay> m_drumRollDay;      ///< authored
};

/// Terms of use, with the full text on an embedded page. Action: "OpenTermsofuse".
class UserInitialSettingsTermsofusePage : public UserInitialSettingsPage {
    ENGINE_COMPONENT(UserInitialSettingsTermsofusePage)
public:
    void OpenTermsofuse();  ///< shows the embedded terms; their own button hides them
    CommonEmbeddedPage* termsofuse() const { return m_termsofuse.get(); }
    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Start() override;

private:
    engine::TemplateRef m_termsofusePagePrefab;       ///< authored; a CommonEmbeddedPage
    engine::Ref<engine::GameObject> m_androidLink;    ///< authored; always shown
    engine::Ref<CommonEmbeddedPage> m_termsofuse;     ///< created at the first showing, hidden
};

/// A privacy notice with its addendum on an embedded page. Action: "OpenAddendumPage".
class UserInitialSettingsPrivacyPolicyPage : public UserInitialSettingsPage {
    ENGINE_COMPONENT(UserInitialSettingsPrivacyPolicyPage)
public:
    void OpenAddendumPage();
    CommonEmbeddedPage* addendum() const { return m_addendum.get(); }
    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void Start() override;

private:
    engine::TemplateRef m_addendumPagePrefab;  ///< authored; a CommonEmbeddedPage
    engine::Ref<CommonEmbeddedPage> m_addendum;  ///< created at the first showing, hidden
};
