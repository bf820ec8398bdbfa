#pragma once
// WebPanel: a component that shows one page in a web view while it is enabled, for galleries,
// test scenes and simple screens that need nothing more than an address. The view is created
// from the installed backend (WebView::Create) when the component is first enabled, loads `url`
// then, and is hidden while the component is disabled.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/platform/WebView.h"

namespace engine {

class WebPanel : public Behaviour {
    ENGINE_COMPONENT(WebPanel)
public:
    void Reflect(Reflector& r) override;

    std::string url;     ///< loaded when first enabled (any address WebAddress.h accepts)
    int marginLeft = 0;  ///< screen pixels from each edge to the page
    int marginTop = 0;
    int marginRight = 0;
    int marginBottom = 0;

    /// The view; null until the component is first enabled.
    WebView* view() { return m_view.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::unique_ptr<WebView> m_view;
    int m_loads = 0;          ///< pages reported loaded
    std::string m_loadedUrl;  ///< the last one's address
};

}  // namespace engine
