#include "engine/web/HtmlWebView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/PlatformRecord.h"
#include "engine/web/WebViewSystem.h"

namespace engine {
namespace {

// Screens are laid out as if they were this many CSS pixels wide: a phone's viewport.
constexpr float kReferenceCssWidth = 360.0f;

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
    m_requestedUrl.assign(url);
    m_mainRequest = m_fetcher.Request(m_requestedUrl, false, m_options.userAgent);
    m_startPending = true;
}

void HtmlWebView::SetVisible(bool visible) {
    if (visible && !m_visible) {
        static uint64_t s_nextShown = 0;
        m_shownOrder = ++s_nextShown;
        WebViewSystem::EnsureForCurrentRuntime();
    }
    if (!visible) m_pressed = m_dragging = false;
    m_visible = visible;
}

void HtmlWebView::ShowError(const std::string& address, const std::string& reason) {
    m_page.SetContent(ErrorPageHtml(address, reason), "about:error");
    m_showingError = true;
    m_url = address;
    m_scrollY = 0.0f;
}

void HtmlWebView::ApplyMain(WebFetchResult result, Finished& report) {
    m_mainRequest = 0;
    report.done = true;
    std::string reason = result.error;
    if (result.ok) {
        if (IsHtmlType(result.mimeType)) {
            m_page.SetContent(result.body, result.url);
            if (!m_page.refusal().empty()) {
                result.ok = false;
                reason = m_page.refusal();
            }
        } else if (result.mimeType == "text/plain") {
            m_page.SetContent("<html><body><pre>" + Escaped(result.body) + "</pre></body></html>",
                              result.url);
        } else if (result.mimeType == "image/png" || result.mimeType == "image/jpeg") {
            m_page.SetContent("<html><body style=\"margin:0\"><img src=\"" + Escaped(result.url) +
                                  "\"></body></html>",
                              result.url);
        } else {
            result.ok = false;
            reason = "cannot show content of type '" + result.mimeType + "'";
        }
    }
    PlatformRecord::Note("webLoads", {{"url", m_requestedUrl}, {"ok", result.ok}});
    report.ok = result.ok;
    if (!result.ok) {
        Log::Line("web view: cannot load '", m_requestedUrl, "': ", reason);
        ShowError(m_requestedUrl, reason);
        report.error = m_requestedUrl + ": " + reason;
        return;
    }
    m_showingError = false;
    m_url = result.url;
    m_scrollY = 0.0f;
    report.loadedUrl = result.url;
    report.httpStatus = result.status;
    // An address with an anchor opens scrolled to it once laid out.
    RequestSubresources();
}

void HtmlWebView::RequestSubresources() {
    for (std::string& address : m_page.TakeRequests()) {
        const bool image = !m_page.IsStylesheetRequest(address);
        const uint64_t id = m_fetcher.Request(address, image, m_options.userAgent);
        m_subrequests.emplace(id, std::move(address));
    }
}

bool HtmlWebView::Pump() {
    Finished report;
    if (m_startPending) {
        m_startPending = false;
        report.started = true;
        report.startedUrl = m_requestedUrl;
    }
    for (WebFetchResult& result : m_fetcher.TakeFinished()) {
        if (result.id == m_mainRequest) {
            ApplyMain(std::move(result), report);
            continue;
        }
        auto it = m_subrequests.find(result.id);
        if (it == m_subrequests.end()) continue;
        const std::string address = std::move(it->second);
        m_subrequests.erase(it);
        if (m_page.IsStylesheetRequest(address))
            m_page.ProvideStylesheet(address, result.ok, std::move(result.body));
        else
            m_page.ProvideImage(address, result.ok ? result.imageWidth : 0, result.imageHeight,
                                std::move(result.rgba), result.pixelWidth, result.pixelHeight);
    }
    RequestSubresources();

    // Callbacks last, on copies: any of them may call Load or Init, or destroy this view.
    const std::shared_ptr<bool> alive = m_alive;
    const WebViewOptions options = m_options;
    if (report.started && options.onStarted) options.onStarted(report.startedUrl);
    if (!*alive || !report.done) return *alive;
    if (!report.ok) {
        if (options.onError) options.onError(report.error);
        return *alive;
    }
    if (report.httpStatus >= 400 && options.onHttpError)
        options.onHttpError(std::to_string(report.httpStatus));
    if (!*alive) return false;
    if (options.onLoaded) options.onLoaded(report.loadedUrl);
    return *alive;
}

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
    const Rect rect = ScreenRect(screen);
    const float scale = ScaleFor(screen);
    const bool wasEmpty = m_page.contentHeight() == 0;
    m_page.Layout(static_cast<int>(rect.width / scale), static_cast<int>(rect.height / scale),
                  scale);
    RequestSubresources();
    // An address with an anchor opens scrolled to it.
    if (wasEmpty && m_page.contentHeight() > 0) {
        if (const std::size_t hash = m_url.find('#');
            hash != std::string::npos && !m_showingError) {
            if (const int top = m_page.AnchorTop(std::string_view(m_url).substr(hash + 1));
                top >= 0)
                m_scrollY = float(top);
        }
    }
    ScrollBy(0.0f, screen);  // keeps the scroll inside a page that shrank
}

void HtmlWebView::Draw(Vec2 screen, UIBatchList& out) {
    Layout(screen);
    m_page.Draw(ScreenRect(screen), m_scrollY, screen, m_options.transparent, out);
}

void HtmlWebView::ScrollBy(float cssPixels, Vec2 screen) {
    const Rect rect = ScreenRect(screen);
    const float visible = rect.height / ScaleFor(screen);
    const float limit = std::max(0.0f, float(m_page.contentHeight()) - visible);
    m_scrollY = std::clamp(m_scrollY + cssPixels, 0.0f, limit);
}

void HtmlWebView::FollowLink(const std::string& address, Vec2 screen) {
    const std::size_t hash = address.find('#');
    if (hash != std::string::npos && !m_showingError &&
        WithoutFragment(address) == WithoutFragment(m_url)) {
        if (const int top = m_page.AnchorTop(std::string_view(address).substr(hash + 1));
            top >= 0) {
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
            m_lastAt = sample.position;
            return true;
        case PointerPhase::Up: {
            if (!m_pressed) return false;
            m_pressed = false;
            if (m_dragging) return true;
            Layout(screen);
            const float scale = ScaleFor(screen);
            const int x = static_cast<int>((m_pressAt.x - rect.x) / scale);
            const int y = static_cast<int>((rect.yMax() - m_pressAt.y) / scale + m_scrollY);
            const std::string link = m_page.Tap(x, y);
            if (!link.empty()) FollowLink(link, screen);
            return true;
        }
    }
    return false;
}

}  // namespace engine
