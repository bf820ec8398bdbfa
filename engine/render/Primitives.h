#pragma once
// Generated primitive meshes. Every shape is centred on its local origin, with outward unit
// normals, and its triangles wind clockwise seen from the front (cross(b - a, c - a) points
// out of the shape), which is front-facing for the engine's left-handed cameras.
//
// Sizes: Box 1 × 1 × 1; Sphere diameter 1; Capsule and Cylinder diameter 1, height 2 along Y;
// Cone base diameter 1 at y = -0.5, apex at y = +0.5; Plane 10 × 10 in XZ facing +Y; Quad 1 × 1
// in XY facing -Z (towards a camera that looks along +Z).
//
// Floor shapes lie flat in XZ facing +Y, lifted by kFloorLift so that they sit just over a floor
// at the same height: Sector is a fan of radius 1 about +Z (a vision zone: its angle and
// segments choose one of several generated meshes, its radius is a scale), Rectangle a 1 × 1
// square (its size is a scale). The renderer also pulls them towards the camera in depth.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/Frustum.h"

namespace engine {

enum class PrimitiveMesh : uint8_t {
    Box,
    Sphere,
    Capsule,
    Cylinder,
    Cone,
    Plane,
    Quad,
    Sector,
    Rectangle,
    Count
};

/// Height of the floor shapes over their object's origin.
inline constexpr float kFloorLift = 0.002f;
/// Sector meshes made at most; further angle and segment pairs use the nearest one made.
inline constexpr size_t kMaxSectorMeshes = 64;

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      ///< one per position, unit length
    std::vector<uint32_t> indices;  ///< triangle list
    Aabb bounds;                    ///< of the positions, in local space
};

/// The shared mesh data of a primitive, generated on first use. `Count` gives the Box; Sector
/// gives the 90-degree fan of 24 segments.
const MeshData& PrimitiveMeshData(PrimitiveMesh mesh);

/// True for the shapes drawn on the floor (Sector, Rectangle): no culled faces, pulled forward
/// in depth.
inline bool IsFloorShape(PrimitiveMesh mesh) {
    return mesh == PrimitiveMesh::Sector || mesh == PrimitiveMesh::Rectangle;
}

/// The sector mesh of `angleDegrees` (clamped to 0.1..360) made of `segments` triangles
/// (clamped to 1..256): a variant number >= 1, the same for the same pair. Main thread only.
uint16_t SectorVariant(float angleDegrees, int segments);
/// The mesh of a variant (0: PrimitiveMeshData(mesh); for Sector, one from SectorVariant).
const MeshData& MeshDataOf(PrimitiveMesh mesh, uint16_t variant);
/// Sector variants made so far.
size_t SectorVariantCount();

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveMesh, "Box", "Sphere", "Capsule", "Cylinder", "Cone", "Plane",
                  "Quad", "Sector", "Rectangle");
