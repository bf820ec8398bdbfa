#pragma once
// The size in pixels the frame is rendered at. Cameras take their aspect from it and screen
// points (Input positions, the UI) are measured in it, with the origin at the bottom-left.
namespace engine {

struct RenderTargetSize {
    int width = 720;
    int height = 1280;
};

/// The window backend's render target while one exists; otherwise the requested render
/// resolution (Display::RequestResolution), or the screen size when nothing was requested.
RenderTargetSize CurrentRenderTargetSize();

/// Called by the window backend when its render target is created, resized or released
/// (width or height 0 releases it).
void SetActiveRenderTargetSize(int width, int height);

}  // namespace engine
