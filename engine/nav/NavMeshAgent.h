#pragma once
// NavMeshAgent: walks its object along the navigation mesh as one agent of the NavMeshSystem's
// crowd, steering around the other agents.
//
// - Enabling (OnEnable) places the agent on the nearest mesh polygon within 2 m of the object
//   and moves the object there; with no mesh in reach it logs one line and waits until mesh
//   data is added under it. Disabling or deactivating takes it out of the crowd: its path is
//   gone, and re-enabled it has no path until the next SetDestination.
// - SetDestination computes the whole path at once: hasPath is true and remainingDistance
//   exact when it returns; pathPending is false except while the crowd re-plans a path whose
//   mesh changed under it.
// - isStopped holds the agent where it stands with speed 0 but keeps its path: released, it
//   walks on. Other agents still steer around it.
// - The agent moves its object every frame in the system's AfterUpdate and, with
//   updateRotation, turns it toward its velocity at angularSpeed. A stopped or standing agent
//   leaves the rotation alone, so a tween may turn the object meanwhile. Code that moves the
//   object puts the agent there (as Warp) before the next move.
// - Avoidance: an agent steers round another (of those within three radii of it) only while
//   the two are on course to come within 1.5 times their summed radii in the next 1.5 s;
//   otherwise it walks its path. avoidanceQuality sets how many velocities it tries then, or
//   switches the steering off. Agents never overlap (the crowd pushes touching agents apart),
//   and of agents holding each other up for 0.3 s the one with the furthest to go walks
//   through for a second while the others are pushed aside, so that no two agents hold each
//   other short of their ends.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

/// How hard an agent looks for a way round other agents on a collision course with it.
enum class AvoidanceQuality : uint8_t {
    None,    ///< no steering round others (touching agents are still pushed apart)
    Low,     ///< 11 sampled velocities per update (the default)
    Medium,  ///< 22
    High,    ///< 45
};

/// The outcome of the path that SetDestination planned last.
enum class NavMeshPathStatus : uint8_t {
    None,      ///< no path: none asked for, ResetPath, or the agent left the crowd
    Complete,  ///< the path ends at the destination (its nearest mesh point)
    Partial,   ///< the destination cannot be reached: the path ends as close to it as it gets
};

namespace detail {
struct NavAgentEntry;
}

class NavMeshAgent final : public Behaviour {
    ENGINE_COMPONENT(NavMeshAgent)

public:
    ~NavMeshAgent() override;

    // --- Settings (take effect at once) ---
    float speed() const { return m_speed; }  ///< m/s, top speed along the path
    void SetSpeed(float speed);
    float acceleration() const { return m_acceleration; }  ///< m/s², for speeding up and braking
    void SetAcceleration(float acceleration);
    float angularSpeed() const { return m_angularSpeed; }  ///< degrees/s of turning
    void SetAngularSpeed(float degreesPerSecond);
    /// The agent stops this far (m) from the destination, measured straight to it.
    float stoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float distance);
    bool updateRotation() const { return m_updateRotation; }
    void SetUpdateRotation(bool update) { m_updateRotation = update; }
    /// m, for avoidance between agents; default 0.5. An agent of radius 0 is accepted and
    /// walks as one of 0.01 m (the crowd's end-of-path slowdown divides by the radius).
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    float height() const { return m_height; }  ///< m
    void SetHeight(float height);
    AvoidanceQuality avoidanceQuality() const { return m_avoidanceQuality; }  ///< default Low
    void SetAvoidanceQuality(AvoidanceQuality quality) { m_avoidanceQuality = quality; }

    // --- Movement ---
    /// Plans the path to the mesh point nearest `target` (within 2 m). Returns false after one
    /// log line when the agent is not on a mesh or the target is off every mesh; the old path
    /// is then kept. Works while stopped: the agent sets off when released.
    bool SetDestination(const Vec3& target);
    /// The requested destination of the current path (the agent's position without one).
    Vec3 destination() const;
    /// Drops the path; the agent brakes and stands.
    void ResetPath();
    /// Places the agent (and its object) at the mesh point nearest `position`, keeping its
    /// destination. False after one log line when no mesh is within 2 m.
    bool Warp(const Vec3& position);
    bool isStopped() const { return m_isStopped; }
    void SetIsStopped(bool stopped);

    // --- State ---
    bool isOnNavMesh() const;
    bool hasPath() const;
    bool pathPending() const;
    /// Complete or Partial while the agent has a path, else None. A Partial path ends where
    /// the agent can get nearest: remainingDistance reaching 0 there does not mean it arrived.
    NavMeshPathStatus pathStatus() const;
    /// Metres left along the path's straight corners to its end; 0 without a path.
    float remainingDistance() const;
    /// m/s; zero while stopped, off the mesh or disabled.
    Vec3 velocity() const;

    void Reflect(Reflector& r) override;

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class NavMeshSystem;
    detail::NavAgentEntry* m_entry = nullptr;  ///< set by NavMeshSystem while in its crowd list
    float m_speed = 3.5f;
    float m_acceleration = 8.0f;
    float m_angularSpeed = 120.0f;
    float m_stoppingDistance = 0.0f;
    bool m_updateRotation = true;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    AvoidanceQuality m_avoidanceQuality = AvoidanceQuality::Low;
    bool m_isStopped = false;
    Vec3 m_destination{0.0f};  ///< the last destination set
};

}  // namespace engine
