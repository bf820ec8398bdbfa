// epoxy first: it must come before SDL's GL headers.
#include <epoxy/gl.h>

#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Display.h"
#include "engine/platform/SdlInputPump.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderTarget.h"

namespace engine {
namespace {

// Set by Create once the renderer exists and cleared by Close of the same window, so it never
// points at a window that has no GL context.
SdlWindow* g_activeWindow = nullptr;

}  // namespace

// Everything one open window owns. Close replaces the whole object instead of resetting fields, so
// a reference to it must not be used after Close. The input pump and the Display listener hold its
// raw address, and both are disconnected before it is replaced.
struct SdlWindow::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    bool videoStarted = false;
    bool headless = false;
    bool vsync = false;
    int refreshRate = 0;  ///< Hz, 0 when unknown
    int windowW = 0, windowH = 0, drawableW = 0, drawableH = 0;
    bool requestsDirty = true;
    int appliedW = -1, appliedH = -1, appliedSamples = -1;  ///< the requests last applied
    bool fullscreen = false;
    WindowPlacement windowed;  ///< the placement to return to from fullscreen
    SdlInputPump input;

    /// A window point as a render-target pixel: input lands where the picture is drawn.
    static Vec2 WindowToRender(const void* self, Vec2 p) {
        // The pump gets this as a plain function with an untyped pointer, which Create sets to the
        // State. Sizes are read at each call, so a resize or a new target takes effect without
        // attaching the pump again.
        const State& s = *static_cast<const State*>(self);
        const int rw = s.renderer ? s.renderer->targetWidth() : 0;
        const int rh = s.renderer ? s.renderer->targetHeight() : 0;
        return WindowToRenderPoint(p, {float(s.windowW), float(s.windowH)},
                                   {float(s.drawableW), float(s.drawableH)},
                                   {float(rw), float(rh)});
    }
};

SdlWindow::SdlWindow() : m(std::make_unique<State>()) {}
SdlWindow::~SdlWindow() {
    Close();
}

SdlWindow* SdlWindow::Active() {
    return g_activeWindow;
}
bool SdlWindow::isOpen() const {
    return m->window != nullptr;
}
bool SdlWindow::headless() const {
    return m->headless;
}
int SdlWindow::windowWidth() const {
    return m->windowW;
}
int SdlWindow::windowHeight() const {
    return m->windowH;
}
int SdlWindow::drawableWidth() const {
    return m->drawableW;
}
int SdlWindow::drawableHeight() const {
    return m->drawableH;
}
int SdlWindow::renderWidth() const {
    // Zero stands for "no target". Create relies on that to detect a failed target, and
    // UpdateSizes to skip telling Input.
    return m->renderer ? m->renderer->targetWidth() : 0;
}
int SdlWindow::renderHeight() const {
    return m->renderer ? m->renderer->targetHeight() : 0;
}
int SdlWindow::samples() const {
    return m->renderer ? m->renderer->samples() : 0;
}
bool SdlWindow::vsync() const {
    return m->vsync;
}
int SdlWindow::refreshRate() const {
    return m->refreshRate;
}

