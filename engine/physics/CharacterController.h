#pragma once
// CharacterController: an upright capsule that moves by explicit displacements, stopped by and
// sliding along solid colliders. It applies no gravity and no step climbing: it goes exactly
// where Move sends it unless something solid is in the way. It is a mover: trigger colliders
// that it overlaps send trigger events to both objects, with the controller as the collider.
//
// The capsule stays upright whatever the object's rotation; its length follows the object's
// Y scale and its radius the larger of the X and Z scales.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,  ///< something blocked the move sideways
    Above = 2,  ///< something above blocked it
    Below = 4,  ///< something below blocked it (the controller is grounded)
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool Any(CollisionFlags f, CollisionFlags mask) {
    return (static_cast<uint8_t>(f) & static_cast<uint8_t>(mask)) != 0;
}

class CharacterController final : public Collider {
    ENGINE_COMPONENT(CharacterController)

public:
    CharacterController();

    float radius() const { return m_params.radius; }
    void SetRadius(float radius) { m_params.radius = radius; }
    float height() const { return m_params.height; }  ///< total, caps included
    void SetHeight(float height) { m_params.height = height; }
    /// Clearance, in world units, that a blocked move keeps from what blocked it.
    float skinWidth() const { return m_skinWidth; }
    void SetSkinWidth(float width);

    /// Moves the object by `displacement` (world units) at once, sweeping the capsule against
    /// solid colliders (triggers do not block) and sliding along what it hits; a controller
    /// found sunk into a solid collider (one switched on around it) is first pushed out. Sets
    /// `velocity` to the displacement actually made divided by the frame time
    /// (Time::deltaTime(); zero when that is 0). On a disabled or inactive controller nothing
    /// moves: one log line, flags None, velocity zero.
    CollisionFlags Move(const Vec3& displacement);

    /// World units per second of the last Move.
    const Vec3& velocity() const { return m_velocity; }
    /// The last Move was blocked from below.
    bool isGrounded() const { return Any(m_flags, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return m_flags; }

    ShapeKind kind() const override { return ShapeKind::Capsule; }
    WorldShape worldShape() const override;
    void Reflect(Reflector& r) override;

private:
    float m_skinWidth = 0.08f;
    Vec3 m_velocity{0.0f};
    CollisionFlags m_flags = CollisionFlags::None;
};

}  // namespace engine
