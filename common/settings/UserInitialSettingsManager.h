#pragma once
// UserInitialSettingsManager: the first-run flow. It shows one full-screen page at a time, moves
// between them on the user's answers, and at the end saves the answers, the agreement and the
// advertising status in one go, starts the advertising and attribution services and closes.
//
//   United States:  SelectCountryPage → SelectUsStatePage → SelectBirthDayPage → AgreeTermsPage
//                   → PrivacyPage_CCPA
//   everybody else: SelectCountryPage → AgreeTermsPage → PrivacyPage_Other
//
// Nothing reaches the store before FinishUserInitialSettings. The UI root creates the flow from
// its template and starts it with Play; the flow destroys itself when it closes.
//
// Actions its design binds buttons to (CommonButtonAction): "PressUS", "PressOther",
// "CheckNextPageSelectCountry", "CheckNextPageAgreeTerms", "CheckBackPageAgreeTerms",
// "OpenAnotherPage" (argument: page), "OpenWebPage" (argument: web page),
// "FinishUserInitialSettings", "CloseUserInitialSettings". Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "common/ui/CommonButtonAction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"

class CommonSettingsWebViewPage;
class UserInitialSettingsProgressCircle;

namespace engine {
struct LocalDateTime;
}

class UserInitialSettingsManager : public engine::Behaviour, public ICommonButtonTarget {
    ENGINE_COMPONENT(UserInitialSettingsManager)
public:
    /// Page numbers: the index into the page table.
    enum class DrawPage : int32_t {
        SelectLanguagePage = 0,  ///< never opened by the flow
        SelectCountryPage = 1,
        SelectUsStatePage = 2,
        SelectBirthDayPage = 3,
        AgreeTermsPage = 4,
        PrivacyPage_CCPA = 5,
        PrivacyPage_GDPR = 6,   ///< never opened by the flow
        PrivacyPage_Japan = 7,  ///< never opened by the flow
        PrivacyPage_Other = 8,
        Max = 9
    };

    /// Keeps `callbackFinish` and shows the country page at step 1.
    void Play(std::function<void()> callbackFinish);
    /// Hides the current page, shows `pageNo` (0..8) and updates the step dots.
    void OpenAnotherPage(int pageNo);
    void PressUS();     ///< s_countryNo = 42; dots for the country page
    void PressOther();  ///< s_countryNo = 221; dots for the country page
    void CheckNextPageSelectCountry();  ///< state page for the US, else terms
    void CheckNextPageAgreeTerms();     ///< CCPA notice for the US, else the other notice
    void CheckBackPageAgreeTerms();     ///< birth date for the US, else the country page
    void OpenWebPage(int webPageNo);    ///< a LumoCommonDefine::WebViewPageInfo number
    /// Saves everything, flushes once, starts the services and closes.
    void FinishUserInitialSettings();
    /// Invokes the finish callback if set, then destroys the flow.
    void CloseUserInitialSettings();

    /// Age in whole years at `now` of someone born on year-month-day at 00:00: the birthday in a
    /// common year's February counts on the 28th. A day beyond its month counts as the month's
    /// last day.
    static int32_t AgeAt(const engine::LocalDateTime& now, int32_t year, int32_t month, int32_t day);

    DrawPage drawPage() const { return m_drawPage; }

    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

private:
    void UpdateProgress(int pageNo);

    /// Authored; the page roots, all hidden when the flow is created.
    std::array<engine::Ref<engine::GameObject>, static_cast<size_t>(DrawPage::Max)> m_drawPages;
    engine::Ref<CommonSettingsWebViewPage> m_webView;                 ///< authored
    engine::Ref<UserInitialSettingsProgressCircle> m_progressCircle;  ///< authored
    DrawPage m_drawPage = DrawPage::SelectCountryPage;                ///< the page shown
    std::function<void()> m_callbackFinish;  ///< invoked when the flow closes, if set
};

ENGINE_ENUM_NAMES(UserInitialSettingsManager::DrawPage, "SelectLanguagePage", "SelectCountryPage",
                  "SelectUsStatePage", "SelectBirthDayPage", "AgreeTermsPage", "PrivacyPage_CCPA",
                  "PrivacyPage_GDPR", "PrivacyPage_Japan", "PrivacyPage_Other");