bool SdlWindow::Create(int width, int height, bool headless) {
    // Closing first gives up this object's own claim on the process-wide slot, so calling Create
    // again on an open window replaces it, and the next check rejects only a different window.
    Close();
    if (g_activeWindow) {
        Log::Line("window: another window is open; one window per process");
        return false;
    }
    if (width <= 0 || height <= 0) {
        Log::Line("window: size ", width, "x", height, " is not positive; no window is opened");
        return false;
    }
    // Bound only after the Close above, which swaps in a new State. The failure paths below return
    // straight after their own Close for the same reason.
    State& s = *m;
    s.headless = headless;
    DriverAllocationScope driverScope;
    // The hint outlives a window: a windowed Create after a headless one must not inherit it.
    if (headless)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    // A mouse must not also report itself as a touch; touches synthesised into mouse events
    // are dropped below, so each press reaches Input once.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Line("window: SDL video does not start (", SDL_GetError(), ")");
        return false;
    }
    // Remembered so that Close balances this start with exactly one SDL_QuitSubSystem. SDL counts
    // the starts, so other users of the video subsystem keep theirs.
    s.videoStarted = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver hint counts only when SDL video starts. If something had already started it, the
    // running driver stays, and the window carries on with this note in the log.
    if (headless && (!driver || std::strcmp(driver, "offscreen") != 0))
        Log::Line("window: headless rendering runs on the '", driver ? driver : "?",
                  "' video driver, which was started before");

    // The default framebuffer only receives the scaled picture: it needs no depth.
    auto openWindow = [&]() -> bool {
        // The attributes are global to SDL and are read when the window is created, so they are
        // reset and set in full on each of the two possible attempts.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE |
                             (headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
        s.window = SDL_CreateWindow("Tiptoe Tycoon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
        if (!s.window) return false;
        if (!headless) SDL_SetWindowMinimumSize(s.window, kMinimumWindowWidth, kMinimumWindowHeight);
        // A window without a context is destroyed again, so a retry starts from nothing and
        // s.window is non-null only together with s.context.
        s.context = SDL_GL_CreateContext(s.window);
        if (s.context) return true;
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    };
    if (!openWindow()) {
        // Some GL drivers give ES contexts only through their EGL path.
        const std::string first = SDL_GetError();
        // Set before the second attempt because SDL picks its GL loading path while creating the
        // window and context. The first error was copied into a string, since the retry overwrites
        // SDL's message and the log shows both.
        SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
        if (!openWindow()) {
            Log::Line("window: no OpenGL ES 3.0 context on the '", driver ? driver : "?",
                      "' video driver (", first, "; through EGL: ", SDL_GetError(), ")");
            Close();
            return false;
        }
    }
    SDL_GL_MakeCurrent(s.window, s.context);
    // Adaptive vsync where the driver has it (a late frame is shown at once instead of waiting
    // a whole refresh), else plain vsync; headless frames never wait.
    s.vsync = !headless && (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    // The vsync expression stops at its first operand when headless, so the interval is switched
    // off explicitly here.
    if (headless) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(s.window, &mode) == 0) s.refreshRate = mode.refresh_rate;

    // Needs the context made current above. From here on a failure has a window, a context and a
    // started video subsystem to undo, which Close does.
    s.renderer = GlRenderer::Create();
    if (!s.renderer) {
        Log::Line("window: the renderer cannot start on this GL context (",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ")");
        Close();
        return false;
    }
    // Claimed before the listener is installed, because Close removes the listener only for the
    // active window.
    g_activeWindow = this;
    s.input.Attach(s.window, !headless, &State::WindowToRender, &s);
    // Must precede BeginFrame, which derives the default resolution from the drawable size read
    // here.
    UpdateSizes();
    s.windowed = placement();
    Display::SetListener(
        [state = m.get()](const DisplayRequests&) { state->requestsDirty = true; });
    s.requestsDirty = true;
    // Run once now so that the render target exists when Create returns, and a target that cannot
    // be made fails Create instead of the first frame.
    BeginFrame();
    if (renderWidth() <= 0) {
        Log::Line("window: no render target could be made");
        Close();
        return false;
    }
    return true;
}

// Also cleans up after a Create that failed half way: each step checks whether its part was made,
// and a second call does nothing harmful. The order is fixed: the renderer goes while its context
// is current, then the context, then the window, then SDL video.
void SdlWindow::Close() {
    State& s = *m;
    // Display's listener and the published target size are shared by the process. A window that
    // never became active leaves them alone, so its failed Create cannot disconnect the one that
    // is open.
    if (g_activeWindow == this) {
        Display::SetListener(nullptr);
        SetActiveRenderTargetSize(0, 0);
        g_activeWindow = nullptr;
    }
    if (s.context && s.window) SDL_GL_MakeCurrent(s.window, s.context);
    s.renderer.reset();  // needs the context
    if (s.context) SDL_GL_DeleteContext(s.context);
    s.input.Detach();
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // A fresh State brings back the defaults, including requestsDirty and the applied values of
    // -1, so the next Create applies the requests from scratch.
    m = std::make_unique<State>();
}

bool SdlWindow::PumpEvents() {
    State& s = *m;
    if (!s.window) return false;
    const SdlInputPump::Outcome outcome = s.input.Pump();
    // The toggle is acted on after the pump has gone through the events, and SetFullscreen
    // refreshes the sizes itself. A quit is reported last, so the other outcomes of the same pump
    // still take effect.
    if (outcome.toggleFullscreen) SetFullscreen(!s.fullscreen);
    if (outcome.resized) UpdateSizes();
    return !outcome.quit;
}

// Expects an open window. It changes no render target: it only marks the requests dirty, and the
// next BeginFrame rebuilds the target.
void SdlWindow::UpdateSizes() {
    State& s = *m;
    SDL_GetWindowSize(s.window, &s.windowW, &s.windowH);
    SDL_GL_GetDrawableSize(s.window, &s.drawableW, &s.drawableH);
    // The game's screen is the portrait picture inside the window, not the window.
    const PixelSize screen = FitPortrait(s.drawableW, s.drawableH);
    // A 1440 × 1280 drawable, for example, gives a 720 × 1280 screen, because 1280 × 9 / 16 = 720.
    Display::SetScreenSize(screen.width, screen.height);
    // Input keeps the size of the target that exists now, as the picture is still drawn at it
    // until BeginFrame makes another.
    if (renderWidth() > 0) Input::SetScreenSize({float(renderWidth()), float(renderHeight())});
    s.requestsDirty = true;  // an unrequested resolution follows the window
}

WindowPlacement SdlWindow::placement() const {
    const State& s = *m;
    if (!s.window) return {};
    // SDL would report the fullscreen area here, so the remembered windowed rectangle is returned
    // with the fullscreen flag set.
    if (s.fullscreen) return {s.windowed.x, s.windowed.y, s.windowed.width, s.windowed.height, true};
    WindowPlacement p;
    SDL_GetWindowPosition(s.window, &p.x, &p.y);
    SDL_GetWindowSize(s.window, &p.width, &p.height);
    return p;
}

void SdlWindow::Restore(const WindowPlacement& wanted) {
    State& s = *m;
    if (!s.window || s.headless) return;
    std::vector<DisplayArea> displays;
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect r;
        // Usable bounds leave out areas the system reserves, such as a taskbar. A display that
        // cannot be queried is left out of the fitting.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
    }
    const WindowPlacement p = FitToDisplays(wanted, displays);
    SDL_SetWindowSize(s.window, p.width, p.height);
    SDL_SetWindowPosition(s.window, p.x, p.y);
    s.windowed = {p.x, p.y, p.width, p.height, false};
    if (p.fullscreen) SetFullscreen(true);
    UpdateSizes();
}

