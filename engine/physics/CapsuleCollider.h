#pragma once
// CapsuleCollider: a capsule of total length `height` (caps included) and `radius` around
// `center`, along the local axis `direction` (0 X, 1 Y, 2 Z). The length follows the scale of
// that axis, the radius the larger scale of the other two. A height below 2 × radius is a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)

public:
    float radius() const { return m_params.radius; }
    void SetRadius(float radius) { m_params.radius = radius; }
    float height() const { return m_params.height; }
    void SetHeight(float height) { m_params.height = height; }
    int direction() const { return m_params.direction; }
    /// 0, 1 or 2; other values are refused with a log line.
    void SetDirection(int axis);

    ShapeKind kind() const override { return ShapeKind::Capsule; }
    void Reflect(Reflector& r) override;
};

}  // namespace engine
