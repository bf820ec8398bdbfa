#pragma once
// How a navigation mesh is built from walkable geometry: the agent it is made for and the
// resolution of the voxel grid it is sampled on.
#include "engine/core/Math.h"

namespace engine {

class Reflector;

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  ///< m; the mesh keeps this far from edges and obstacles
    float agentHeight = 2.0f;  ///< m; free height needed above a floor
    float agentClimb = 0.4f;   ///< m; highest step between neighbouring floor cells
    float agentSlope = 45.0f;  ///< degrees, 0..90; steepest surface still walkable
    /// m; horizontal grid cell: a third of the default radius, so that the radius is a whole
    /// number of cells. Finer is slower: the cost grows with the floor area / cellSize².
    float cellSize = 0.5f / 3.0f;
    float cellHeight = 0.1f;     ///< m; vertical grid cell
    float minRegionArea = 0.5f;  ///< m²; floor islands smaller than this are dropped

    /// Fields by these names; a template may set any of them.
    void Reflect(Reflector& r);
    friend bool operator==(const NavMeshBuildSettings&, const NavMeshBuildSettings&) = default;
};

}  // namespace engine
