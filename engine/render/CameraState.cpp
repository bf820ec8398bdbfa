#include "engine/render/CameraState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"

namespace engine {

void Lens::Reflect(Reflector& r) {
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClip", nearClip);
    r.Field("farClip", farClip);
}

namespace {

// From offset `a` to offset `b`: the direction turns along the great circle, the length
// changes linearly. Straight across when the directions are (nearly) opposite or either is
// zero, where the circle is not defined.
Vec3 ArcBetween(const Vec3& a, const Vec3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return a + (b - a) * t;
    const Vec3 u = a / la, v = b / lb;
    const float cosine = std::clamp(glm::dot(u, v), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    if (sine < 1e-3f) return a + (b - a) * t;
    const Vec3 direction =
        (std::sin((1.0f - t) * angle) * u + std::sin(t * angle) * v) / sine;
    return direction * (la + (lb - la) * t);
}

}  // namespace

CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    CameraState s;
    s.position = a.position + (b.position - a.position) * t;
    // glm::slerp takes the shorter arc, so a blend never turns the long way round.
    s.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    s.lens.fieldOfView = a.lens.fieldOfView + (b.lens.fieldOfView - a.lens.fieldOfView) * t;
    s.lens.nearClip = a.lens.nearClip + (b.lens.nearClip - a.lens.nearClip) * t;
    s.lens.farClip = a.lens.farClip + (b.lens.farClip - a.lens.farClip) * t;
    if (a.aimPoint && b.aimPoint) {
        s.aimPoint = *a.aimPoint + (*b.aimPoint - *a.aimPoint) * t;
        // Around the aim point rather than straight across: a camera moving from in front of
        // a character to behind it arcs over at its distance instead of grazing its head.
        s.position =
            *s.aimPoint + ArcBetween(a.position - *a.aimPoint, b.position - *b.aimPoint, t);
        const Vec3 forward = *s.aimPoint - s.position;
        const Vec3 up = s.rotation * kUp;
        // Passing through the aim point, or looking straight along the blended up: keep the
        // spherical rotation, which has no better answer there.
        if (glm::length(forward) > 1e-4f &&
            glm::length(glm::cross(glm::normalize(forward), up)) > 1e-3f)
            s.rotation = LookRotation(forward, up);
    }
    return s;
}

Lens Sanitized(const Lens& lens) {
    Lens l = lens;
    // Must come before the clamp, which would let NaN through.
    if (!std::isfinite(l.fieldOfView)) l.fieldOfView = 60.0f;
    l.fieldOfView = std::clamp(l.fieldOfView, 1.0f, 179.0f);
    if (!std::isfinite(l.nearClip) || l.nearClip <= 0.0f) l.nearClip = 0.01f;
    // Relies on nearClip being repaired already: near 5 with far 2 gives far 6, so the depth range
    // is never empty.
    if (!std::isfinite(l.farClip) || l.farClip <= l.nearClip) l.farClip = l.nearClip + 1.0f;
    return l;
}

}  // namespace engine
