/*
 * Checks the generated primitive meshes as pure geometry, without a window or a runtime. A
 * parameterised suite runs each listed shape through two tests: one for normals, winding and
 * bounds, the other for how triangles share edges. Sectors are tested apart, because their mesh
 * also depends on a variant number made from an angle and a segment count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/Primitives.h"

using namespace engine;

namespace {

// Vertices are split where normals differ, so closure is judged on welded positions.
using Key3 = std::tuple<long, long, long>;
// Rounds to a grid of 0.0001, so 0.5 becomes 5000 and the copies of a corner that differ only in
// their normals get one key. Integer keys also give the map an exact order, which raw floats with
// rounding noise would not.
Key3 Weld(const Vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// The expected bounds are in the mesh's own space; closed selects how many unpaired edges are
// allowed.
struct Case {
    PrimitiveMesh mesh;
    bool closed;
    Vec3 min, max;
};

class PrimitiveShape : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(PrimitiveShape, HasUnitNormalsOutwardWindingAndTheDocumentedBounds) {
    const Case c = GetParam();
    const MeshData& m = PrimitiveMeshData(c.mesh);
    ASSERT_EQ(m.positions.size(), m.normals.size());
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    for (const Vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
    // An ASSERT, because the loops below index positions and normals with these values.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());

    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
        const Vec3 face =
            glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
        // The cross product's length is twice the triangle's area. A triangle without area has no
        // direction, so the winding check after this would mean nothing.
        ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
        // Clockwise seen from the front: the face normal points the way the vertex normals do.
        EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[d]), 0.0f)
            << "triangle " << t / 3;
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(m.bounds.min[axis], c.min[axis], 1e-5f);
        EXPECT_NEAR(m.bounds.max[axis], c.max[axis], 1e-5f);
    }
}

TEST_P(PrimitiveShape, EdgesAreSharedByTwoOppositeTrianglesExceptAFlatShapesOutline) {
    const Case c = GetParam();
    const MeshData& m = PrimitiveMeshData(c.mesh);
    // A directed edge a->b must appear exactly once and its reverse b->a exactly once.
    std::map<std::pair<Key3, Key3>, int> directed;
    // Neighbours with the same winding walk their shared edge in opposite directions. A flipped
    // triangle therefore shows up as a count of 2 for one direction and a missing reverse.
    for (size_t t = 0; t < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const Key3 a = Weld(m.positions[m.indices[t + e]]);
            const Key3 b = Weld(m.positions[m.indices[t + (e + 1) % 3]]);
            ++directed[{a, b}];
        }
    int boundary = 0;
    for (const auto& [edge, count] : directed) {
        EXPECT_EQ(count, 1) << "an edge used twice in the same direction";
        // An edge without its reverse belongs to one triangle only, so it lies on the rim. The
        // expected 4 fits a flat shape whose sides are single edges; a subdivided one would need
        // another number.
        if (directed.find({edge.second, edge.first}) == directed.end()) ++boundary;
    }
    EXPECT_EQ(boundary, c.closed ? 0 : 4);  // closed shapes have no hole; flat ones a rim
}

INSTANTIATE_TEST_SUITE_P(
    AllPrimitives, PrimitiveShape,
    ::testing::Values(
        Case{PrimitiveMesh::Box, true, Vec3(-0.5f), Vec3(0.5f)},
        Case{PrimitiveMesh::Sphere, true, Vec3(-0.5f), Vec3(0.5f)},
        Case{PrimitiveMesh::Capsule, true, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        Case{PrimitiveMesh::Cylinder, true, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
        Case{PrimitiveMesh::Cone, true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        Case{PrimitiveMesh::Plane, false, {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
        Case{PrimitiveMesh::Quad, false, {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
        Case{
            PrimitiveMesh::Rectangle, false, {-0.5f, kFloorLift, -0.5f}, {0.5f, kFloorLift, 0.5f}}),
    [](const auto& info) {
        // The enum value indexes the name table, so the table must keep the enum's order.
        // GoogleTest needs these names to be unique.
        return std::string(EnumNames<PrimitiveMesh>::kNames[static_cast<size_t>(info.param.mesh)]);
    });

TEST(PrimitiveMeshTest, FlatShapesFaceTheirDocumentedSide) {
    for (const Vec3& n : PrimitiveMeshData(PrimitiveMesh::Plane).normals) EXPECT_EQ(n, kUp);
    for (const Vec3& n : PrimitiveMeshData(PrimitiveMesh::Quad).normals) EXPECT_EQ(n, -kForward);
}

TEST(PrimitiveMeshTest, SectorsAreFloorFansOfTheirAngleAndSegments) {
    struct Row {
        float angle;
        int segments;
        int triangles;
        float minX, minZ;  // radius 1 about +Z, apex at the origin
    };
    // A 90-degree sector spans 45 degrees to each side of +Z, so its leftmost point is at
    // -sin(45°), about -0.707.
    const float s45 = std::sqrt(0.5f);
    const Row rows[] = {
        {90.0f, 24, 24, -s45, 0.0f},       {90.0f, 4, 4, -s45, 0.0f},
        {180.0f, 12, 12, -1.0f, 0.0f},     {360.0f, 36, 36, -1.0f, -1.0f},
        {500.0f, 1000, 256, -1.0f, -1.0f},  // clamped to a full turn of 256
    };
    for (const Row& r : rows) {
        const uint16_t v = SectorVariant(r.angle, r.segments);
        // Equal input must give an equal variant, since the number stands for the shape when its
        // mesh is looked up.
        EXPECT_EQ(SectorVariant(r.angle, r.segments), v) << r.angle;
        const MeshData& m = MeshDataOf(PrimitiveMesh::Sector, v);
        EXPECT_EQ(m.indices.size(), size_t(r.triangles) * 3) << r.angle;
        EXPECT_NEAR(m.bounds.min.x, r.minX, 1e-4f) << r.angle;
        EXPECT_NEAR(m.bounds.min.z, r.minZ, 1e-4f) << r.angle;
        // Holds because the segment counts are even, which puts a rim point right on +Z. With
        // evenly spaced points, 5 segments over 90 degrees would reach only cos(9°), about 0.988.
        EXPECT_NEAR(m.bounds.max.z, 1.0f, 1e-4f) << r.angle;
        for (const Vec3& n : m.normals) EXPECT_EQ(n, kUp);
        for (const Vec3& p : m.positions) EXPECT_EQ(p.y, kFloorLift);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3& a = m.positions[m.indices[t]];
            const Vec3 face =
                glm::cross(m.positions[m.indices[t + 1]] - a, m.positions[m.indices[t + 2]] - a);
            EXPECT_GT(face.y, 0.0f);  // faces up, wound like every other shape
        }
    }
    EXPECT_NE(SectorVariant(90.0f, 24), SectorVariant(60.0f, 24));
    EXPECT_NE(SectorVariant(90.0f, 24), SectorVariant(90.0f, 12));
}
