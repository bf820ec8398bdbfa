// epoxy first: it must come before SDL's GL headers.
#include <epoxy/gl.h>

#include "engine/render/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Display.h"
#include "engine/render/DriverAllocations.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Letterbox.h"
#include "engine/render/RenderTarget.h"

namespace engine {
namespace {

SdlWindow* g_activeWindow = nullptr;

Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back button
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::None;
    }
}

}  // namespace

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
    bool quit = false;
    bool minimized = false;
    bool mouseHeld = false;
    bool fingerHeld = false;
    SDL_FingerID finger = 0;
    bool padStarted = false;
    SDL_GameController* pad = nullptr;  ///< the pad whose left stick steers, or nullptr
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
    Close();
    if (g_activeWindow) {
        Log::Line("window: another window is open; one window per process");
        return false;
    }
    if (width <= 0 || height <= 0) {
        Log::Line("window: size ", width, "x", height, " is not positive; no window is opened");
        return false;
    }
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
    s.videoStarted = true;
    // Pads are optional: without the subsystem the stick simply stays at rest.
    s.padStarted = !headless && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (headless && (!driver || std::strcmp(driver, "offscreen") != 0))
        Log::Line("window: headless rendering runs on the '", driver ? driver : "?",
                  "' video driver, which was started before");

    // The default framebuffer only receives the scaled picture: it needs no depth.
    auto openWindow = [&]() -> bool {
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
        s.context = SDL_GL_CreateContext(s.window);
        if (s.context) return true;
        SDL_DestroyWindow(s.window);
        s.window = nullptr;
        return false;
    };
    if (!openWindow()) {
        // Some GL drivers give ES contexts only through their EGL path.
        const std::string first = SDL_GetError();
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
    if (headless) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(s.window, &mode) == 0) s.refreshRate = mode.refresh_rate;

    s.renderer = GlRenderer::Create();
    if (!s.renderer) {
        Log::Line("window: the renderer cannot start on this GL context (",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ")");
        Close();
        return false;
    }
    g_activeWindow = this;
    SDL_GetWindowSize(s.window, &s.windowW, &s.windowH);
    SDL_GL_GetDrawableSize(s.window, &s.drawableW, &s.drawableH);
    Display::SetScreenSize(s.drawableW, s.drawableH);
    Display::SetListener(
        [state = m.get()](const DisplayRequests&) { state->requestsDirty = true; });
    s.requestsDirty = true;
    BeginFrame();
    if (renderWidth() <= 0) {
        Log::Line("window: no render target could be made");
        Close();
        return false;
    }
    return true;
}

