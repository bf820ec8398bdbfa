/*
 * Ties a collider's life to the physics world and turns its authored numbers into world-space
 * geometry. Enabling it registers it, and the entry pointer the world then sets tells the other
 * methods whether it is registered. The world shape is computed afresh from the transform on each
 * call, and the bounds and closest point are derived from it, so they do not wait for a fixed
 * step. Setters and reflection only write the parameters; the world notices the difference when it
 * next syncs.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// A scale or size below this counts as zero: the shape overlaps nothing.
constexpr float kZero = 1e-6f;
// Smallest dimension handed to the collision library; below it its margins stop making sense.
constexpr float kMinExtent = 1e-4f;

float MaxOf(const Vec3& v) {
    return std::max({v.x, v.y, v.z});
}
float MinOf(const Vec3& v) {
    return std::min({v.x, v.y, v.z});
}

// The rotation that turns a capsule's local Y onto the authored axis.
Quat AxisRotation(int direction) {
    if (direction == 0) return glm::angleAxis(glm::radians(-90.0f), kForward);  // Y -> X
    if (direction == 2) return glm::angleAxis(glm::radians(90.0f), kRight);     // Y -> Z
    return Identity();
}

// The parameter is clamped to the ends: from (0,0,0) to (0,2,0) with p = (1,3,0), t is 6/4, cut to
// 1, giving (0,2,0). A segment of no length returns its start, which avoids dividing by zero.
Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.0f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

}  // namespace

// The derived part is already gone here, so this path must not reach kind() or worldShape();
// Remove works from the entry alone.
Collider::~Collider() {
    // OnDisable normally takes the collider out first; this covers a world torn down oddly.
    if (m_entry)
        if (Runtime* rt = Runtime::TryCurrent())
            if (PhysicsWorld* world = rt->Find<PhysicsWorld>()) world->Remove(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Current().Add(*this);
}

// TryCurrent and Find may return null, so leaving does not assume that a runtime or world still
// exists. Remove clears m_entry, which turns the destructor's later check into a no-op.
void Collider::OnDisable() {
    if (!m_entry) return;
    if (Runtime* rt = Runtime::TryCurrent())
        if (PhysicsWorld* world = rt->Find<PhysicsWorld>()) world->Remove(*this);
}

int Collider::overlapCount() const {
    if (!m_entry) return 0;
    return PhysicsWorld::Current().overlapCountOf(*this);
}

WorldShape Collider::worldShape() const {
    const Transform& t = transform();
    // Mirrored objects have negative scales; the absolute value keeps the dimensions positive.
    const Vec3 scale = glm::abs(t.lossyScale());
    WorldShape w;
    w.kind = kind();
    w.position = t.TransformPoint(m_params.center);
    w.rotation = t.rotation();
    bool zero = MinOf(scale) < kZero;
    switch (w.kind) {
        case ShapeKind::Box: {
            const Vec3 size = glm::abs(m_params.size);
            zero = zero || MinOf(size) < kZero;
            w.halfExtents = glm::max(size * scale * 0.5f, Vec3(kMinExtent));
            break;
        }
        case ShapeKind::Sphere: {
            const float r = std::abs(m_params.radius);
            zero = zero || r < kZero;
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            w.radius = std::max(r * MaxOf(scale), kMinExtent);
            break;
        }
        case ShapeKind::Capsule: {
            // Reflect reports a bad direction but leaves it stored, so this clamp keeps the
            // indexing of scale in range.
            const int axis = std::clamp(m_params.direction, 0, 2);
            const float along = scale[axis];
            const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            const float r = std::abs(m_params.radius);
            zero = zero || r < kZero;
            w.radius = std::max(r * across, kMinExtent);
            // Height 2 with radius 0.5 at scale 1 leaves 1 - 0.5 = 0.5; height 0.8 would give
            // -0.1, so it becomes 0, a sphere.
            w.halfHeight = std::max(0.0f, std::abs(m_params.height) * along * 0.5f - w.radius);
            w.rotation = t.rotation() * AxisRotation(axis);
            break;
        }
    }
    w.degenerate = zero;
    return w;
}

Bounds Collider::bounds() const {
    const WorldShape w = worldShape();
    Vec3 half{0.0f};
    switch (w.kind) {
        case ShapeKind::Box: {
            const glm::mat3 m = glm::mat3_cast(w.rotation);
            // The matrix columns are the box's axes in world space, and summing their absolute
            // reach gives the tightest aligned box. A unit half-size turned 45 degrees about Y
            // reaches about 1.41 along X and Z.
            for (int i = 0; i < 3; ++i) half += glm::abs(m[i]) * w.halfExtents[i];
            break;
        }
        case ShapeKind::Sphere:
            half = Vec3(w.radius);
            break;
        case ShapeKind::Capsule:
            half = glm::abs(w.rotation * kUp) * w.halfHeight + Vec3(w.radius);
            break;
    }
    return {w.position - half, w.position + half};
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    const WorldShape w = worldShape();
    switch (w.kind) {
        case ShapeKind::Box: {
            const Vec3 local = glm::inverse(w.rotation) * (p - w.position);
            // Clamping in the box's own axes leaves an inside point unchanged.
            return w.position + w.rotation * glm::clamp(local, -w.halfExtents, w.halfExtents);
        }
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            // A sphere's halfHeight is 0, so its segment shrinks to the centre and both kinds
            // share this code.
            const Vec3 axis = w.rotation * kUp * w.halfHeight;
            const Vec3 c = ClosestOnSegment(w.position - axis, w.position + axis, p);
            const Vec3 d = p - c;
            const float len = glm::length(d);
            // The radius is at least kMinExtent, so a zero length takes the first branch and is
            // never divided by.
            return len <= w.radius ? p : c + d * (w.radius / len);
        }
    }
    return p;
}

void Collider::SetLayer(int32_t layer) {
    // LayerBit shifts a 32-bit one by the layer, which is undefined outside 0 to 31.
    if (layer < 0 || layer > 31) {
        Log::Line("Collider on '", gameObject().path(), "': layer ", layer,
                  " is not 0 to 31; it stays ", m_params.layer);
        return;
    }
    m_params.layer = layer;
}

void Collider::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("center", m_params.center);
    r.Field("layer", m_params.layer);
    r.Field("collisionMask", m_params.collisionMask);
    // Loading bypasses SetLayer, so the range is enforced again here, with or without a context to
    // report to: 40 is stored as 31.
    if (r.reading() && (m_params.layer < 0 || m_params.layer > 31)) {
        if (LoadContext* ctx = r.context()) ctx->Error(r.pointer() + "/layer", "0 to 31");
        m_params.layer = std::clamp(m_params.layer, 0, 31);
    }
    int32_t overlaps = overlapCount();
    r.Field("overlapCount", overlaps, FieldUse::Runtime);
}

void Collider::ReflectFlags(Reflector& r) {
    r.Field("isTrigger", m_params.isTrigger);
    r.Field("isMover", m_params.isMover);
}

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    ReflectFlags(r);
    r.Field("size", m_params.size);
}

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    ReflectFlags(r);
    r.Field("radius", m_params.radius);
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Line("CapsuleCollider on '", gameObject().path(), "': direction ", axis,
                  " is not 0 (X), 1 (Y) or 2 (Z); it stays ", m_params.direction);
        return;
    }
    m_params.direction = axis;
}

void CapsuleCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    ReflectFlags(r);
    r.Field("radius", m_params.radius);
    r.Field("height", m_params.height);
    r.Field("direction", m_params.direction);
    if (r.reading() && (m_params.direction < 0 || m_params.direction > 2)) {
        if (LoadContext* ctx = r.context()) ctx->Error(r.pointer() + "/direction", "0, 1 or 2");
    }
}

}  // namespace engine
