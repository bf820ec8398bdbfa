/*
 * Creates web views through an installable factory and implements the headless backend. Load only
 * records the address and leaves it pending; the pump reports it at the start of a frame, which
 * keeps callbacks out of the Load call. A list of live views, kept by constructor and destructor,
 * drives both delivery and the claiming of pointer input.
 */
#include "engine/platform/WebView.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessWebView.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/platform/WebAddress.h"

namespace engine {
namespace {

WebView::Factory& FactorySlot() {
    static WebView::Factory s_factory;
    return s_factory;
}

// Headless views alive now, so that the frame can report their loads and a view destroyed inside
// a callback is skipped rather than called.
std::vector<HeadlessWebView*>& LiveHeadlessViews() {
    static std::vector<HeadlessWebView*> s_views;
    return s_views;
}

// Compares addresses without dereferencing, so it may be asked about a view that is already
// destroyed.
bool IsLive(const HeadlessWebView* view) {
    const auto& views = LiveHeadlessViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Reports headless loads at the start of each frame and takes the input of visible views,
// before the UI's event system sees this frame's input.
class HeadlessWebViewPump : public Subsystem {
public:
    int order() const override { return 50; }
    void BeginFrame() override {
        // Loads come first, so a view that a callback shows, hides or destroys already counts as
        // such when input is claimed.
        HeadlessWebView::DeliverAllPending();
        HeadlessWebView::ClaimInput();
    }
};

// The rectangle the margins leave of `screen`, bottom-left origin: x0, y0, x1, y1.
bool InsideMargins(const WebViewMargins& m, Vec2 screen, Vec2 p) {
    // With a 600 pixel high screen, top 50 and bottom 100, y from 100 to 550 is inside, edges
    // included.
    return p.x >= float(m.left) && p.x <= screen.x - float(m.right) && p.y >= float(m.bottom) &&
           p.y <= screen.y - float(m.top);
}

bool WouldLoad(std::string_view url) {
    const WebAddress address = ClassifyWebAddress(url);
    // Network and data addresses count as loadable by kind alone, with nothing fetched; a bundle
    // address also needs its file to exist.
    if (address.kind != WebAddressKind::Bundle) return address.kind != WebAddressKind::Refused;
    std::error_code error;
    return std::filesystem::is_regular_file(address.file, error);
}

}  // namespace

std::unique_ptr<WebView> WebView::Create() {
    if (const Factory& factory = FactorySlot()) {
        // A factory that returns null falls through to the headless view, so the caller still gets
        // a view.
        if (std::unique_ptr<WebView> view = factory()) return view;
    }
    return std::make_unique<HeadlessWebView>();
}

void WebView::SetFactory(Factory factory) {
    FactorySlot() = std::move(factory);
}

HeadlessWebView::HeadlessWebView() {
    LiveHeadlessViews().push_back(this);
}

HeadlessWebView::~HeadlessWebView() {
    std::erase(LiveHeadlessViews(), this);
}

void HeadlessWebView::Init(WebViewOptions options) {
    m_options = std::move(options);
    ++m_initCount;
}

void HeadlessWebView::SetMargins(const WebViewMargins& margins) {
    m_margins = {std::max(0, margins.left), std::max(0, margins.top), std::max(0, margins.right),
                 std::max(0, margins.bottom)};
}

void HeadlessWebView::Load(std::string_view url) {
    // The outcome is settled here, not at delivery: a bundle file that appears in between does not
    // change it.
    LoadRecord record{std::string(url), WouldLoad(url)};
    m_loads.push_back(record);
    PlatformRecord::Note("webLoads", {{"url", record.url}, {"ok", record.ok}});
    // Overwrites a load still waiting, which then never reports, though it stays in m_loads. The
    // move comes last because the lines above still read the record.
    m_pending = std::move(record);
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->Get<HeadlessWebViewPump>();
}

void HeadlessWebView::DeliverPending() {
    if (!m_pending) return;
    const LoadRecord record = std::move(*m_pending);
    // Cleared before any callback runs, so an address loaded from inside one becomes a new pending
    // load instead of being wiped.
    m_pending.reset();
    m_url = record.url;
    // Copies: a callback may call Init (replacing them) or destroy this view.
    const WebViewOptions options = m_options;
    if (options.onStarted) options.onStarted(record.url);
    // onStarted may have destroyed this view; the local copies would still be usable, but no
    // further callback is due.
    if (!IsLive(this)) return;
    if (record.ok) {
        if (options.onLoaded) options.onLoaded(record.url);
    } else if (options.onError) {
        options.onError(record.url + ": not loadable");
    }
}

void HeadlessWebView::SetVisible(bool visible) {
    m_visible = visible;
    // Forgets a press in progress, so a view shown again takes no moves until a new press lands
    // inside it.
    if (!visible) m_pressed = false;
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->Get<HeadlessWebViewPump>();
}

void HeadlessWebView::ClaimInput() {
    std::vector<HeadlessWebView*> shown;
    for (HeadlessWebView* view : LiveHeadlessViews())
        if (view->m_visible) shown.push_back(view);
    // Returning before the claim leaves the frame's input untouched when no view is visible.
    if (shown.empty()) return;
    const Vec2 screen = Input::screenSize();
    std::vector<PointerSample> leftForUi;
    for (const PointerSample& sample : Input::pointerSamples()) {
        bool taken = false;
        for (HeadlessWebView* view : shown) {
            // Only a press is tested by position. Later samples follow m_pressed, so a drag that
            // leaves the rectangle stays with the view until release, and one that began outside
            // goes to the UI. Where views overlap, the one created first takes the press.
            if (sample.phase == PointerPhase::Down) {
                if (!InsideMargins(view->m_margins, screen, sample.position)) continue;
                view->m_pressed = true;
            } else if (!view->m_pressed) {
                continue;
            } else if (sample.phase == PointerPhase::Up) {
                view->m_pressed = false;
            }
            taken = true;
            break;
        }
        if (!taken) leftForUi.push_back(sample);
    }
    Input::ClaimForOverlay(std::move(leftForUi), /*keysStay=*/true);
}

void HeadlessWebView::DeliverAllPending() {
    // A copy, since callbacks may create or destroy views and so change the list during the loop.
    // Views created meanwhile wait for the next delivery.
    const std::vector<HeadlessWebView*> views = LiveHeadlessViews();
    for (HeadlessWebView* view : views) {
        if (IsLive(view)) view->DeliverPending();
    }
}

}  // namespace engine
