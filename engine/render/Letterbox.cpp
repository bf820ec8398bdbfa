/*
 * Fits one rectangle inside another in whole pixels and turns window points into picture pixels.
 * WindowToRenderPoint takes its rectangle from FitLetterbox, so a point matches the picture only
 * while the picture is placed with the same sizes. FitPortrait stands apart and works in integers.
 */
#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect FitLetterbox(int sw, int sh, int dw, int dh) {
    // An empty source or drawable yields the whole drawable, with negative sizes raised to 0.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return {0, 0, std::max(dw, 0), std::max(dh, 0)};
    const double scale = std::min(static_cast<double>(dw) / sw, static_cast<double>(dh) / sh);
    // A 1080 × 1920 picture in a 1920 × 1080 drawable has scale 0.5625 and becomes 608 × 1080 at x
    // = 656.
    const int w = std::clamp(static_cast<int>(std::lround(sw * scale)), 1, dw);
    const int h = std::clamp(static_cast<int>(std::lround(sh * scale)), 1, dh);
    return {(dw - w) / 2, (dh - h) / 2, w, h};
}

PixelSize FitPortrait(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const long long w = width, h = height;
    // Cross-multiplying in long long compares the aspects without rounding or int overflow. For
    // 1920 × 1080 the width 9720 / 16 = 607.5 becomes 608.
    if (w * kPortraitAspectHeight >= h * kPortraitAspectWidth) {
        // Wider than 9:16: full height, the width rounded up (it still fits).
        const long long fitted =
            (h * kPortraitAspectWidth + kPortraitAspectHeight - 1) / kPortraitAspectHeight;
        return {static_cast<int>(std::clamp<long long>(fitted, 1, w)), height};
    }
    // Taller: full width, the height rounded down.
    const long long fitted = w * kPortraitAspectHeight / kPortraitAspectWidth;
    return {width, static_cast<int>(std::clamp<long long>(fitted, 1, h))};
}

bool OnPicture(Vec2 p, Vec2 size) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
}

Vec2 WindowToRenderPoint(Vec2 p, Vec2 windowSize, Vec2 drawableSize, Vec2 renderSize) {
    if (windowSize.x <= 0 || windowSize.y <= 0) return {0.0f, 0.0f};
    // Window units to drawable pixels (they differ on high-DPI screens), flipped to bottom-up.
    const Vec2 d{p.x * drawableSize.x / windowSize.x,
                 drawableSize.y - p.y * drawableSize.y / windowSize.y};
    const PixelRect r =
        FitLetterbox(static_cast<int>(renderSize.x), static_cast<int>(renderSize.y),
                     static_cast<int>(drawableSize.x), static_cast<int>(drawableSize.y));
    if (r.width <= 0 || r.height <= 0) return d;
    return {(d.x - r.x) * renderSize.x / r.width, (d.y - r.y) * renderSize.y / r.height};
}

}  // namespace engine
