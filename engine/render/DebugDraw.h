#pragma once
// Debug lines in world space, drawn over the 3-D scene of the frame they are added in (by every
// camera) and then dropped. In debug builds F3 toggles the collider and navigation-mesh lines
// that the render system collects itself.
#include <vector>

#include "engine/core/DebugLine.h"
#include "engine/core/Math.h"

namespace engine {

class DebugDraw {
public:
    /// Adds a line to this frame's list (ignored while no runtime exists).
    static void Line(const Vec3& a, const Vec3& b, const Color& color);
    static void Lines(const std::vector<DebugLine>& lines);
    /// Adds the twelve edges of an axis-aligned box.
    static void Box(const Vec3& min, const Vec3& max, const Color& color);

    /// Whether the render system adds collider and navigation-mesh lines each frame.
    static bool showWorldLines();
    static void SetShowWorldLines(bool show);
};

}  // namespace engine
