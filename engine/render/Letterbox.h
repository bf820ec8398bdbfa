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

/// The portrait reference's aspect (9:16): every screen is laid out for it, whatever the window.
inline constexpr int kPortraitAspectWidth = 9;
inline constexpr int kPortraitAspectHeight = 16;

/// The largest 9:16 size inside `width` × `height`, rounded so that it is never narrower than
/// 9:16: a picture a hair too narrow would count as a narrower device and get a smaller render
/// height. At least 1 × 1.
struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};
PixelSize FitPortrait(int width, int height);

/// A window point (window units, origin top-left, as SDL reports it) as a render-target pixel
/// (origin bottom-left). Points on the bars map outside 0..renderSize.
Vec2 WindowToRenderPoint(Vec2 windowPoint, Vec2 windowSize, Vec2 drawableSize, Vec2 renderSize);

/// Whether a render-target point lies on the picture (not on a bar); edges count as inside.
bool OnPicture(Vec2 renderPoint, Vec2 renderSize);

}  // namespace engine
