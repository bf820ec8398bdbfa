#pragma once
// SdlWindow: the window and GL context backend. A resizable SDL2 window (at least 270 × 480)
// with an OpenGL ES 3.0 context that always shows the 9:16 portrait picture: the frame is
// rendered into an offscreen target at the render resolution (the game's resolution request,
// else the largest 9:16 size inside the drawable), multisampled when anti-aliasing is asked for,
// and scaled into the window with black bars where the aspects differ. The game's screen
// (Display) is that 9:16 area, whatever the window's shape. It applies the Display requests. Its
// input pump (engine/platform/SdlInputPump) feeds engine::Input, in render-target pixels with
// the origin at the bottom-left, through the same mapping the picture is drawn with.
//
// F11 and Alt+Enter toggle borderless fullscreen. The window is paused while it has lost focus
// or is minimised: the host then runs no frames and calls PresentPaused instead, which shows
// the frozen frame under a pause sign.
//
// Headless mode uses SDL's offscreen video driver (an EGL pbuffer on Mesa's software
// rasteriser; no X server): nothing is shown, and ReadPixels gives the pictures for
// screenshots. The window does not pace frames itself: the host's FramePacer does, told of the
// window's vsync and refresh rate.
//
// The host's loop:
//   Input::BeginFrame();
//   if (!window.PumpEvents()) break;   // quit asked
//   window.BeginFrame();               // applies pending requests, binds the target
//   runtime.RunFrame(dt);              // the render hook draws
//   window.EndFrame();                 // resolves and scales the frame into the window
//   window.Present();                  // swaps (waiting for vsync where there is one)
//   pacer.FrameDone(rate);             // sleeps to the frame's deadline where vsync does not
#include <memory>

#include "engine/platform/WindowPlacement.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class SdlWindow {
public:
    SdlWindow();
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Opens the window (`width` × `height` window units; on the offscreen driver when
    /// `headless`) and its renderer. False after one log line naming the failed step; the
    /// object is then closed and may be created again.
    bool Create(int width, int height, bool headless);
    /// Moves and sizes the open window as `placement` says, fitted to the displays there are
    /// now, fullscreen included.
    void Restore(const WindowPlacement& placement);
    /// Where the window is now; its windowed size and position while fullscreen.
    WindowPlacement placement() const;
    void Close();
    bool isOpen() const;
    bool headless() const;
    /// The open window of the process, or nullptr.
    static SdlWindow* Active();

    /// Feeds this frame's events to engine::Input (the caller runs Input::BeginFrame first).
    /// False once the user asked to quit.
    bool PumpEvents();
    void BeginFrame();
    void EndFrame();
    void Present();

    /// The window has lost focus or is minimised (never headless): run no frames.
    bool paused() const;
    /// While paused, in place of a frame: shows the last frame with the pause sign and waits a
    /// little for the next event, so a paused window costs next to nothing.
    void PresentPaused();
    bool fullscreen() const;
    void SetFullscreen(bool on);
    int windowWidth() const;  ///< window units
    int windowHeight() const;
    int drawableWidth() const;  ///< pixels (more than window units on high-DPI screens)
    int drawableHeight() const;
    int renderWidth() const;  ///< the render target
    int renderHeight() const;
    int samples() const;  ///< multisampling in use: 0 or the samples per pixel
    bool vsync() const;        ///< swaps wait for the display (adaptive where the driver can)
    int refreshRate() const;  ///< the display's refresh in Hz, 0 when unknown

    /// The last rendered frame at the render resolution (rows bottom-up).
    bool ReadPixels(RgbaImage& out);

private:
    /// Reads the window's and drawable's sizes and tells Display and Input.
    void UpdateSizes();

    struct State;
    std::unique_ptr<State> m;
};

}  // namespace engine
