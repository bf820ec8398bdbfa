#pragma once
// RegulationUIManager: the settings menu. The UI root creates it from its template while the
// current terms are agreed, pauses the game and starts it with Play; the menu shows one page at a
// time and, when it closes, invokes its finish callback and destroys itself with all its pages.
//
//   Top             sound and vibration switches, privacy-setting entry, inquiry form, legal
//   Decree          the agreement moment; terms of use, addendum and licences
//   PrivacySetting  the advertising identifier, its copy button, the opt-in switch
//
// Actions its design binds buttons to (CommonButtonAction): "OpenAnotherPage" (argument: page),
// "OpenWebPage" (argument: a LumoCommonDefine::WebViewPageInfo number), "CloseRegulationUI".
// The pages take their own (RegulationUIPage.h). Every label speaks the stored language from the
// menu's own sheet (RegulationUIText.h), set once as the menu is created. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "common/ui/CommonButtonAction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"

class CommonSettingsWebViewPage;

class RegulationUIManager : public engine::Behaviour, public ICommonButtonTarget {
    ENGINE_COMPONENT(RegulationUIManager)
public:
    /// Page numbers: the index into the page table.
    enum class DrawPage : int32_t { Top = 0, Decree = 1, PrivacySetting = 2, Max = 3 };

    /// Keeps `callbackFinish` (may be empty) and shows the top page.
    void Play(std::function<void()> callbackFinish);
    /// Hides the current page and shows `pageNo` (0..2; trusted, as the design passes it).
    void OpenAnotherPage(int pageNo);
    /// Opens the menu's web page viewer on web page `webPageNo`.
    void OpenWebPage(int webPageNo);
    /// Invokes the finish callback if set, then destroys the menu.
    void CloseRegulationUI();

    DrawPage drawPage() const { return m_drawPage; }

    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    /// Sets every label of the menu, hidden pages included, from the menu's sheet.
    void Awake() override;

private:
    /// Authored; the page roots, all hidden when the menu is created.
    std::array<engine::Ref<engine::GameObject>, static_cast<size_t>(DrawPage::Max)> m_drawPages;
    engine::Ref<CommonSettingsWebViewPage> m_webView;  ///< authored
    DrawPage m_drawPage = DrawPage::Top;               ///< the page shown
    std::function<void()> m_callbackFinish;            ///< invoked when the menu closes, if set
};

ENGINE_ENUM_NAMES(RegulationUIManager::DrawPage, "Top", "Decree", "PrivacySetting");
