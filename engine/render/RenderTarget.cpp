/*
 * Picks the frame's pixel size from the first source whose width and height are both positive:
 * active target, requested resolution, screen, then the struct's 720 by 1280 default.
 */
#include "engine/render/RenderTarget.h"

#include "engine/platform/Display.h"

namespace engine {
namespace {
RenderTargetSize g_active{0, 0};
}  // namespace

RenderTargetSize CurrentRenderTargetSize() {
    if (g_active.width > 0 && g_active.height > 0) return g_active;
    const DisplayRequests& req = Display::requests();
    if (req.resolutionWidth > 0 && req.resolutionHeight > 0)
        return {req.resolutionWidth, req.resolutionHeight};
    if (Display::width() > 0 && Display::height() > 0) return {Display::width(), Display::height()};
    return {};
}

void SetActiveRenderTargetSize(int width, int height) {
    // One non-positive side clears both, so half a size is never stored.
    g_active = (width > 0 && height > 0) ? RenderTargetSize{width, height} : RenderTargetSize{0, 0};
}

}  // namespace engine
