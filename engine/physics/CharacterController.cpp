/*
 * Builds the controller's upright world capsule and hands each requested displacement to the
 * physics world, which sweeps it and moves the transform. Move clears the flags and velocity
 * before it checks its preconditions, so after a refused call isGrounded is false and the velocity
 * zero.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

CharacterController::CharacterController() {
    m_params.isMover = true;
    m_params.radius = 0.5f;
    m_params.height = 2.0f;
}

void CharacterController::SetSkinWidth(float width) {
    // The isfinite test is needed for NaN, which would pass the comparison with zero.
    if (!std::isfinite(width) || width < 0.0f) {
        Log::Line("CharacterController on '", gameObject().path(), "': skin width ", width,
                  " is not a non-negative number; it stays ", m_skinWidth);
        return;
    }
    m_skinWidth = width;
}

WorldShape CharacterController::worldShape() const {
    const Transform& t = transform();
    const Vec3 scale = glm::abs(t.lossyScale());
    WorldShape w;
    w.kind = ShapeKind::Capsule;
    w.position = t.TransformPoint(m_params.center);
    w.rotation = Identity();  // upright whatever the object's rotation
    // With scale (1, 2, 3), radius 0.5 and height 2, the world radius is 1.5 and the straight half
    // is 2 - 1.5 = 0.5.
    const float across = std::max(scale.x, scale.z);
    w.degenerate = std::min({scale.x, scale.y, scale.z}) < 1e-6f || m_params.radius <= 0.0f;
    w.radius = std::max(std::abs(m_params.radius) * across, 1e-4f);
    w.halfHeight = std::max(0.0f, std::abs(m_params.height) * scale.y * 0.5f - w.radius);
    return w;
}

CollisionFlags CharacterController::Move(const Vec3& displacement) {
    m_flags = CollisionFlags::None;
    m_velocity = Vec3(0.0f);
    if (!isRegistered()) {
        Log::Line("CharacterController.Move on '", gameObject().path(),
                  "': the controller is disabled or its object inactive; it does not move");
        return m_flags;
    }
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) ||
        !std::isfinite(displacement.z)) {
        Log::Line("CharacterController.Move on '", gameObject().path(),
                  "': the displacement is not finite; it does not move");
        return m_flags;
    }
    // MoveController fills m_flags by reference and returns the distance really covered, including
    // any push out of a solid. A move cut to 0.04 in a 0.02 s frame therefore gives a speed of 2.
    const Vec3 moved = PhysicsWorld::Current().MoveController(*this, displacement, m_flags);
    const float dt = Time::deltaTime();
    m_velocity = dt > 0.0f ? moved / dt : Vec3(0.0f);
    return m_flags;
}

void CharacterController::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r.Field("radius", m_params.radius);
    r.Field("height", m_params.height);
    r.Field("skinWidth", m_skinWidth);
    r.Field("velocity", m_velocity, FieldUse::Runtime);
    // A computed value needs a local to reflect; writing to it would not change m_flags.
    bool grounded = isGrounded();
    r.Field("isGrounded", grounded, FieldUse::Runtime);
}

}  // namespace engine
