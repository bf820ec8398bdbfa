#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Aabb Aabb::Transformed(const Mat4& m) const {
    // Arvo's method: the new extents are the absolute matrix applied to the old extents.
    const Vec3 c = Vec3(m * Vec4(center(), 1.0f));
    const Vec3 e = extents();
    Vec3 ne{0.0f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) ne[row] += std::fabs(m[col][row]) * e[col];
    return {c - ne, c + ne};
}

Frustum Frustum::FromViewProjection(const Mat4& vp) {
    auto row = [&](int i) { return Vec4(vp[0][i], vp[1][i], vp[2][i], vp[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (Vec4& p : f.planes) {
        const float len = glm::length(Vec3(p));
        if (len > 0.0f) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Aabb& box) const {
    for (const Vec4& p : planes) {
        // The corner furthest along the plane's normal.
        const Vec3 far{p.x >= 0.0f ? box.max.x : box.min.x, p.y >= 0.0f ? box.max.y : box.min.y,
                       p.z >= 0.0f ? box.max.z : box.min.z};
        if (glm::dot(Vec3(p), far) + p.w < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
