#pragma once
// Hooks into the frame's drawing for other modules.
//
// Overlay passes (the UI) run in the render phase after every camera has drawn the 3-D scene,
// in ascending `order`, once per frame and only while a GL context renders frames. When a pass
// runs, the render target's framebuffer is bound with a viewport covering it, depth testing
// and face culling are off and alpha blending (source alpha, one minus source alpha) is on; a
// pass may change any GL state, the renderer sets up its own again on the next frame.
//
// Camera passes run the same way right after each camera's 3-D pass, with that camera in the
// context and its depth buffer still intact: depth testing is on (less-or-equal), depth writes
// off. What a camera shows beyond meshes (canvases seen through it) draws here, so that a later
// camera draws over it and a world-space label can hide behind a wall.
#include <functional>

namespace engine {

class Camera;

struct OverlayContext {
    int width = 0;  ///< render target size in pixels
    int height = 0;
    const Camera* camera = nullptr;  ///< the camera that just drew (camera passes only)
};

using OverlayPass = std::function<void(const OverlayContext&)>;

class RenderHooks {
public:
    /// Registers a pass with the current runtime's renderer; returns its id (> 0).
    static int AddOverlayPass(int order, OverlayPass pass);
    /// Registers a pass that runs after each camera (see above); returns its id (> 0).
    static int AddCameraPass(int order, OverlayPass pass);
    /// Removes an overlay or camera pass. Unknown ids, and calls made while no runtime exists,
    /// are ignored.
    static void RemoveOverlayPass(int id);

    /// True while a GL context exists and frames are drawn: GL objects may be made now.
    static bool graphicsAvailable();
    /// Called once, with the context current, before the GL context goes away, so that GL
    /// objects can be freed. Listeners live for the process; returns an id for removal.
    static int AddGraphicsShutdownListener(std::function<void()> listener);
    static void RemoveGraphicsShutdownListener(int id);
};

}  // namespace engine
