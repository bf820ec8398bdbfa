#pragma once
// Collider: the base of the collision shapes (BoxCollider, SphereCollider, CapsuleCollider) and
// of CharacterController. A collider takes part in the physics world while it is enabled on an
// object active in the hierarchy: it joins in OnEnable and leaves in OnDisable, so disabling it,
// deactivating its object or destroying the object drops its overlaps without exit events.
//
// Its world shape is its authored shape (centre, size) under the object's world position,
// rotation and scale, re-read on every fixed step and before every CharacterController move.
//
// Trigger events (OnTriggerEnter/Stay/Exit on every live behaviour of both objects, given the
// other collider) arise between a trigger collider and a mover: a CharacterController, or any
// collider with `isMover` set. See PhysicsWorld.h for when they fire.
//
// Collision layers: every collider sits on one `layer` (0..31, default 0) and carries a
// `collisionMask` of the layers it interacts with (default: all). Two colliders interact only
// when each one's mask holds the other's layer; the rule is the same for trigger events and
// for what blocks a CharacterController. A vision zone that watches only the player puts the
// player's layer alone in its mask; a controller that walks through a layer drops that layer
// from its mask. The engine names no layers: the game chooses its numbers.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

namespace detail {
struct ColliderEntry;
}

enum class ShapeKind : uint8_t {
    Box,
    Sphere,
    Capsule,  ///< along the local axis `direction`
};

/// A collider's shape in world space, as the physics world sees it.
struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 position{0.0f};         ///< world centre of the shape
    Quat rotation = Identity();  ///< a capsule's axis is this rotation's local Y
    Vec3 halfExtents{0.5f};      ///< Box: half size per local axis; world units, each > 0
    float radius = 0.5f;         ///< Sphere, Capsule; world units, > 0
    float halfHeight = 0.0f;     ///< Capsule: half the length of the straight part (0: a sphere)
    /// A scale or size component is 0: the shape is clamped to a sliver so that the collision
    /// library stays well-defined, and it overlaps and blocks nothing.
    bool degenerate = false;
};

/// Axis-aligned world box.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool Contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
               p.z <= max.z;
    }
};

/// A collisionMask holding every layer.
constexpr uint32_t kAllLayers = 0xffffffffu;
/// The collisionMask bit of `layer` (0..31).
constexpr uint32_t LayerBit(int32_t layer) {
    return uint32_t{1} << uint32_t(layer);
}

/// The authored parameters of every collider kind in one plain record; each kind reads the
/// members that apply to it. The physics world compares it with its last copy on every step,
/// so a change by any route (setter, reflection) takes effect at the next step.
struct ColliderParams {
    Vec3 center{0.0f};  ///< local offset of the shape, scaled with the object
    Vec3 size{1.0f};    ///< Box: local size
    float radius = 0.5f;
    float height = 2.0f;    ///< Capsule, CharacterController: total length including the caps
    int32_t direction = 1;  ///< Capsule: 0 local X, 1 local Y, 2 local Z
    bool isTrigger = false;
    bool isMover = false;
    int32_t layer = 0;                    ///< collision layer, 0..31
    uint32_t collisionMask = kAllLayers;  ///< bit i set: interacts with colliders on layer i
    friend bool operator==(const ColliderParams&, const ColliderParams&) = default;
};

class Collider : public Behaviour {
public:
    ~Collider() override;

    const Vec3& center() const { return m_params.center; }
    void SetCenter(const Vec3& center) { m_params.center = center; }
    /// Changing isTrigger or isMover while registered takes effect at the next step as a fresh
    /// start: the collider's overlaps end without exit events and begin again with enters.
    bool isTrigger() const { return m_params.isTrigger; }
    void SetIsTrigger(bool trigger) { m_params.isTrigger = trigger; }
    /// A mover collider (or a CharacterController) raises trigger events with triggers.
    bool isMover() const { return m_params.isMover; }
    void SetIsMover(bool mover) { m_params.isMover = mover; }

    /// Collision layer, 0..31; another number is refused with one log line. A change of layer or
    /// mask takes effect at the next step: overlaps it no longer allows end with exit events.
    int32_t layer() const { return m_params.layer; }
    void SetLayer(int32_t layer);
    uint32_t collisionMask() const { return m_params.collisionMask; }
    void SetCollisionMask(uint32_t mask) { m_params.collisionMask = mask; }
    /// Whether colliders with these parameters may overlap or block each other (layers only).
    static bool Interacts(const ColliderParams& a, const ColliderParams& b) {
        return (a.collisionMask & LayerBit(b.layer)) != 0 &&
               (b.collisionMask & LayerBit(a.layer)) != 0;
    }

    /// The object's tag is the collider's tag.
    const std::string& tag() const { return gameObject().tag(); }
    bool CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

    virtual ShapeKind kind() const = 0;
    /// The shape from the current transform (not the world's last step).
    virtual WorldShape worldShape() const;
    Bounds bounds() const;
    /// The point of the shape nearest to `worldPoint` (the point itself when inside).
    Vec3 ClosestPoint(const Vec3& worldPoint) const;

    /// In the physics world: enabled, active in the hierarchy, not being destroyed.
    bool isRegistered() const { return m_entry != nullptr; }
    /// Overlaps reported by the last fixed step's trigger events (enter or stay).
    int overlapCount() const;

    const ColliderParams& params() const { return m_params; }

    void Reflect(Reflector& r) override;

protected:
    void OnEnable() final;
    void OnDisable() final;
    /// Reflects `isTrigger` and `isMover`; the shape collider kinds call it. (`center`,
    /// `layer` and `collisionMask` are reflected by Collider::Reflect for every kind.)
    void ReflectFlags(Reflector& r);

    ColliderParams m_params;

private:
    friend class PhysicsWorld;
    detail::ColliderEntry* m_entry = nullptr;  ///< set by PhysicsWorld while registered
};

}  // namespace engine
