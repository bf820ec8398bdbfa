#pragma once
// NavMeshSystem: the navigation world of the current runtime (a subsystem). It holds the added
// navigation-mesh data and one Detour crowd that moves every NavMeshAgent on them.
//
// Frame: in AfterUpdate (after every Update, before routines and tweens), with the scaled
// frame time, the crowd advances its agents and each agent's object is moved to its agent (and
// turned, see NavMeshAgent). Nothing moves while the time scale is 0.
//
// Several data may be added at once (one stage unloading while the next loads); each is a
// separate mesh and agents walk on the one they stand on.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/DebugLine.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"

namespace engine {

class NavMeshData;
class NavMeshAgent;
enum class NavMeshPathStatus : uint8_t;

/// Names one added navigation-mesh data; 0 is none.
struct NavMeshHandle {
    uint32_t id = 0;
    bool valid() const { return id != 0; }
    friend bool operator==(const NavMeshHandle&, const NavMeshHandle&) = default;
};

class NavMeshSystem final : public Subsystem {
public:
    NavMeshSystem();
    ~NavMeshSystem() override;

    /// The system of the current runtime, created on first use.
    static NavMeshSystem& Current();

    /// Adds `data` as a mesh agents can walk on and returns its handle; agents waiting for a
    /// mesh where it lies are placed on it. Returns an invalid handle after one log line if
    /// `data` is null or the system holds its maximum of 32 data.
    NavMeshHandle Add(std::shared_ptr<const NavMeshData> data);
    /// Takes the data out. Agents standing on it leave the crowd and lose their path; they stay
    /// where they are until mesh data is added under them. An invalid or stale handle is ignored.
    void Remove(NavMeshHandle handle);
    bool Contains(NavMeshHandle handle) const;
    size_t dataCount() const;
    /// Agents currently on a mesh (in the crowd).
    size_t agentCount() const;

    // --- Queries ---
    /// The point of the meshes nearest to `point`, if it lies within `maxDistance` sideways
    /// and within the larger of `maxDistance` and 0.5 m up or down.
    bool SamplePosition(const Vec3& point, float maxDistance, Vec3& hit) const;
    /// The corners of the shortest path from `from` to `to` (both within 2 m of a mesh); false
    /// when no path exists. A path that cannot reach `to` ends as close to it as it can.
    bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
    /// Every polygon edge of the added meshes: outer edges dark blue, inner edges light blue.
    DebugLineList DebugLines() const;

    void AfterUpdate(const TimeState& time) override;

    // --- Used by NavMeshAgent, not by game code ---
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    bool SetDestination(NavMeshAgent& agent, const Vec3& target);
    void ResetPath(NavMeshAgent& agent);
    bool Warp(NavMeshAgent& agent, const Vec3& position);
    void ApplyStopped(NavMeshAgent& agent);
    bool IsOnNavMesh(const NavMeshAgent& agent) const;
    bool HasPath(const NavMeshAgent& agent) const;
    bool PathPending(const NavMeshAgent& agent) const;
    NavMeshPathStatus PathStatus(const NavMeshAgent& agent) const;
    float RemainingDistance(const NavMeshAgent& agent) const;
    Vec3 Velocity(const NavMeshAgent& agent) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
