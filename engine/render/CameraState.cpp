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

CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    CameraState s;
    s.position = a.position + (b.position - a.position) * t;
    // glm::slerp takes the shorter arc, so a blend never turns the long way round.
    s.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
    s.lens.fieldOfView = a.lens.fieldOfView + (b.lens.fieldOfView - a.lens.fieldOfView) * t;
    s.lens.nearClip = a.lens.nearClip + (b.lens.nearClip - a.lens.nearClip) * t;
    s.lens.farClip = a.lens.farClip + (b.lens.farClip - a.lens.farClip) * t;
    return s;
}

Lens Sanitized(const Lens& lens) {
    Lens l = lens;
    if (!std::isfinite(l.fieldOfView)) l.fieldOfView = 60.0f;
    l.fieldOfView = std::clamp(l.fieldOfView, 1.0f, 179.0f);
    if (!std::isfinite(l.nearClip) || l.nearClip <= 0.0f) l.nearClip = 0.01f;
    if (!std::isfinite(l.farClip) || l.farClip <= l.nearClip) l.farClip = l.nearClip + 1.0f;
    return l;
}

}  // namespace engine
