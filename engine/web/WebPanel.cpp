/*
 * Keeps one web view per component across enabling and disabling; setup runs once, so later
 * changes to the address or margins do not reach the view from here.
 */
#include "engine/web/WebPanel.h"

namespace engine {

void WebPanel::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("url", url);
    r.Field("marginLeft", marginLeft);
    r.Field("marginTop", marginTop);
    r.Field("marginRight", marginRight);
    r.Field("marginBottom", marginBottom);
    r.Field("m_loads", m_loads, FieldUse::Runtime);
    r.Field("m_loadedUrl", m_loadedUrl, FieldUse::Runtime);
}

void WebPanel::OnEnable() {
    if (!m_view) {
        m_view = WebView::Create();
        WebViewOptions options;
        // The view dies with this component, so the callback never outlives `this`.
        options.onLoaded = [this](const std::string& address) {
            ++m_loads;
            m_loadedUrl = address;
        };
        // Init comes before Load so that the callback is in place before a page can be reported.
        m_view->Init(std::move(options));
        m_view->SetMargins({marginLeft, marginTop, marginRight, marginBottom});
        if (!url.empty()) m_view->Load(url);
    }
    m_view->SetVisible(true);
}

void WebPanel::OnDisable() {
    if (m_view) m_view->SetVisible(false);
}

}  // namespace engine
