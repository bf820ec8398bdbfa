#pragma once
// Generated primitive meshes. Every shape is centred on its local origin, with outward unit
// normals, and its triangles wind clockwise seen from the front (cross(b - a, c - a) points
// out of the shape), which is front-facing for the engine's left-handed cameras.
//
// Sizes: Box 1 × 1 × 1; Sphere diameter 1; Capsule and Cylinder diameter 1, height 2 along Y;
// Cone base diameter 1 at y = -0.5, apex at y = +0.5; Plane 10 × 10 in XZ facing +Y; Quad 1 × 1
// in XY facing -Z (towards a camera that looks along +Z).
#include <cstdint>
#include <vector>

#include "engine/assets/Reflect.h"
#include "engine/core/Math.h"
#include "engine/render/Frustum.h"

namespace engine {

enum class PrimitiveMesh : uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Count };

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      ///< one per position, unit length
    std::vector<uint32_t> indices;  ///< triangle list
    Aabb bounds;                    ///< of the positions, in local space
};

/// The shared mesh data of a primitive, generated on first use. `Count` gives the Box.
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveMesh, "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane",
                  "Quad");
