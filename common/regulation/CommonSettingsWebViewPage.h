#pragma once
// CommonSettingsWebViewPage: a page of the shared layer that shows one of the shared definition's
// web pages (privacy policy, "do not sell", advertising on Android) in the in-app web view under
// its title. It keeps one web view for every page it opens: set up at the first Open, reused by
// the next ones, gone with the page. The first-run flow and the settings menu each hold one.
//
// Buttons of its design bind to "Close" (CommonButtonAction). Main thread only.
#include <memory>
#include <string_view>

#include "common/ui/CommonButtonAction.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class WebView;
}  // namespace engine

class CommonSettingsWebViewPage : public engine::Behaviour, public ICommonButtonTarget {
    ENGINE_COMPONENT(CommonSettingsWebViewPage)
public:
    CommonSettingsWebViewPage();
    ~CommonSettingsWebViewPage() override;

    /// Shows the page with web page `webPageNo` (LumoCommonDefine::WebViewPageInfo): sets the
    /// web view up on first use, titles the page, loads the address and shows the view.
    void Open(int webPageNo);
    /// Hides the web view, then the page.
    void Close();

    bool isInit() const { return m_isInit; }
    engine::WebView* webView() const { return m_webView.get(); }

    bool OnButtonAction(std::string_view action, int32_t argument) override;
    void Reflect(engine::Reflector& r) override;

protected:
    void OnDisable() override;

private:
    /// Options, page-loaded line, margins (30, 200, 30, 250 screen pixels).
    void init();

    engine::Ref<engine::Text> m_title;          ///< authored; the page's title label
    std::unique_ptr<engine::WebView> m_webView;  ///< created at the first Open
    bool m_isInit = false;                       ///< the web view is set up
};