bool SdlWindow::fullscreen() const {
    return m->fullscreen;
}

void SdlWindow::SetFullscreen(bool on) {
    State& s = *m;
    if (!s.window || s.headless || on == s.fullscreen) return;
    // Taken while s.fullscreen is still false, so placement() reads the live window. After the
    // switch it would return the old remembered value.
    if (on) s.windowed = placement();
    if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Line("window: fullscreen cannot be switched ", on ? "on" : "off", " (", SDL_GetError(),
                  ")");
        return;
    }
    // Updated only once SDL has switched, so after a failure the flag and the sizes still describe
    // the window as it is.
    s.fullscreen = on;
    if (!on) {
        SDL_SetWindowSize(s.window, s.windowed.width, s.windowed.height);
        SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
    }
    UpdateSizes();
}

bool SdlWindow::paused() const {
    const State& s = *m;
    return s.window && !s.headless && (s.input.minimized() || !s.input.focused());
}

void SdlWindow::PresentPaused() {
    State& s = *m;
    if (!s.renderer || s.headless) return;
    // A minimised window skips the drawing and only waits. Otherwise the picture resolved by the
    // last EndFrame is scaled again and the sign is drawn over it, inside the picture's rectangle
    // and not over the bars.
    if (!s.input.minimized()) {
        DriverAllocationScope driverScope;
        SDL_GL_MakeCurrent(s.window, s.context);
        const PixelRect r = FitLetterbox(renderWidth(), renderHeight(), s.drawableW, s.drawableH);
        s.renderer->PresentTo(s.drawableW, s.drawableH, r.x, r.y, r.width, r.height);
        s.renderer->DrawPauseSign(r.x, r.y, r.width, r.height);
        SDL_GL_SwapWindow(s.window);
    }
    SDL_WaitEventTimeout(nullptr, 50);  // leaves the event for PumpEvents
}

