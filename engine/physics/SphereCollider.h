#pragma once
// SphereCollider: a sphere of `radius` around `center`. Under a non-uniform scale the radius
// follows the largest scale component; any zero component makes it overlap nothing.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)

public:
    float radius() const { return m_params.radius; }
    void SetRadius(float radius) { m_params.radius = radius; }

    ShapeKind kind() const override { return ShapeKind::Sphere; }
    void Reflect(Reflector& r) override;
};

}  // namespace engine
