/*
 * Shows an entry of the shared definition in a single web view that is built at the first Open and
 * reused. Open fetches the definition before it touches anything, so without one the screen stays
 * as it was. The view is shown and hidden separately from the page's object, which is why Close
 * and OnDisable both hide it.
 */
#include "common/regulation/CommonSettingsWebViewPage.h"

#include "common/ads/LumoCommonDefine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/platform/WebView.h"
#include "engine/ui/Text.h"

// Defined here, where WebView.h is included: the header only forward-declares WebView, and
// unique_ptr needs the full type to delete it.
CommonSettingsWebViewPage::CommonSettingsWebViewPage() = default;
CommonSettingsWebViewPage::~CommonSettingsWebViewPage() = default;

void CommonSettingsWebViewPage::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_title", m_title);
    r.Field("m_isInit", m_isInit, engine::FieldUse::Runtime);
}

void CommonSettingsWebViewPage::init() {
    m_webView = engine::WebView::Create();
    engine::WebViewOptions options;
    options.transparent = false;
    options.zoom = true;
    options.userAgent = "";
    options.preferNewerEngine = true;
    options.contentMode = 0;
    options.onLoaded = [](const std::string& url) { engine::Log::Line("CallOnLoaded[", url, "]"); };
    m_webView->Init(std::move(options));
    m_webView->SetMargins({30, 200, 30, 250});
    m_isInit = true;
}

void CommonSettingsWebViewPage::Open(int webPageNo) {
    const LumoCommonDefine* define = LumoCommonDefine::instance();
    if (!define) return;  // the asset store has said why
    // A number outside the list yields empty strings and the page still opens: with three entries,
    // 3 or -1 gives a blank title.
    const LumoCommonDefine::WebViewSet page = define->GetWebViewInfo(webPageNo);
    if (!m_isInit) init();
    gameObject().SetActive(true);
    if (engine::Text* title = m_title.get()) title->SetText(page.title);
    m_webView->Load(page.url);
    m_webView->SetVisible(true);
}

void CommonSettingsWebViewPage::Close() {
    // The view is null until the first Open, and Close may come before that.
    if (m_webView) m_webView->SetVisible(false);
    gameObject().SetActive(false);
}

void CommonSettingsWebViewPage::OnDisable() {
    // A page hidden or torn down with its owner takes its web view off the screen with it.
    if (m_webView) m_webView->SetVisible(false);
}

bool CommonSettingsWebViewPage::OnButtonAction(std::string_view action, int32_t) {
    if (action != "Close") return false;
    Close();
    return true;
}
