#pragma once
// Mapping between the window and the render target: the picture is scaled to the largest
// rectangle of its aspect that fits the drawable, centred, with black bars around it.
#include "engine/core/Math.h"

namespace engine {

/// A rectangle in GL window pixels, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Where a `sourceWidth` × `sourceHeight` picture goes in a `destWidth` × `destHeight` drawable.
PixelRect FitLetterbox(int sourceWidth, int sourceHeight, int destWidth, int destHeight);

/// A window point (window units, origin top-left, as SDL reports it) as a render-target pixel
/// (origin bottom-left). Points on the bars map outside 0..renderSize.
Vec2 WindowToRenderPoint(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, Vec2 renderSize);

}  // namespace engine
