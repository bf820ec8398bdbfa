#pragma once
// A web view with no page behind it: nothing is fetched or drawn. Every Load is recorded (here
// and in the platform record's "webLoads" channel as {url, ok}), and at the start of the next
// frame the view reports it as the drawing backend would: onStarted, then onLoaded with the
// address when WebAddress.h accepts it (a bundled document must also exist), onError otherwise.
// While visible it takes input as the drawing backend does: presses inside its rectangle (and
// what follows them until release) never reach the UI, and the game's input queries see nothing
// for the frame, so that a headless run reacts to taps as a player's device would.
// The backend of headless runs and of tests that only need to know what was opened.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/WebView.h"

namespace engine {

class HeadlessWebView : public WebView {
public:
    /// One recorded Load call.
    struct LoadRecord {
        std::string url;  ///< as given to Load
        bool ok = false;  ///< the address would have loaded

        friend bool operator==(const LoadRecord&, const LoadRecord&) = default;
    };

    HeadlessWebView();
    ~HeadlessWebView() override;
    HeadlessWebView(const HeadlessWebView&) = delete;
    HeadlessWebView& operator=(const HeadlessWebView&) = delete;

    void Init(WebViewOptions options) override;
    void SetMargins(const WebViewMargins& margins) override;
    WebViewMargins margins() const override { return m_margins; }
    void Load(std::string_view url) override;
    void SetVisible(bool visible) override;
    bool visible() const override { return m_visible; }
    std::string url() const override { return m_url; }
    bool loading() const override { return m_pending.has_value(); }

    /// Every Load call, oldest first.
    const std::vector<LoadRecord>& loads() const { return m_loads; }
    /// How often Init was called.
    int initCount() const { return m_initCount; }
    /// Reports a load still pending now instead of at the next frame (tests without a runtime).
    void DeliverPending();
    /// Reports the pending loads of every headless view; the frame does this at its start.
    static void DeliverAllPending();
    /// Takes this frame's input for the visible headless views (the frame's input phase).
    static void ClaimInput();

private:
    WebViewOptions m_options;
    WebViewMargins m_margins;
    std::vector<LoadRecord> m_loads;
    std::optional<LoadRecord> m_pending;  ///< the latest Load not yet reported
    std::string m_url;                    ///< address of the page "shown"
    bool m_visible = false;
    bool m_pressed = false;  ///< a press that began inside the rectangle is held
    int m_initCount = 0;
};

}  // namespace engine
