/*
 * Keeps a position inside an oriented box taken from a collider. Confine asks WorldVolume for the
 * box as it is at that moment, so a moving volume is followed, and passes it to ClosestPointInBox.
 */
#include "engine/render/CameraConfiner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

Vec3 ClosestPointInBox(const WorldBox& box, const Vec3& point) {
    // In the box's own axes each coordinate can be clamped separately.
    Vec3 local = glm::inverse(box.rotation) * (point - box.center);
    for (int i = 0; i < 3; ++i) {
        // std::clamp needs low <= high, which a negative extent would break.
        const float h = std::max(box.halfExtents[i], 0.0f);
        local[i] = std::clamp(local[i], -h, h);
    }
    return box.center + box.rotation * local;
}

void CameraConfiner::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("boundingVolume", m_boundingVolume);
}

void CameraConfiner::SetBoundingVolume(BoxCollider* volume) {
    m_boundingVolume = volume;
}

bool CameraConfiner::WorldVolume(WorldBox& out) const {
    const BoxCollider* box = m_boundingVolume.get();
    if (!box) return false;
    const Transform& t = box->transform();
    out.center = t.TransformPoint(box->center());
    out.rotation = t.rotation();
    // Mirrored scales count by size: size 2 at scale -3 gives a half extent of 3.
    out.halfExtents = glm::abs(box->size() * t.lossyScale()) * 0.5f;
    return true;
}

Vec3 CameraConfiner::Confine(const Vec3& position) const {
    WorldBox box;
    return WorldVolume(box) ? ClosestPointInBox(box, position) : position;
}

}  // namespace engine
