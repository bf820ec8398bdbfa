#include "engine/platform/WebView.h"

#include <algorithm>
#include <system_error>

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

bool IsLive(const HeadlessWebView* view) {
    const auto& views = LiveHeadlessViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Reports headless loads at the start of each frame, before the UI sees this frame's input.
class HeadlessWebViewPump : public Subsystem {
public:
    int order() const override { return -100; }
    void BeginFrame() override { HeadlessWebView::DeliverAllPending(); }
};

bool WouldLoad(std::string_view url) {
    const WebAddress address = ClassifyWebAddress(url);
    if (address.kind != WebAddressKind::Bundle) return address.kind != WebAddressKind::Refused;
    std::error_code error;
    return std::filesystem::is_regular_file(address.file, error);
}

}  // namespace

std::unique_ptr<WebView> WebView::Create() {
    if (const Factory& factory = FactorySlot()) {
        if (std::unique_ptr<WebView> view = factory()) return view;
    }
    return std::make_unique<HeadlessWebView>();
}

void WebView::SetFactory(Factory factory) { FactorySlot() = std::move(factory); }

HeadlessWebView::HeadlessWebView() { LiveHeadlessViews().push_back(this); }

HeadlessWebView::~HeadlessWebView() { std::erase(LiveHeadlessViews(), this); }

void HeadlessWebView::Init(WebViewOptions options) {
    m_options = std::move(options);
    ++m_initCount;
}

void HeadlessWebView::SetMargins(const WebViewMargins& margins) {
    m_margins = {std::max(0, margins.left), std::max(0, margins.top), std::max(0, margins.right),
                 std::max(0, margins.bottom)};
}

void HeadlessWebView::Load(std::string_view url) {
    LoadRecord record{std::string(url), WouldLoad(url)};
    m_loads.push_back(record);
    PlatformRecord::Note("webLoads", {{"url", record.url}, {"ok", record.ok}});
    m_pending = std::move(record);
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->Get<HeadlessWebViewPump>();
}

void HeadlessWebView::DeliverPending() {
    if (!m_pending) return;
    const LoadRecord record = std::move(*m_pending);
    m_pending.reset();
    m_url = record.url;
    // Copies: a callback may call Init (replacing them) or destroy this view.
    const WebViewOptions options = m_options;
    if (options.onStarted) options.onStarted(record.url);
    if (!IsLive(this)) return;
    if (record.ok) {
        if (options.onLoaded) options.onLoaded(record.url);
    } else if (options.onError) {
        options.onError(record.url + ": not loadable");
    }
}

void HeadlessWebView::DeliverAllPending() {
    const std::vector<HeadlessWebView*> views = LiveHeadlessViews();
    for (HeadlessWebView* view : views) {
        if (IsLive(view)) view->DeliverPending();
    }
}

}  // namespace engine
