#pragma once
// PhysicsWorld: the collision world of the current runtime (a subsystem). Collision only: no
// bodies, no dynamics, no contact responses. It holds the enabled colliders, finds the overlaps
// between triggers and movers on every fixed step, and sweeps character controllers.
//
// One fixed step (Runtime calls FixedStep every 0.02 s of scaled time; none at time scale 0):
//   1. every collider whose transform's worldVersion() or authored parameters changed since
//      the last step gets its world shape rebuilt from absolute dimensions;
//   2. every mover looks up the triggers near it in a tree of trigger bounds (triggers never
//      meet triggers or solid colliders there); a pair counts if the layers let the two
//      interact (Collider::Interacts), and an exact shape test (contact points of negative
//      distance) decides which overlap;
//   3. trigger events, in a fixed order (by the order in which the colliders joined):
//        OnTriggerEnter  on the step a pair starts to overlap,
//        OnTriggerStay   on every later step on which it still overlaps,
//        OnTriggerExit   on the first step on which it no longer does.
//      Each goes to every live behaviour of both objects, given the other object's collider;
//      the trigger's object is told first.
// Inside a trigger event a behaviour may destroy, deactivate or disable anything, its own
// object and the sender included: the step's events are computed before the first is sent, a
// collider that leaves the world (disabled, deactivated) or is being destroyed takes part in
// no further event, and its overlaps end without exit events. A collider enabled during the
// events joins from the next step on (a new enter if it overlaps then).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Collider;
class CharacterController;
enum class CollisionFlags : uint8_t;

class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The world of the current runtime, created on first use.
    static PhysicsWorld& Current();
    /// Sets up the collision library's tables and pools, shared by every world of the process
    /// (about 2 ms, once). RegisterPhysicsTypes calls it, so that the first collider of a scene
    /// does not pay for it; calling it again costs nothing.
    static void Prepare();

    /// Kept for the game's settings; the engine applies it to nothing (controllers ignore it).
    const Vec3& gravity() const { return m_gravity; }
    void SetGravity(const Vec3& gravity) { m_gravity = gravity; }

    void FixedStep(float fixedDeltaTime) override;

    // --- Inspection ---
    size_t colliderCount() const;
    /// Trigger/mover pairs that overlapped at the last step.
    size_t overlapCount() const;
    int64_t stepCount() const;
    /// The registered colliders, in the order they joined.
    std::vector<Collider*> colliders() const;

    // --- Used by Collider and CharacterController, not by game code ---
    void Add(Collider& collider);
    void Remove(Collider& collider);
    /// Sweeps and slides `controller` by `displacement`; returns the displacement made.
    Vec3 MoveController(CharacterController& controller, const Vec3& displacement,
                        CollisionFlags& flags);
    int overlapCountOf(const Collider& collider) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    Vec3 m_gravity{0.0f, -9.81f, 0.0f};
};

}  // namespace engine
