#pragma once
// SdlWindow: the window and GL context backend. A portrait SDL2 window with an OpenGL ES 3.0
// context; the frame is rendered into an offscreen target at the render resolution (the game's
// resolution request, else the drawable size), multisampled when anti-aliasing is asked for, and
// scaled into the window with black bars where the aspects differ. It applies the Display
// requests. Its input pump (engine/platform/desktop/SdlInputPump) feeds engine::Input, in
// render-target pixels with the origin at the bottom-left.
//
// Headless mode uses SDL's offscreen video driver (an EGL pbuffer on Mesa's software
// rasteriser; no X server): nothing is shown, frames are not paced, and ReadPixels gives the
// pictures for screenshots.
//
// The host's loop:
//   Input::BeginFrame();
//   if (!window.PumpEvents()) break;   // quit asked
//   window.BeginFrame();               // applies pending requests, binds the target
//   runtime.RunFrame(dt);              // the render hook draws
//   window.EndFrame();                 // resolves and scales the frame into the window
//   window.Present();                  // swaps, then sleeps to the target frame rate
#include <memory>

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

    int windowWidth() const;  ///< window units
    int windowHeight() const;
    int drawableWidth() const;  ///< pixels (more than window units on high-DPI screens)
    int drawableHeight() const;
    int renderWidth() const;  ///< the render target
    int renderHeight() const;
    int samples() const;  ///< multisampling in use: 0 or the samples per pixel
    bool vsync() const;

    /// The last rendered frame at the render resolution (rows bottom-up).
    bool ReadPixels(RgbaImage& out);

private:
    struct State;
    std::unique_ptr<State> m;
};

}  // namespace engine
