#pragma once
// WebViewSystem: the frame's part of the drawing web views (HtmlWebView).
//
//   input phase   after the window has pumped its events (order 50, before the UI's event
//                 system): each view applies what its fetcher and its page worker finished and
//                 reports loads; then,
//                 while any view is visible, pointer changes go to the views first (the top-most
//                 view under a press takes it) and only the rest reach the UI; the game's own
//                 pointer and wheel queries see nothing for the frame, while keys stay the
//                 game's, so Escape closes the viewer (Input::ClaimForOverlay).
//   overlay pass  after the UI's (order 200): visible views are drawn over every canvas, later
//                 shown ones over earlier ones.
//
// Views register themselves; the system of the current runtime is created when the first view
// is made, loads or is shown.
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/ui/UIBatch.h"

namespace engine {

class HtmlWebView;
class UIRendererGL;

class WebViewSystem : public Subsystem {
public:
    WebViewSystem();
    ~WebViewSystem() override;

    int order() const override { return 50; }
    void BeginFrame() override;

    /// Creates the current runtime's system if there is a runtime and it has none.
    static void EnsureForCurrentRuntime();
    /// Views alive now, in creation order.
    static const std::vector<HtmlWebView*>& views();
    static void Register(HtmlWebView& view);
    static void Unregister(HtmlWebView& view);

    /// Draw calls of the last overlay pass.
    int drawCalls() const { return m_drawCalls; }

private:
    void DrawOverlay(int width, int height);

    std::shared_ptr<WebViewSystem*> m_self;  ///< lets render callbacks outlive the system safely
    int m_overlayPass = 0;
    int m_shutdownListener = 0;
    std::unique_ptr<UIRendererGL> m_renderer;
    bool m_rendererFailed = false;
    int m_drawCalls = 0;
};

}  // namespace engine
