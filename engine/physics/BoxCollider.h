#pragma once
// BoxCollider: a box of `size` around `center`, in the object's local axes and scale.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)

public:
    const Vec3& size() const { return m_params.size; }  ///< local size; 0 makes it overlap nothing
    void SetSize(const Vec3& size) { m_params.size = size; }

    ShapeKind kind() const override { return ShapeKind::Box; }
    void Reflect(Reflector& r) override;
};

}  // namespace engine
