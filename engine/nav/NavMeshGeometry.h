#pragma once
// The walkable geometry a navigation mesh is built from, as plain world-space data: floor
// boxes whose upward faces are walked on, obstacle boxes whose footprints are cut out of the
// floor (grown by the agent radius), and an optional triangle mesh of further floor.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Reflector;

/// An oriented box in world space.
struct NavMeshBox {
    Vec3 center{0.0f};
    Quat rotation = Identity();  ///< in assets: Euler degrees
    Vec3 halfExtents{0.5f};      ///< half size along the box's own axes; world units
    void Reflect(Reflector& r);  ///< "center", "rotation", "halfExtents"
    friend bool operator==(const NavMeshBox&, const NavMeshBox&) = default;
};

struct NavMeshGeometry {
    std::vector<NavMeshBox> floors;
    /// Each blocks the floor under its footprint wherever the box hangs lower than the agent's
    /// height above that floor; a box higher up leaves the floor below walkable.
    std::vector<NavMeshBox> obstacles;
    std::vector<Vec3> vertices;       ///< extra floor mesh, world space
    std::vector<uint32_t> triangles;  ///< 3 indices per triangle; walkable where
                                      ///< cross(b - a, c - a) points up within agentSlope
    friend bool operator==(const NavMeshGeometry&, const NavMeshGeometry&) = default;
};

}  // namespace engine
