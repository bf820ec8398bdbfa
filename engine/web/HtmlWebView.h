#pragma once
// HtmlWebView: the web view that draws. Pages are fetched by a WebFetcher on its own worker
// thread, read and laid out by a PageWorker on another (the frame never waits for either; a
// loading state shows meanwhile) and drawn by the WebViewSystem over every canvas, inside the
// rectangle the margins leave of the screen. A page refused by its structure or its layout
// budget fails its load like a network error. A failed load (refused address, network error, size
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
#include "engine/ui/UIBatch.h"
#include "engine/web/PageWorker.h"
#include "engine/web/WebFetcher.h"

namespace engine {

class PageDrawing;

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
    /// A load is under way until its page has been read and laid out (or refused).
    bool loading() const override { return m_mainRequest != 0 || m_awaitingLayout; }

    // --- Driven by WebViewSystem (tests may call them directly) ---------------------------------

    /// Applies what the fetcher has finished and reports loads through the callbacks. The view
    /// may be destroyed by a callback: Pump returns false then and `this` must not be touched.
    bool Pump();
    /// Blocks until the fetcher has a result or `timeoutMs` passes (tests).
    bool WaitForFetch(long timeoutMs) { return m_fetcher.WaitForResult(timeoutMs); }
    /// Blocks until the page's worker has a layout or `timeoutMs` passes (tests, benchmarks).
    bool WaitForPage(long timeoutMs);

    /// The page's rectangle on a screen of `screen` pixels (bottom-left origin).
    Rect ScreenRect(Vec2 screen) const;
    /// Screen pixels per CSS pixel on such a screen.
    static float ScaleFor(Vec2 screen);
    /// Asks for a layout for that screen when its viewport changed; the layout itself happens
    /// on the page's worker and shows from a later Pump on.
    void Layout(Vec2 screen);
    /// The view's drawing for a screen of `screen` pixels: the laid-out page, or a loading state
    /// while there is none. Rebuilt only when the page, the scroll or the screen changed.
    const UIBatchList& Draw(Vec2 screen);
    /// One pointer change: true when the view takes it (a press inside the rectangle, and the
    /// moves and release that follow it).
    bool HandlePointer(const PointerSample& sample, Vec2 screen);
    /// Scrolls by `cssPixels` (positive: further down the page), clamped to the page.
    void ScrollBy(float cssPixels, Vec2 screen);

    float scrollY() const { return m_scrollY; }
    bool showingError() const { return m_showingError; }
    /// The page shown, as last laid out; null while loading or refused.
    const std::shared_ptr<const PageDrawing>& drawing() const { return m_drawing; }
    /// Increases each time a view is made visible: later ones are drawn over earlier ones.
    uint64_t shownOrder() const { return m_shownOrder; }

private:
    struct Finished;
    struct Subrequest {
        std::string address;
        bool stylesheet = false;
    };
    struct Viewport {
        int cssWidth = 0, cssHeight = 0;
        float scale = 0.0f;
        friend bool operator==(const Viewport&, const Viewport&) = default;
    };
    struct DrawnState {
        const PageDrawing* drawing = nullptr;
        Rect rect;
        float scrollY = 0.0f;
        Vec2 screen{0.0f};
        bool transparent = false;
        friend bool operator==(const DrawnState&, const DrawnState&) = default;
    };
    void ApplyMain(WebFetchResult result, Finished& report);
    void ApplyLayout(PageWorker::Result result, Finished& report);
    void FinishLoad(bool ok, const std::string& reason, Finished& report);
    void ShowContent(std::string html, std::string url);
    void ShowError(const std::string& address, const std::string& reason);
    void FollowLink(const std::string& address, Vec2 screen);
    void DrawLoading(const Rect& rect, Vec2 screen);

    WebViewOptions m_options;
    WebViewMargins m_margins;
    WebFetcher m_fetcher;
    PageWorker m_worker;
    uint64_t m_generation = 0;                    ///< of the content posted last
    std::shared_ptr<const PageDrawing> m_drawing;  ///< shown; null while loading
    bool m_awaitingLayout = false;  ///< content posted, its first layout not back yet
    bool m_reportPending = false;   ///< the load is reported with that layout
    bool m_anchorPending = false;   ///< scroll to the address's anchor once laid out
    long m_loadStatus = 0;
    Viewport m_viewport;
    UIBatchList m_batches;
    DrawnState m_drawnState;
    bool m_drawn = false;
    std::unordered_map<uint64_t, Subrequest> m_subrequests;  ///< fetch id -> what it is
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
