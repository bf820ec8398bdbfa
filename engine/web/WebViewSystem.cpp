/*
 * Drives the registered web views each frame: BeginFrame pumps them and shares out the input, and
 * DrawOverlay later draws the visible ones. Both work from one registry of plain pointers, which
 * the views must leave before they die. Input is offered from the top view down and drawing goes
 * from the bottom up, both by shownOrder.
 */
#include "engine/web/WebViewSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderHooks.h"
#include "engine/ui/UIRendererGL.h"
#include "engine/web/HtmlWebView.h"

namespace engine {
namespace {

// After the UI (100): pages cover every canvas.
constexpr int kOverlayOrder = 200;

std::vector<HtmlWebView*>& Registry() {
    static std::vector<HtmlWebView*> s_views;
    return s_views;
}

// Compares addresses without dereferencing, so it can be asked about a view that has already been
// destroyed.
bool IsLive(const HtmlWebView* view) {
    const auto& views = Registry();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Visible views, top-most first.
std::vector<HtmlWebView*> VisibleTopFirst() {
    std::vector<HtmlWebView*> out;
    for (HtmlWebView* v : Registry())
        if (v->visible()) out.push_back(v);
    std::sort(out.begin(), out.end(), [](const HtmlWebView* a, const HtmlWebView* b) {
        return a->shownOrder() > b->shownOrder();
    });
    return out;
}

}  // namespace

// The callbacks hold a weak pointer, so one that runs after the system is gone finds nothing to
// lock and does nothing.
WebViewSystem::WebViewSystem() : m_self(std::make_shared<WebViewSystem*>(this)) {
    std::weak_ptr<WebViewSystem*> self = m_self;
    m_overlayPass = RenderHooks::AddOverlayPass(kOverlayOrder, [self](const OverlayContext& ctx) {
        if (auto s = self.lock()) (*s)->DrawOverlay(ctx.width, ctx.height);
    });
    // Leaves m_renderer null, so a later DrawOverlay creates a new one.
    m_shutdownListener = RenderHooks::AddGraphicsShutdownListener([self] {
        if (auto s = self.lock()) (*s)->m_renderer.reset();
    });
}

WebViewSystem::~WebViewSystem() {
    RenderHooks::RemoveOverlayPass(m_overlayPass);
    RenderHooks::RemoveGraphicsShutdownListener(m_shutdownListener);
    if (m_renderer) {
        // Releasing GL objects needs a live context. Without one, Abandon is called first and the
        // unique_ptr then deletes only what remains.
        if (RenderHooks::graphicsAvailable())
            m_renderer.reset();
        else
            m_renderer->Abandon();
    }
}

void WebViewSystem::EnsureForCurrentRuntime() {
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->Get<WebViewSystem>();
}

const std::vector<HtmlWebView*>& WebViewSystem::views() {
    return Registry();
}

void WebViewSystem::Register(HtmlWebView& view) {
    Registry().push_back(&view);
}

void WebViewSystem::Unregister(HtmlWebView& view) {
    std::erase(Registry(), &view);
}

void WebViewSystem::BeginFrame() {
    // Loads first, so that a page that arrived this frame already takes this frame's taps.
    const std::vector<HtmlWebView*> snapshot = Registry();
    // A copy is walked because Pump may create or destroy views, which would invalidate iterators
    // into the registry. Views added meanwhile wait for the next frame.
    for (HtmlWebView* view : snapshot) {
        if (IsLive(view)) view->Pump();
    }

    const std::vector<HtmlWebView*> shown = VisibleTopFirst();
    // With no page showing, nothing is claimed and the input stays as it was.
    if (shown.empty()) return;
    const Vec2 screen = Input::screenSize();
    std::vector<PointerSample> leftForUi;
    for (const PointerSample& sample : Input::pointerSamples()) {
        bool taken = false;
        for (HtmlWebView* view : shown) {
            // Liveness is asked again for every sample, since handling an earlier one may have
            // destroyed a view in the list.
            if (IsLive(view) && view->HandlePointer(sample, screen)) {
                taken = true;
                break;
            }
        }
        if (!taken) leftForUi.push_back(sample);
    }
    if (const float wheel = Input::wheelDelta(); wheel != 0.0f) {
        for (HtmlWebView* view : shown) {
            // Only the top-most view under the mouse scrolls, even if it is already at its end.
            if (IsLive(view) && view->ScreenRect(screen).Contains(Input::mousePosition())) {
                view->ScrollBy(-wheel * HtmlWebView::kWheelStep, screen);
                break;
            }
        }
    }
    Input::ClaimForOverlay(std::move(leftForUi), /*keysStay=*/true);
}

void WebViewSystem::DrawOverlay(int width, int height) {
    // Reset before the early returns, so a frame without pages reports 0.
    m_drawCalls = 0;
    std::vector<HtmlWebView*> shown = VisibleTopFirst();
    if (shown.empty() || width <= 0 || height <= 0) return;
    if (!m_renderer && !m_rendererFailed) {
        m_renderer = UIRendererGL::Create();
        m_rendererFailed = !m_renderer;  // one log line, then pages stay undrawn
    }
    if (!m_renderer) return;
    const Vec2 screen{float(width), float(height)};
    std::reverse(shown.begin(), shown.end());  // bottom-most first
    for (HtmlWebView* view : shown) {
        m_drawCalls += m_renderer->Draw(view->Draw(screen), width, height);
    }
}

}  // namespace engine
