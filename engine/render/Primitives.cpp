/*
 * Generates the vertex, normal and index data of the built-in meshes, along with their bounds.
 * Round shapes are described as a profile of rings that Revolve spins around the Y axis, with flat
 * caps added where needed; the others are made from quads or a fan. Fixed shapes are all built
 * together on first use. Sectors are also made on request and kept in a bounded list, where
 * SectorVariant hands out ids that MeshDataOf turns back into meshes.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kSegments = 24;  // around the Y axis
constexpr float kPi = 3.14159265358979f;

// Collects one mesh. Finish moves the data out, so a builder serves for a single mesh.
struct Builder {
    MeshData mesh;

    // Positions and normals grow together, so one index addresses both. The normal may have any
    // length except zero.
    uint32_t Vertex(const Vec3& p, const Vec3& n) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(glm::normalize(n));
        return static_cast<uint32_t>(mesh.positions.size() - 1);
    }
    /// Adds a triangle wound so that its face normal agrees with its vertex normals; callers
    /// then only have to get the shape right, not the order.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh.positions;
        const auto& n = mesh.normals;
        const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        // Summing the three normals gives the side the surface should face, even where they differ
        // on curved shapes. A negative dot product means the winding is backwards.
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // Corners must follow the edge, in either direction; a crossed order would make the two
    // triangles overlap.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a-b-c-d around the edge
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    MeshData Finish() {
        // The box starts from the first position, so at least one vertex must have been added.
        Aabb box{mesh.positions.front(), mesh.positions.front()};
        for (const Vec3& p : mesh.positions) {
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
        mesh.bounds = box;
        return std::move(mesh);
    }
};

/// One ring of a surface of revolution: radius and height, and the outward normal in the
/// (radial, up) plane.
struct Ring {
    float radius, y;
    Vec2 normal;
};

// Segments are 15 degrees apart. With x as sine and z as cosine, segment 0 points along +Z and
// segment 6 along +X.
float Angle(int segment, float offset = 0.0f) {
    return (static_cast<float>(segment) + offset) * 2.0f * kPi / kSegments;
}

/// Joins consecutive rings, bottom to top. A ring of radius 0 is a pole: it gets one vertex per
/// segment, set half a segment over so its normal is that of the face it closes, and one
/// triangle per segment instead of a degenerate quad.
void Revolve(Builder& b, const std::vector<Ring>& rings) {
    // Index of each ring's first vertex; the ring's other vertices follow it in segment order.
    std::vector<uint32_t> first(rings.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = rings[r];
        const float offset = ring.radius == 0.0f ? 0.5f : 0.0f;
        for (int s = 0; s < kSegments; ++s) {
            const float a = Angle(s, offset);
            const Vec3 dir{std::sin(a), 0.0f, std::cos(a)};
            const uint32_t v = b.Vertex(dir * ring.radius + Vec3(0.0f, ring.y, 0.0f),
                                        dir * ring.normal.x + Vec3(0.0f, ring.normal.y, 0.0f));
            if (s == 0) first[r] = v;
        }
    }
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // The last segment wraps to vertex 0, which closes the surface without a duplicated
            // seam.
            const uint32_t s1 = (s + 1) % kSegments;
            const uint32_t a = first[r] + s, b0 = first[r] + s1;
            const uint32_t c = first[r + 1] + s1, d = first[r + 1] + s;
            // Pole vertex `a` sits between `d` and `c`: for segment 0 it is at 7.5 degrees, they
            // are at 0 and 15.
            if (rings[r].radius == 0.0f)
                b.Triangle(a, d, c);
            else if (rings[r + 1].radius == 0.0f)
                b.Triangle(a, b0, d);
            else
                b.Quad(a, b0, c, d);
        }
    }
}

/// A flat disc at height y facing up (+1) or down (-1).
void Cap(Builder& b, float radius, float y, float facing) {
    // The cap has its own rim vertices instead of sharing the side's, so the edge between them is
    // shaded sharp.
    const Vec3 n{0.0f, facing, 0.0f};
    const uint32_t centre = b.Vertex({0.0f, y, 0.0f}, n);
    const uint32_t first = static_cast<uint32_t>(b.mesh.positions.size());
    for (int s = 0; s < kSegments; ++s) {
        const float a = Angle(s);
        b.Vertex({std::sin(a) * radius, y, std::cos(a) * radius}, n);
    }
    for (int s = 0; s < kSegments; ++s) b.Triangle(centre, first + s, first + (s + 1) % kSegments);
}

// Appends steps + 1 rings of a sphere of radius 0.5 between two latitudes. From -90 to 90 in 16
// steps, that is 17 rings 11.25 degrees apart.
void Hemisphere(std::vector<Ring>& rings, float centreY, float fromDeg, float toDeg, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float lat = glm::radians(fromDeg + (toDeg - fromDeg) * i / steps);
        float r = 0.5f * std::cos(lat);
        // Revolve recognises a pole by a radius of exactly 0, but the float cosine of 90 degrees
        // is only close to it.
        if (std::fabs(std::fabs(lat) - kPi / 2) < 1e-5f) r = 0.0f;
        rings.push_back({r, centreY + 0.5f * std::sin(lat), {std::cos(lat), std::sin(lat)}});
    }
}

MeshData MakeBox() {
    Builder b;
    const std::array<Vec3, 3> axes{kRight, kUp, kForward};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            const Vec3 n = axes[axis] * sign;
            // The other two axes span the face: for kUp these are kForward and kRight.
            const Vec3 u = axes[(axis + 1) % 3] * 0.5f, v = axes[(axis + 2) % 3] * 0.5f;
            const Vec3 c = n * 0.5f;
            // Four vertices per face, 24 in all, keep the faces flat shaded. The order in which
            // the arguments are evaluated is unspecified, so vertex numbering may vary, but each
            // corner still gets its own index.
            b.Quad(b.Vertex(c - u - v, n), b.Vertex(c + u - v, n), b.Vertex(c + u + v, n),
                   b.Vertex(c - u + v, n));
        }
    }
    return b.Finish();
}

MeshData MakeSphere() {
    Builder b;
    std::vector<Ring> rings;
    Hemisphere(rings, 0.0f, -90.0f, 90.0f, 16);
    Revolve(b, rings);
    return b.Finish();
}

MeshData MakeCapsule() {
    Builder b;
    std::vector<Ring> rings;
    // Both halves end in a ring at the equator, at y -0.5 and 0.5. Revolve joins these two into
    // the straight wall, for a total height of 2.
    Hemisphere(rings, -0.5f, -90.0f, 0.0f, 8);
    Hemisphere(rings, 0.5f, 0.0f, 90.0f, 8);
    Revolve(b, rings);
    return b.Finish();
}

MeshData MakeCylinder() {
    Builder b;
    Revolve(b, {{0.5f, -1.0f, {1.0f, 0.0f}}, {0.5f, 1.0f, {1.0f, 0.0f}}});
    Cap(b, 0.5f, -1.0f, -1.0f);
    Cap(b, 0.5f, 1.0f, 1.0f);
    return b.Finish();
}

MeshData MakeCone() {
    Builder b;
    // The side's normal is perpendicular to the slant from (0.5, -0.5) to (0, 0.5).
    const Vec2 n = glm::normalize(Vec2(1.0f, 0.5f));
    // The tip ring repeats the side normal, so each tip vertex is lit like the face below it.
    Revolve(b, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}});
    Cap(b, 0.5f, -0.5f, -1.0f);
    return b.Finish();
}

MeshData MakeFlat(float half, bool horizontal) {
    Builder b;
    // The horizontal version faces up, the upright one faces -Z.
    const Vec3 n = horizontal ? kUp : -kForward;
    auto p = [&](float x, float y) { return horizontal ? Vec3(x, 0.0f, y) : Vec3(x, y, 0.0f); };
    b.Quad(b.Vertex(p(-half, -half), n), b.Vertex(p(half, -half), n), b.Vertex(p(half, half), n),
           b.Vertex(p(-half, half), n));
    return b.Finish();
}

/// A fan from the origin over [-angle/2, +angle/2] about +Z, radius 1, facing +Y.
MeshData MakeSector(float angleDegrees, int segments) {
    Builder b;
    const float half = glm::radians(angleDegrees) * 0.5f;
    const uint32_t centre = b.Vertex({0.0f, kFloorLift, 0.0f}, kUp);
    uint32_t prev = 0;
    // One more rim vertex than segments: 90 degrees in 24 segments runs from -45 to 45 in steps of
    // 3.75. At 360 degrees the first and last coincide.
    for (int i = 0; i <= segments; ++i) {
        const float a = -half + 2.0f * half * static_cast<float>(i) / segments;
        const uint32_t v = b.Vertex({std::sin(a), kFloorLift, std::cos(a)}, kUp);
        if (i > 0) b.Triangle(centre, prev, v);
        prev = v;
    }
    return b.Finish();
}

MeshData MakeRectangle() {
    MeshData m = MakeFlat(0.5f, true);
    for (Vec3& p : m.positions) p.y = kFloorLift;
    // Finish computed the bounds at height 0, so they have to be lifted along with the vertices.
    m.bounds.min.y = m.bounds.max.y = kFloorLift;
    return m;
}

struct SectorMesh {
    float angle;
    int segments;
    MeshData mesh;
};

std::vector<SectorMesh>& Sectors() {
    static std::vector<SectorMesh> sectors = [] {
        std::vector<SectorMesh> v;
        // Room for the full limit is reserved up front and SectorVariant stops adding there, so
        // push_back does not reallocate and references from MeshDataOf stay valid.
        v.reserve(kMaxSectorMeshes);
        return v;
    }();
    return sectors;
}

}  // namespace

// Finds or builds the sector for these settings and returns its list index plus 1. The search is
// linear, and the input is limited as in MeshRenderer.
uint16_t SectorVariant(float angleDegrees, int segments) {
    const float angle =
        std::isfinite(angleDegrees) ? std::clamp(angleDegrees, 0.1f, 360.0f) : 90.0f;
    segments = std::clamp(segments, 1, 256);
    auto& sectors = Sectors();
    size_t nearest = 0;
    for (size_t i = 0; i < sectors.size(); ++i) {
        // Angles closer than a thousandth of a degree share a mesh, such as 90 and 90.0005.
        if (sectors[i].segments == segments && std::abs(sectors[i].angle - angle) < 1e-3f)
            return static_cast<uint16_t>(i + 1);
        if (std::abs(sectors[i].angle - angle) < std::abs(sectors[nearest].angle - angle))
            nearest = i;
    }
    // When the list is full, the nearest angle is used whatever its segment count. The message is
    // logged once per run.
    if (sectors.size() >= kMaxSectorMeshes) {
        static bool warned = false;
        if (!warned)
            Log::Line("MeshRenderer: more than ", kMaxSectorMeshes,
                      " sector shapes; further ones use the nearest angle made (animate the "
                      "radius by scale, not the angle)");
        warned = true;
        return static_cast<uint16_t>(nearest + 1);
    }
    sectors.push_back({angle, segments, MakeSector(angle, segments)});
    return static_cast<uint16_t>(sectors.size());
}

size_t SectorVariantCount() {
    return Sectors().size();
}

const MeshData& MeshDataOf(PrimitiveMesh mesh, uint16_t variant) {
    // Variant 0 or an id beyond the list falls through to the default sector of 90 degrees and 24
    // segments.
    if (mesh == PrimitiveMesh::Sector && variant > 0 && variant <= Sectors().size())
        return Sectors()[variant - 1].mesh;
    return PrimitiveMeshData(mesh);
}

const MeshData& PrimitiveMeshData(PrimitiveMesh mesh) {
    static std::array<MeshData, static_cast<size_t>(PrimitiveMesh::Count)> meshes;
    static std::once_flag once;
    // The first call builds every fixed mesh; concurrent callers wait until that is done.
    std::call_once(once, [] {
        meshes[static_cast<size_t>(PrimitiveMesh::Box)] = MakeBox();
        meshes[static_cast<size_t>(PrimitiveMesh::Sphere)] = MakeSphere();
        meshes[static_cast<size_t>(PrimitiveMesh::Capsule)] = MakeCapsule();
        meshes[static_cast<size_t>(PrimitiveMesh::Cylinder)] = MakeCylinder();
        meshes[static_cast<size_t>(PrimitiveMesh::Cone)] = MakeCone();
        meshes[static_cast<size_t>(PrimitiveMesh::Plane)] = MakeFlat(5.0f, true);
        meshes[static_cast<size_t>(PrimitiveMesh::Quad)] = MakeFlat(0.5f, false);
        meshes[static_cast<size_t>(PrimitiveMesh::Sector)] = MakeSector(90.0f, 24);
        meshes[static_cast<size_t>(PrimitiveMesh::Rectangle)] = MakeRectangle();
    });
    const auto i = static_cast<size_t>(mesh);
    // A value outside the table gives entry 0 instead of reading past the end.
    return meshes[i < meshes.size() ? i : 0];
}

}  // namespace engine
