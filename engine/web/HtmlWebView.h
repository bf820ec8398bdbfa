#pragma once
// HtmlWebView: the web view that draws. Pages are fetched by a WebFetcher on its own worker
// thread, laid out by an HtmlPage and drawn by the WebViewSystem over every canvas, inside the
// rectangle the margins leave of the screen. A failed load (refused address, network error, size
// cap, timeout, a redirect to a refused address) shows an error page that names the address and
// the reason; the log gets one line.
//
// Scale: the page is laid out at one CSS pixel per (screen width / 360) screen pixels, at least
// one, so that a page looks the same on a phone-sized portrait screen whatever its resolution.
//
// Input (routed by WebViewSystem): a press inside the rectangle belongs to the view until it is
// released. Dragging more than kDragThreshold screen pixels scrolls the page; a press released
// without dragging is a tap, and a tap on a link loads the link's address (a link to an anchor
// of the same page scrolls to it). The wheel scrolls the view under the pointer.
//
// Callbacks (the options') run from WebViewSystem's frame step on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/platform/WebView.h"
#include "engine/ui/Rect.h"
#include "engine/web/HtmlPage.h"
#include "engine/web/WebFetcher.h"

namespace engine {

struct UIBatchList;

class HtmlWebView : public WebView {
public:
    /// Screen pixels a pressed pointer must travel before the press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;
    /// CSS pixels one wheel notch scrolls.
    static constexpr float kWheelStep = 48.0f;

    explicit HtmlWebView(WebFetchLimits limits = {});
    ~HtmlWebView() override;

    void Init(WebViewOptions options) override;
    void SetMargins(const WebViewMargins& margins) override;
    WebViewMargins margins() const override { return m_margins; }
    void Load(std::string_view url) override;
    void SetVisible(bool visible) override;
    bool visible() const override { return m_visible; }
    std::string url() const override { return m_url; }
    bool loading() const override { return m_mainRequest != 0; }

    // --- Driven by WebViewSystem (tests may call them directly) ---------------------------------

    /// Applies what the fetcher has finished and reports loads through the callbacks. The view
    /// may be destroyed by a callback: Pump returns false then and `this` must not be touched.
    bool Pump();
    /// Blocks until the fetcher has a result or `timeoutMs` passes (tests).
    bool WaitForFetch(long timeoutMs) { return m_fetcher.WaitForResult(timeoutMs); }

    /// The page's rectangle on a screen of `screen` pixels (bottom-left origin).
    Rect ScreenRect(Vec2 screen) const;
    /// Screen pixels per CSS pixel on such a screen.
    static float ScaleFor(Vec2 screen);
    /// Lays the page out for that screen (cheap when nothing changed).
    void Layout(Vec2 screen);
    /// Fills `out` with the view's drawing for a screen of `screen` pixels.
    void Draw(Vec2 screen, UIBatchList& out);
    /// One pointer change: true when the view takes it (a press inside the rectangle, and the
    /// moves and release that follow it).
    bool HandlePointer(const PointerSample& sample, Vec2 screen);
    /// Scrolls by `cssPixels` (positive: further down the page), clamped to the page.
    void ScrollBy(float cssPixels, Vec2 screen);

    float scrollY() const { return m_scrollY; }
    bool showingError() const { return m_showingError; }
    HtmlPage& page() { return m_page; }
    /// Increases each time a view is made visible: later ones are drawn over earlier ones.
    uint64_t shownOrder() const { return m_shownOrder; }

private:
    struct Finished;
    void ApplyMain(WebFetchResult result, Finished& report);
    void RequestSubresources();
    void ShowError(const std::string& address, const std::string& reason);
    void FollowLink(const std::string& address, Vec2 screen);

    WebViewOptions m_options;
    WebViewMargins m_margins;
    WebFetcher m_fetcher;
    HtmlPage m_page;
    std::unordered_map<uint64_t, std::string> m_subrequests;  ///< fetch id -> page's address
    uint64_t m_mainRequest = 0;   ///< fetch id of the load under way; 0 when none
    std::string m_requestedUrl;   ///< as given to the load under way (or the last one)
    bool m_startPending = false;  ///< onStarted still to report
    std::string m_url;            ///< the page shown
    bool m_showingError = false;
    bool m_visible = false;
    uint64_t m_shownOrder = 0;
    float m_scrollY = 0.0f;  ///< CSS pixels from the page's top
    bool m_pressed = false;  ///< a press that began inside the rectangle is held
    bool m_dragging = false;
    Vec2 m_pressAt{0.0f};
    Vec2 m_lastAt{0.0f};
    std::shared_ptr<bool> m_alive;  ///< false once destroyed; Pump checks it after callbacks
};

}  // namespace engine
