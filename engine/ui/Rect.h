#pragma once
// Rect: an axis-aligned rectangle, used for layout rects (canvas units, relative to a pivot)
// and clip rects (screen pixels, origin bottom-left).
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

struct Rect {
    float x = 0.0f;      ///< left edge
    float y = 0.0f;      ///< bottom edge
    float width = 0.0f;  ///< never negative in a computed rect
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool empty() const { return width <= 0.0f || height <= 0.0f; }

    /// Edges included, so that a point on the border of two touching rects hits both.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool Overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    /// The common part; an empty rect (width or height 0) when they do not overlap.
    Rect Intersect(const Rect& o) const {
        const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    static Rect FromMinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
