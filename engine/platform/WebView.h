#pragma once
// WebView: an in-app browser page laid over the application's own drawing, inside the rectangle
// that its margins leave of the screen. The verbs are the ones a phone's web view offers: set it
// up once with options, set the margins, load an address, show or hide it; a page-loaded callback
// says when a page has arrived.
//
// Backends: HtmlWebView (engine/web: fetches with libcurl on a worker thread, lays pages out with
// litehtml and draws them over every canvas) and HeadlessWebView (loads nothing, records every
// load, for tests and headless runs). Game code creates its views through WebView::Create(),
// which uses the backend the host installed.
//
// Addresses a view loads: http and https, and documents shipped under assets/ through the
// bundle scheme ("bundle://Docs/Terms.html" is assets/Docs/Terms.html; paths that leave the
// folder are refused). Anything else (javascript:, file:, data: beyond a small size, a redirect
// to any of those) shows an error page instead and touches neither the disk nor the network.
// WebAddress.h holds that rule.
//
// Input: while a view is visible it takes the pointer inside its rectangle before the UI, and
// the game under it receives no pointer or key input at all.
//
// Callbacks run on the main thread during a frame, never inside the call that caused them. The
// receiver may load another address, hide the view or destroy it inside a callback.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// How a view is set up, once, before its first load. Callbacks that are not set are not invoked.
struct WebViewOptions {
    /// No page background is painted; the application shows through where the page has none.
    bool transparent = false;
    /// The user may zoom the page (a phone's pinch). The drawing backend has no zoom gesture and
    /// always shows pages at their CSS pixel size.
    bool zoom = true;
    /// Sent as the User-Agent header; empty means the backend's own.
    std::string userAgent;
    /// Options of phone backends (which of the platform's web engines, and its content mode); the
    /// drawing backend has a single engine and ignores both.
    bool preferNewerEngine = true;
    int contentMode = 0;

    /// A page has arrived and is shown; the argument is its address after any redirects. Once per
    /// successful load; a load replaced by a newer one before it arrives never reports.
    std::function<void(const std::string& url)> onLoaded;
    /// A load has started; the argument is the address as requested.
    std::function<void(const std::string& url)> onStarted;
    /// A load failed (refused address, network error, size cap, timeout) and the error page is
    /// shown; the argument is "ADDRESS: reason". Once per failed load, instead of onLoaded.
    std::function<void(const std::string& message)> onError;
    /// An http or https answer came with a status of 400 or more; the argument is the status code
    /// as text. The body is still shown and onLoaded still reports the load.
    std::function<void(const std::string& status)> onHttpError;
};

/// Distances from the screen's edges to the page's rectangle, in screen pixels (not reference
/// pixels, not fractions).
struct WebViewMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    friend bool operator==(const WebViewMargins&, const WebViewMargins&) = default;
};

class WebView {
public:
    virtual ~WebView() = default;

    /// Sets the view up. Calling it again replaces the options (and the callbacks).
    virtual void Init(WebViewOptions options) = 0;
    /// Sets the margins; the page is laid out again to the new width. Default: all 0 (the whole
    /// screen). Negative values count as 0.
    virtual void SetMargins(const WebViewMargins& margins) = 0;
    virtual WebViewMargins margins() const = 0;
    /// Starts loading `url`; a load still under way is abandoned. The view keeps showing the
    /// previous page until the new one (or the error page) arrives.
    virtual void Load(std::string_view url) = 0;
    /// Shows or hides the view. A new view is hidden. Loads go on while hidden.
    virtual void SetVisible(bool visible) = 0;
    virtual bool visible() const = 0;
    /// The address of the page shown (after redirects); empty before the first page arrives.
    /// While the error page is shown it is the address that failed.
    virtual std::string url() const = 0;
    /// True while a load is under way.
    virtual bool loading() const = 0;

    // --- Backends ------------------------------------------------------------------------------

    using Factory = std::function<std::unique_ptr<WebView>()>;

    /// A new view from the installed backend; a HeadlessWebView until the host installs one.
    static std::unique_ptr<WebView> Create();
    /// Installs the backend that Create uses (the host at start-up, tests per test). An empty
    /// factory installs the headless one again. Views already created keep their backend.
    static void SetFactory(Factory factory);
};

}  // namespace engine
