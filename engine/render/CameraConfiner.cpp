/*
 * Keeps a position inside an oriented box read from another component at each call. Confine gets
 * the box from WorldVolume and clamps with ClosestPointInBox, or returns the position unchanged
 * when there is no volume.
 */
#include "engine/render/CameraConfiner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

Vec3 ClosestPointInBox(const WorldBox& box, const Vec3& point) {
    // In the box's own axes, centred on the origin, each coordinate clamps independently.
    Vec3 local = glm::inverse(box.rotation) * (point - box.center);
    for (int i = 0; i < 3; ++i) {
        // A negative extent would invert the clamp bounds; zero flattens the box on that axis.
        const float h = std::max(box.halfExtents[i], 0.0f);
        local[i] = std::clamp(local[i], -h, h);
    }
    return box.center + box.rotation * local;
}

void CameraConfiner::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    // Bound by the code that knows the volume's kind; snapshots show its object.
    if (r.writing()) {
        Ref<GameObject> volume;
        if (const Behaviour* b = m_boundingVolume.get()) volume = &b->gameObject();
        r.Field("boundingVolume", volume, FieldUse::Runtime);
    }
}

void CameraConfiner::SetBoundingVolume(Behaviour* volume, BoxReader readBox) {
    m_boundingVolume = volume;
    m_readBox = volume ? readBox : nullptr;
}

bool CameraConfiner::WorldVolume(WorldBox& out) const {
    const Behaviour* volume = m_boundingVolume.get();
    if (!volume || !m_readBox) return false;
    Vec3 center{0.0f}, size{0.0f};
    m_readBox(*volume, center, size);
    const Transform& t = volume->transform();
    out.center = t.TransformPoint(center);
    out.rotation = t.rotation();
    // A mirrored scale must not give negative extents: size 4 at scale -2 gives 4.
    out.halfExtents = glm::abs(size * t.lossyScale()) * 0.5f;
    return true;
}

Vec3 CameraConfiner::Confine(const Vec3& position) const {
    WorldBox box;
    return WorldVolume(box) ? ClosestPointInBox(box, position) : position;
}

}  // namespace engine
