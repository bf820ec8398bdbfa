#pragma once
// Axis-aligned boxes and view frustums, for culling.
#include <array>

#include "engine/core/Math.h"

namespace engine {

struct Aabb {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    /// The box that holds this one after `m` (an affine transform) is applied.
    Aabb Transformed(const Mat4& m) const;
};

/// Six inward-facing planes (xyz: normal, w: offset; a point p is inside when
/// dot(xyz, p) + w >= 0 for all six).
struct Frustum {
    std::array<Vec4, 6> planes{};

    /// Planes of a view-projection matrix with a -1..1 clip depth (glm's *_NO projections).
    static Frustum FromViewProjection(const Mat4& viewProjection);
    /// False only when the box lies wholly outside one plane (conservative: a box near a
    /// corner may pass although it is outside).
    bool Intersects(const Aabb& box) const;
};

}  // namespace engine