void SdlWindow::Close() {
    State& s = *m;
    if (g_activeWindow == this) {
        Display::SetListener(nullptr);
        SetActiveRenderTargetSize(0, 0);
        g_activeWindow = nullptr;
    }
    if (s.context && s.window) SDL_GL_MakeCurrent(s.window, s.context);
    s.renderer.reset();  // needs the context
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.pad) {
        SDL_GameControllerClose(s.pad);
        Input::SetGamepadLeftStick({0.0f, 0.0f});
    }
    if (s.padStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (s.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    *m = State{};
}

bool SdlWindow::PumpEvents() {
    State& s = *m;
    if (!s.window) return false;
    const Uint32 id = SDL_GetWindowID(s.window);
    auto toRender = [&](float x, float y) {
        return WindowToRenderPoint({x, y}, {float(s.windowW), float(s.windowH)},
                                   {float(s.drawableW), float(s.drawableH)},
                                   {float(renderWidth()), float(renderHeight())});
    };
    auto release = [&] {
        // Focus went elsewhere: nothing stays held that the game would never see released.
        if (s.mouseHeld || s.fingerHeld) Input::PointerUp();
        s.mouseHeld = s.fingerHeld = false;
        for (int k = 1; k < static_cast<int>(Key::Count); ++k)
            if (Input::GetKey(static_cast<Key>(k))) Input::KeyUp(static_cast<Key>(k));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                s.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != id) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        SDL_GetWindowSize(s.window, &s.windowW, &s.windowH);
                        SDL_GL_GetDrawableSize(s.window, &s.drawableW, &s.drawableH);
                        Display::SetScreenSize(s.drawableW, s.drawableH);
                        Input::SetScreenSize({float(renderWidth()), float(renderHeight())});
                        s.requestsDirty = true;  // an unrequested resolution follows the window
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        release();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        s.minimized = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        s.minimized = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        s.quit = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    s.fingerHeld)
                    break;
                s.mouseHeld = true;
                Input::PointerDown(toRender(float(e.button.x), float(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || s.fingerHeld) break;
                Input::PointerMove(toRender(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !s.mouseHeld)
                    break;
                s.mouseHeld = false;
                Input::PointerMove(toRender(float(e.button.x), float(e.button.y)));
                Input::PointerUp();
                break;
            case SDL_FINGERDOWN:
                if (s.fingerHeld || s.mouseHeld) break;  // only the first touch steers
                s.fingerHeld = true;
                s.finger = e.tfinger.fingerId;
                Input::PointerDown(toRender(e.tfinger.x * s.windowW, e.tfinger.y * s.windowH));
                break;
            case SDL_FINGERMOTION:
                if (!s.fingerHeld || e.tfinger.fingerId != s.finger) break;
                Input::PointerMove(toRender(e.tfinger.x * s.windowW, e.tfinger.y * s.windowH));
                break;
            case SDL_FINGERUP:
                if (!s.fingerHeld || e.tfinger.fingerId != s.finger) break;
                s.fingerHeld = false;
                Input::PointerMove(toRender(e.tfinger.x * s.windowW, e.tfinger.y * s.windowH));
                Input::PointerUp();
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                Input::Wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                         : e.wheel.preciseY);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (const Key k = MapKey(e.key.keysym.sym); k != Key::None) Input::KeyDown(k);
                break;
            case SDL_KEYUP:
                if (const Key k = MapKey(e.key.keysym.sym); k != Key::None) Input::KeyUp(k);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (!s.pad) s.pad = SDL_GameControllerOpen(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) ==
                                 e.cdevice.which) {
                    SDL_GameControllerClose(s.pad);
                    s.pad = nullptr;
                    Input::SetGamepadLeftStick({0.0f, 0.0f});
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (s.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) ==
                                 e.caxis.which &&
                    (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                     e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                    // SDL's y grows towards the player; the game's grows away from them.
                    const float x = SDL_GameControllerGetAxis(s.pad, SDL_CONTROLLER_AXIS_LEFTX);
                    const float y = SDL_GameControllerGetAxis(s.pad, SDL_CONTROLLER_AXIS_LEFTY);
                    Input::SetGamepadLeftStick(
                        {std::clamp(x / 32767.0f, -1.0f, 1.0f), std::clamp(-y / 32767.0f, -1.0f, 1.0f)});
                }
                break;
            default:
                break;
        }
    }
    return !s.quit;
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
    s.appliedW = req.resolutionWidth;
    s.appliedH = req.resolutionHeight;
    s.appliedSamples = req.antiAliasing;
    int w = s.drawableW, h = s.drawableH;
    if (req.resolutionWidth > 0 && req.resolutionHeight > 0) {
        w = req.resolutionWidth;
        h = req.resolutionHeight;
    }
    // A resolution beyond the context's limit shrinks to fit, keeping its aspect.
    const int limit = s.renderer->maxTargetSize();
    if (w > limit || h > limit) {
        const double k = static_cast<double>(limit) / std::max(w, h);
        Log::Line("window: render resolution ", w, "x", h, " exceeds the GL limit ", limit,
                  "; rendering smaller");
        w = std::max(1, static_cast<int>(w * k));
        h = std::max(1, static_cast<int>(h * k));
    }
    s.renderer->ConfigureTarget(w, h, req.antiAliasing);
    SetActiveRenderTargetSize(renderWidth(), renderHeight());
    Input::SetScreenSize({float(renderWidth()), float(renderHeight())});
}

void SdlWindow::EndFrame() {
    State& s = *m;
    if (!s.renderer) return;
    DriverAllocationScope driverScope;
    s.renderer->Resolve();
    if (s.headless) {
        // No swap ever ends a headless frame, so the driver would keep queueing every frame's
        // commands (a software rasteriser grows by gigabytes over a long run): submit them.
        glFinish();
        return;
    }
    if (s.minimized) return;  // nobody sees the window
    const PixelRect r = FitLetterbox(renderWidth(), renderHeight(), s.drawableW, s.drawableH);
    s.renderer->PresentTo(s.drawableW, s.drawableH, r.x, r.y, r.width, r.height);
}

void SdlWindow::Present() {
    State& s = *m;
    if (!s.window || s.headless) return;  // headless frames run as fast as they can
    if (s.minimized) {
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
    SDL_GL_MakeCurrent(s.window, s.context);
    return s.renderer->ReadPixels(out);
}

}  // namespace engine