void SdlWindow::BeginFrame() {
    State& s = *m;
    if (!s.renderer) return;
    DriverAllocationScope driverScope;
    SDL_GL_MakeCurrent(s.window, s.context);
    // The listener flags changes; comparing catches a reset of the requests as well, which
    // tells no listener.
    const DisplayRequests& req = Display::requests();
    if (!s.requestsDirty && req.resolutionWidth == s.appliedW &&
        req.resolutionHeight == s.appliedH && req.antiAliasing == s.appliedSamples)
        return;
    s.requestsDirty = false;
    // The requested values are stored, not the size that results. A request shrunk to the GL limit
    // therefore compares equal on the next frame and is neither configured nor logged again.
    s.appliedW = req.resolutionWidth;
    s.appliedH = req.resolutionHeight;
    s.appliedSamples = req.antiAliasing;
    const PixelSize portrait = FitPortrait(s.drawableW, s.drawableH);
    int w = portrait.width, h = portrait.height;
    // Both sides must be positive. If either is zero or negative, the portrait size from the
    // drawable is used.
    if (req.resolutionWidth > 0 && req.resolutionHeight > 0) {
        w = req.resolutionWidth;
        h = req.resolutionHeight;
    }
    // A resolution beyond the context's limit shrinks to fit, keeping its aspect.
    const int limit = s.renderer->maxTargetSize();
    if (w > limit || h > limit) {
        // Dividing by the longer side makes that side land on the limit: 4500 × 8000 with a limit
        // of 4000 gives k = 0.5 and 2250 × 4000. The floor of 1 keeps a very thin target from
        // being truncated to zero width.
        const double k = static_cast<double>(limit) / std::max(w, h);
        Log::Line("window: render resolution ", w, "x", h, " exceeds the GL limit ", limit,
                  "; rendering smaller");
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    s.renderer->ConfigureTarget(w, h, req.antiAliasing);
    // Reads the size back from the renderer, so cameras and input follow the target that was
    // really made.
    SetActiveRenderTargetSize(renderWidth(), renderHeight());
    Input::SetScreenSize({float(renderWidth()), float(renderHeight())});
}

void SdlWindow::EndFrame() {
    State& s = *m;
    if (!s.renderer) return;
    DriverAllocationScope driverScope;
    // Comes before the early returns, so a headless or minimised frame is resolved too.
    s.renderer->Resolve();
    if (s.headless) {
        // No swap ever ends a headless frame, so the driver would keep queueing every frame's
        // commands (a software rasteriser grows by gigabytes over a long run): submit them.
        glFinish();
        return;
    }
    if (s.input.minimized()) return;  // nobody sees the window
    const PixelRect r = FitLetterbox(renderWidth(), renderHeight(), s.drawableW, s.drawableH);
    s.renderer->PresentTo(s.drawableW, s.drawableH, r.x, r.y, r.width, r.height);
}

// Belongs after EndFrame, which has drawn the picture into the back buffer that is swapped here.
void SdlWindow::Present() {
    State& s = *m;
    if (!s.window || s.headless) return;  // headless frames run as fast as they can
    if (s.input.minimized()) {
        SDL_Delay(16);  // swaps may not block while minimised; do not spin
        return;
    }
    DriverAllocationScope driverScope;
    SDL_GL_SwapWindow(s.window);
}

bool SdlWindow::ReadPixels(RgbaImage& out) {
    State& s = *m;
    if (!s.renderer) {
        Log::Line("window: no window is open to read pixels from");
        return false;
    }
    DriverAllocationScope driverScope;
    // Made current here because a caller may ask for pixels outside the BeginFrame to EndFrame
    // span.
    SDL_GL_MakeCurrent(s.window, s.context);
    return s.renderer->ReadPixels(out);
}

}  // namespace engine
