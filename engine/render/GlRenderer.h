#pragma once
// GlRenderer: the OpenGL ES 3.0 back end. It owns the GL objects of one context: the offscreen
// render target (multisampled when anti-aliasing is asked for, resolved into a plain one), the
// primitive meshes, the shaders and the streamed instance buffers. The window backend creates it
// once its context is current and destroys it before the context; the render system draws
// through Active(). GL types stay in the implementation.
#include <memory>
#include <vector>

#include "engine/render/DebugDraw.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RgbaImage.h"

namespace engine {

class GlRenderer {
public:
    /// Needs a current ES 3.0 context. nullptr after one log line when a shader or buffer
    /// cannot be made. The new renderer becomes Active().
    static std::unique_ptr<GlRenderer> Create();
    /// Tells the shutdown listeners, frees the GL objects (the context must still be current).
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// The renderer frames are drawn with, or nullptr (no GL context).
    static GlRenderer* Active();

    // --- Render target (window backend) ---
    /// (Re)creates the target at `width` × `height` with `samples` per pixel (0: none; more
    /// than the context allows is clamped). False after one log line; the old target stays.
    bool ConfigureTarget(int width, int height, int samples);
    int targetWidth() const;
    int targetHeight() const;
    int samples() const;        ///< samples per pixel in use, 0 without multisampling
    int maxTargetSize() const;  ///< largest width or height the context allows
    /// Resolves the multisampled target (once per rendered frame).
    void Resolve();
    /// Draws the resolved frame into the window's framebuffer at `x, y, w, h` (GL window
    /// pixels, origin bottom-left) after clearing the rest of it to black.
    void PresentTo(int drawableWidth, int drawableHeight, int x, int y, int w, int h);
    /// Draws the pause sign (two bars on a dark plate, the same in every language) at the
    /// centre of the picture at `x, y, w, h` in the window's framebuffer, after PresentTo.
    void DrawPauseSign(int x, int y, int w, int h);
    /// The last rendered frame at the target size.
    bool ReadPixels(RgbaImage& out);

    // --- Frame (render system) ---
    void BeginFrame();
    void ClearTarget(const Color& color);
    /// Draws one camera's plan; returns the number of draw calls issued.
    int DrawView(const ViewPlan& plan, const std::vector<DebugLine>& lines);
    /// Puts the GL state that overlay passes are promised (see RenderHooks.h).
    void BeginOverlays();
    /// The same after a camera's 3-D pass, keeping its depth buffer for testing.
    void BeginCameraOverlays();
    void EndFrame();

private:
    struct State;
    GlRenderer();
    std::unique_ptr<State> m;
};

}  // namespace engine
