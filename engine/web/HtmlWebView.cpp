/*
 * Carries a page from an address to the screen through two background workers. Load posts a fetch;
 * Pump hands the finished one to ApplyMain, which posts the content to the page worker, and later
 * takes the layout that comes back as m_drawing, which Draw turns into batches. Stylesheets and
 * images named by a layout are fetched the same way and passed on to the worker. m_generation ties
 * a layout to the content it was made from, so late answers are dropped. Outcomes gather in a
 * Finished record, and Pump runs the callbacks from it as its last step.
 */
#include "engine/web/HtmlWebView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/web/PageDrawing.h"
#include "engine/web/WebViewSystem.h"

namespace engine {
namespace {

// Screens are laid out as if they were this many CSS pixels wide: a phone's viewport.
constexpr float kReferenceCssWidth = 360.0f;

// The ampersand is escaped too, so text that already holds "&lt;" shows as those four characters
// instead of turning into a "<". Because the double quote is covered, ApplyMain can also use the
// result inside a double-quoted attribute.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Long addresses hold no spaces; the error page breaks them into lines of a few dozen bytes
// (at character boundaries) so that the whole address shows.
std::string BrokenAddress(std::string_view address) {
    constexpr std::size_t kShown = 400, kLine = 28;
    std::string out;
    std::size_t run = 0;
    for (std::size_t i = 0; i < address.size() && i < kShown; ++i) {
        const auto byte = static_cast<unsigned char>(address[i]);
        // A byte of the form 10xxxxxx continues a UTF-8 character, so the break waits for the next
        // lead byte. If run reaches 28 on the second byte of a two-byte character, that byte is
        // still added and the space comes before the following one.
        if (run >= kLine && (byte & 0xC0) != 0x80) {
            out += ' ';
            run = 0;
        }
        out += Escaped(address.substr(i, 1));
        ++run;
    }
    if (address.size() > kShown) out += "…";
    return out;
}

std::string ErrorPageHtml(std::string_view address, std::string_view reason) {
    return "<!DOCTYPE html><html><head><title>Page not available</title></head>"
           "<body style=\"margin:20px;color:#303030;background:#ffffff\">"
           "<h2 style=\"color:#a02020\">This page cannot be shown</h2>"
           "<p style=\"color:#606060\">" +
           BrokenAddress(address) + "</p><p>" + Escaped(reason) + "</p></body></html>";
}

// An answer without a type is read as HTML. The comparison is exact, so a type that still carried
// a charset parameter would not match.
bool IsHtmlType(const std::string& mime) {
    return mime.empty() || mime == "text/html" || mime == "application/xhtml+xml";
}

std::string WithoutFragment(const std::string& address) {
    return address.substr(0, address.find('#'));
}

}  // namespace

// What one Pump has to report once the view's state is settled.
struct HtmlWebView::Finished {
    bool started = false;
    std::string startedUrl;
    bool done = false;
    bool ok = false;
    std::string loadedUrl;
    std::string error;
    long httpStatus = 0;
};

// The alive flag sits on the heap because Pump must still read it after a callback has destroyed
// the view.
HtmlWebView::HtmlWebView(WebFetchLimits limits)
    : m_fetcher(limits), m_alive(std::make_shared<bool>(true)) {
    WebViewSystem::Register(*this);
    WebViewSystem::EnsureForCurrentRuntime();
}

HtmlWebView::~HtmlWebView() {
    *m_alive = false;
    WebViewSystem::Unregister(*this);
}

void HtmlWebView::Init(WebViewOptions options) {
    m_options = std::move(options);
}

void HtmlWebView::SetMargins(const WebViewMargins& margins) {
    m_margins = {std::max(0, margins.left), std::max(0, margins.top), std::max(0, margins.right),
                 std::max(0, margins.bottom)};
}

void HtmlWebView::Load(std::string_view url) {
    WebViewSystem::EnsureForCurrentRuntime();
    m_fetcher.CancelAll();
    m_subrequests.clear();
    // A layout of the former content may still come back after this; with the flag cleared it is
    // not reported as the outcome of the new load.
    m_reportPending = false;
    m_requestedUrl.assign(url);
    m_mainRequest = m_fetcher.Request(m_requestedUrl, false, m_options.userAgent);
    // onStarted waits for the next Pump, so Load never runs a callback itself. Two Loads between
    // Pumps give one onStarted, with the second address.
    m_startPending = true;
}

void HtmlWebView::SetVisible(bool visible) {
    if (visible && !m_visible) {
        static uint64_t s_nextShown = 0;
        m_shownOrder = ++s_nextShown;
        WebViewSystem::EnsureForCurrentRuntime();
    }
    // A held press is dropped, so its release after the view is shown again is not taken as a tap.
    if (!visible) m_pressed = m_dragging = false;
    m_visible = visible;
}

// m_showingError lets ApplyLayout accept whatever comes back for this page: without it, a refused
// error page would produce another error page, and so on.
void HtmlWebView::ShowError(const std::string& address, const std::string& reason) {
    ShowContent(ErrorPageHtml(address, reason), "about:error");
    m_showingError = true;
    m_url = address;
}

void HtmlWebView::ShowContent(std::string html, std::string url) {
    // The new number makes Pump drop layouts of earlier content that are still on their way, and
    // the emptied m_subrequests makes it skip their fetches.
    m_generation = m_worker.SetContent(std::move(html), std::move(url));
    m_awaitingLayout = true;
    m_subrequests.clear();
    m_scrollY = 0.0f;
    m_anchorPending = true;
}

// Runs no callback, only fills the report that Pump delivers at its end. On success it reads m_url
// and m_loadStatus, so ApplyMain must have set them before.
void HtmlWebView::FinishLoad(bool ok, const std::string& reason, Finished& report) {
    PlatformRecord::Note("webLoads", {{"url", m_requestedUrl}, {"ok", ok}});
    report.done = true;
    report.ok = ok;
    if (!ok) {
        Log::Line("web view: cannot load '", m_requestedUrl, "': ", reason);
        ShowError(m_requestedUrl, reason);
        report.error = m_requestedUrl + ": " + reason;
        return;
    }
    report.loadedUrl = m_url;
    report.httpStatus = m_loadStatus;
}

void HtmlWebView::ApplyMain(WebFetchResult result, Finished& report) {
    m_mainRequest = 0;
    // ok speaks of the fetch, not of the HTTP status: m_loadStatus keeps a 404 for Pump to pass to
    // onHttpError.
    if (!result.ok) {
        FinishLoad(false, result.error, report);
        return;
    }
    std::string html;
    if (IsHtmlType(result.mimeType)) {
        html = std::move(result.body);
    } else if (result.mimeType == "text/plain") {
        html = "<html><body><pre>" + Escaped(result.body) + "</pre></body></html>";
    } else if (result.mimeType == "image/png" || result.mimeType == "image/jpeg") {
        html = "<html><body style=\"margin:0\"><img src=\"" + Escaped(result.url) +
               "\"></body></html>";
    } else {
        FinishLoad(false, "cannot show content of type '" + result.mimeType + "'", report);
        return;
    }
    // The load is reported once the page is read and laid out: it may still be refused.
    ShowContent(std::move(html), result.url);
    m_showingError = false;
    m_url = result.url;
    m_loadStatus = result.status;
    m_reportPending = true;
}

void HtmlWebView::ApplyLayout(PageWorker::Result result, Finished& report) {
    for (const std::string& note : result.notes) Log::Line(note);
    for (PageWorker::Request& request : result.requests) {
        const uint64_t id = m_fetcher.Request(request.address, !request.stylesheet,
                                              m_options.userAgent);
        m_subrequests.emplace(id, Subrequest{std::move(request.address), request.stylesheet});
    }
    // Cleared before FinishLoad, which on a refusal posts the error page and sets it again; the
    // other way round, loading() would be false while that page is laid out.
    m_awaitingLayout = false;
    if (!result.refusal.empty() && !m_showingError) {
        // Refused by its structure or its budget: the load fails after all.
        m_drawing.reset();
        // Otherwise the error page's own layout would report the failed load a second time, as a
        // success.
        m_reportPending = false;
        FinishLoad(false, result.refusal, report);
        return;
    }
    m_drawing = std::move(result.drawing);
    if (m_reportPending) {
        m_reportPending = false;
        FinishLoad(true, {}, report);
    }
}

bool HtmlWebView::Pump() {
    Finished report;
    if (m_startPending) {
        m_startPending = false;
        report.started = true;
        report.startedUrl = m_requestedUrl;
    }
    // Fetches are handled before layouts: if ApplyMain posts new content, m_generation has moved
    // on and layouts of the page before it fail the test below.
    for (WebFetchResult& result : m_fetcher.TakeFinished()) {
        if (result.id == m_mainRequest) {
            ApplyMain(std::move(result), report);
            continue;
        }
        auto it = m_subrequests.find(result.id);
        if (it == m_subrequests.end()) continue;
        const Subrequest sub = std::move(it->second);
        m_subrequests.erase(it);
        // Failures are passed on too: a stylesheet with ok false, an image with width 0.
        if (sub.stylesheet)
            m_worker.ProvideStylesheet(m_generation, sub.address, result.ok,
                                       std::move(result.body));
        else
            m_worker.ProvideImage(m_generation, sub.address, result.ok ? result.imageWidth : 0,
                                  result.imageHeight, std::move(result.rgba), result.pixelWidth,
                                  result.pixelHeight);
    }
    for (PageWorker::Result& result : m_worker.TakeResults()) {
        if (result.generation == m_generation) ApplyLayout(std::move(result), report);
    }
    Layout(Input::screenSize());

    // Callbacks last, on copies: any of them may call Load or Init, or destroy this view.
    const std::shared_ptr<bool> alive = m_alive;
    const WebViewOptions options = m_options;
    if (report.started && options.onStarted) options.onStarted(report.startedUrl);
    // The flag is read through the local pointer, because m_alive itself is gone if a callback
    // destroyed the view.
    if (!*alive || !report.done) return *alive;
    if (!report.ok) {
        if (options.onError) options.onError(report.error);
        return *alive;
    }
    // A status of 404 gives onHttpError("404") and then onLoaded as well, since a page was laid
    // out.
    if (report.httpStatus >= 400 && options.onHttpError)
        options.onHttpError(std::to_string(report.httpStatus));
    if (!*alive) return false;
    if (options.onLoaded) options.onLoaded(report.loadedUrl);
    return *alive;
}

bool HtmlWebView::WaitForPage(long timeoutMs) {
    return m_worker.WaitForResult(timeoutMs);
}

// A 1080-pixel-wide screen gives 3; a 320-pixel one would give 0.89 and gets 1.
float HtmlWebView::ScaleFor(Vec2 screen) {
    return std::max(1.0f, screen.x / kReferenceCssWidth);
}

Rect HtmlWebView::ScreenRect(Vec2 screen) const {
    const float left = float(m_margins.left), right = float(m_margins.right);
    const float top = float(m_margins.top), bottom = float(m_margins.bottom);
    return {left, bottom, std::max(0.0f, screen.x - left - right),
            std::max(0.0f, screen.y - top - bottom)};
}

void HtmlWebView::Layout(Vec2 screen) {
    // Before any screen is known, lay out for a phone's, so that loads still finish.
    if (screen.x <= 0.0f || screen.y <= 0.0f) screen = {kReferenceCssWidth, 640.0f};
    const Rect rect = ScreenRect(screen);
    const float scale = ScaleFor(screen);
    const Viewport viewport{static_cast<int>(rect.width / scale),
                            static_cast<int>(rect.height / scale), scale};
    // Pump, Draw and HandlePointer all call Layout, so the worker is told only of real changes.
    // The first call always counts as one: m_viewport starts with scale 0 and ScaleFor gives at
    // least 1.
    if (!(viewport == m_viewport)) {
        m_viewport = viewport;
        m_worker.SetViewport(viewport.cssWidth, viewport.cssHeight, viewport.scale);
    }
    // An address with an anchor opens scrolled to it.
    if (m_anchorPending && m_drawing && m_drawing->cssHeight > 0) {
        m_anchorPending = false;
        if (const std::size_t hash = m_url.find('#');
            hash != std::string::npos && !m_showingError) {
            if (const int top = m_drawing->AnchorTop(std::string_view(m_url).substr(hash + 1));
                top >= 0)
                m_scrollY = float(top);
        }
    }
    ScrollBy(0.0f, screen);  // keeps the scroll inside a page that shrank
}

const UIBatchList& HtmlWebView::Draw(Vec2 screen) {
    // Layout comes first because it can move m_scrollY, which is part of the state compared below.
    Layout(screen);
    const Rect rect = ScreenRect(screen);
    // A page that did not move costs nothing to draw again.
    const DrawnState now{m_drawing.get(), rect, m_scrollY, screen, m_options.transparent};
    if (m_drawn && now == m_drawnState) return m_batches;
    m_drawnState = now;
    m_drawn = true;
    if (m_drawing)
        m_drawing->Draw(rect, m_scrollY, screen, m_options.transparent, m_batches);
    else
        DrawLoading(rect, screen);
    return m_batches;
}

// While a page is read and laid out: the view's background and a bar across its top.
void HtmlWebView::DrawLoading(const Rect& rect, Vec2 screen) {
    PageDrawing loading;
    loading.clips.push_back({});
    const float scale = ScaleFor(screen);
    PageDrawing::Item bar;
    bar.box = {0.0f, 0.0f, rect.width, std::max(2.0f, 2.0f * scale)};
    const uint8_t grey[4] = {160, 160, 160, 255};
    std::copy(std::begin(grey), std::end(grey), bar.color);
    loading.items.push_back(bar);
    loading.Index();
    loading.Draw(rect, 0.0f, screen, m_options.transparent, m_batches);
}

void HtmlWebView::ScrollBy(float cssPixels, Vec2 screen) {
    const Rect rect = ScreenRect(screen);
    const float visible = rect.height / ScaleFor(screen);
    const float height = m_drawing ? float(m_drawing->cssHeight) : 0.0f;
    // Largest offset that still fills the rectangle: a page 2000 CSS pixels high in 640 visible
    // ones scrolls to 1360 at most. A page shorter than the view, or none, gives 0.
    const float limit = std::max(0.0f, height - visible);
    m_scrollY = std::clamp(m_scrollY + cssPixels, 0.0f, limit);
}

void HtmlWebView::FollowLink(const std::string& address, Vec2 screen) {
    const std::size_t hash = address.find('#');
    // While an error page shows, m_url is the address that failed, so a link to it has to load
    // again instead of scrolling.
    if (hash != std::string::npos && !m_showingError &&
        WithoutFragment(address) == WithoutFragment(m_url)) {
        if (const int top =
                m_drawing ? m_drawing->AnchorTop(std::string_view(address).substr(hash + 1)) : -1;
            top >= 0) {
            // From 0, ScrollBy lands on the anchor's top or, near the page's end, on the largest
            // offset. An anchor the page does not have leaves the scroll alone.
            m_scrollY = 0.0f;
            ScrollBy(float(top), screen);
        }
        return;
    }
    Load(address);
}

bool HtmlWebView::HandlePointer(const PointerSample& sample, Vec2 screen) {
    if (!m_visible) return false;
    const Rect rect = ScreenRect(screen);
    switch (sample.phase) {
        case PointerPhase::Down:
            if (!rect.Contains(sample.position)) return false;
            m_pressed = true;
            m_dragging = false;
            m_pressAt = m_lastAt = sample.position;
            return true;
        case PointerPhase::Move:
            if (!m_pressed) return false;
            if (!m_dragging && glm::length(sample.position - m_pressAt) > kDragThreshold)
                m_dragging = true;
            if (m_dragging) {
                Layout(screen);
                // Content follows the finger: moving up (y grows) shows more of the page below.
                ScrollBy((sample.position.y - m_lastAt.y) / ScaleFor(screen), screen);
            }
            // Updated before the drag starts as well, so crossing the threshold does not make the
            // page jump: press at y 100, move to 108, then to 112 scrolls by the last 4 screen
            // pixels, not 12.
            m_lastAt = sample.position;
            return true;
        case PointerPhase::Up: {
            if (!m_pressed) return false;
            m_pressed = false;
            if (m_dragging) return true;
            Layout(screen);
            const float scale = ScaleFor(screen);
            // The tap is located by where the press began. Screen y grows upwards, page y
            // downwards: with scale 3, the rectangle's top at 1920, a press at 1620 and a scroll
            // of 100, y is 300 / 3 + 100 = 200.
            const int x = static_cast<int>((m_pressAt.x - rect.x) / scale);
            const int y = static_cast<int>((rect.yMax() - m_pressAt.y) / scale + m_scrollY);
            const std::string link = m_drawing ? m_drawing->LinkAt(x, y) : std::string();
            if (!link.empty()) FollowLink(link, screen);
            return true;
        }
    }
    return false;
}

}  // namespace engine
