/*
 * Turns collider shapes into coloured line segments. ColliderDebugLines walks the registered
 * colliders, takes a fresh world shape from each, picks a colour and passes both to
 * AppendShapeLines, which builds boxes from corners and round shapes from AppendArc. Output is
 * only appended, so callers can gather several shapes in one list.
 */
#include "engine/physics/PhysicsDebug.h"

#include <cmath>
#include <numbers>

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Segments in a full circle, 22.5° each; the half-circle caps use half as many and keep the same
// step.
constexpr int kRingSegments = 16;

// An arc of radius r around `c` in the plane of unit vectors u, v, from angle a0 to a1.
void AppendArc(const Vec3& c, const Vec3& u, const Vec3& v, float r, float a0, float a1,
               int segments, const Color& color, DebugLineList& out) {
    // u and v must be perpendicular, or the arc comes out as part of an ellipse.
    Vec3 prev = c + (u * std::cos(a0) + v * std::sin(a0)) * r;
    for (int i = 1; i <= segments; ++i) {
        // The angle is computed from i, not accumulated, so rounding does not build up and a full
        // turn closes on its start.
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        const Vec3 next = c + (u * std::cos(a) + v * std::sin(a)) * r;
        out.push_back({prev, next, color});
        prev = next;
    }
}

}  // namespace

void AppendShapeLines(const WorldShape& w, const Color& color, DebugLineList& out) {
    constexpr float kPi = std::numbers::pi_v<float>;
    const Vec3 x = w.rotation * kRight, y = w.rotation * kUp, z = w.rotation * kForward;
    switch (w.kind) {
        case ShapeKind::Box: {
            const Vec3 h = w.halfExtents;
            // Bits 0, 1 and 2 of i choose the positive side on x, y and z: corner 5 (binary 101)
            // is +x, -y, +z. An edge is emitted only from the end whose bit is clear, so 8 × 3 / 2
            // = 12 edges appear, none twice.
            auto corner = [&](int i) {
                return w.position + x * (i & 1 ? h.x : -h.x) + y * (i & 2 ? h.y : -h.y) +
                       z * (i & 4 ? h.z : -h.z);
            };
            // Corners differ in one bit along each edge.
            for (int i = 0; i < 8; ++i)
                for (int bit = 1; bit < 8; bit <<= 1)
                    if (!(i & bit)) out.push_back({corner(i), corner(i | bit), color});
            break;
        }
        case ShapeKind::Sphere:
            AppendArc(w.position, x, y, w.radius, 0.0f, 2 * kPi, kRingSegments, color, out);
            AppendArc(w.position, y, z, w.radius, 0.0f, 2 * kPi, kRingSegments, color, out);
            AppendArc(w.position, z, x, w.radius, 0.0f, 2 * kPi, kRingSegments, color, out);
            break;
        case ShapeKind::Capsule: {
            // y is the capsule's axis whatever its authored direction, because worldShape has
            // already turned local Y onto it. At half height 0 both ends meet and the side lines
            // shrink to points.
            const Vec3 top = w.position + y * w.halfHeight, bottom = w.position - y * w.halfHeight;
            AppendArc(top, x, z, w.radius, 0.0f, 2 * kPi, kRingSegments, color, out);
            AppendArc(bottom, x, z, w.radius, 0.0f, 2 * kPi, kRingSegments, color, out);
            for (const Vec3& side : {x, -x, z, -z})
                out.push_back({bottom + side * w.radius, top + side * w.radius, color});
            // From 0 to pi the arc runs from +x over +y to -x, so it bulges outwards; the bottom
            // caps pass -y to bulge the other way.
            AppendArc(top, x, y, w.radius, 0.0f, kPi, kRingSegments / 2, color, out);
            AppendArc(top, z, y, w.radius, 0.0f, kPi, kRingSegments / 2, color, out);
            AppendArc(bottom, x, -y, w.radius, 0.0f, kPi, kRingSegments / 2, color, out);
            AppendArc(bottom, z, -y, w.radius, 0.0f, kPi, kRingSegments / 2, color, out);
            break;
        }
    }
}

DebugLineList ColliderDebugLines(const PhysicsWorld& world) {
    constexpr Color kTrigger{0.3f, 1.0f, 0.3f, 1.0f};
    constexpr Color kSolid{0.4f, 0.6f, 1.0f, 1.0f};
    constexpr Color kMover{1.0f, 0.9f, 0.2f, 1.0f};
    constexpr Color kEmpty{0.5f, 0.5f, 0.5f, 1.0f};
    DebugLineList out;
    for (const Collider* c : world.colliders()) {
        // Read from the current transform, so a collider moved since the last step is drawn where
        // it is now.
        const WorldShape w = c->worldShape();
        // The first match wins: a degenerate trigger is grey, and a trigger that is also a mover
        // is green.
        const Color& color = w.degenerate     ? kEmpty
                             : c->isTrigger() ? kTrigger
                             : c->isMover()   ? kMover
                                              : kSolid;
        AppendShapeLines(w, color, out);
    }
    return out;
}

}  // namespace engine
