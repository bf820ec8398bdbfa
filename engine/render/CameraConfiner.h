#pragma once
// CameraConfiner: an extension of the VirtualCamera on the same object that keeps the camera's
// position inside a BoxCollider's world volume (its centre and size in its object's axes and
// scale). The virtual camera applies it after following, before aiming, so a confined camera
// still looks at its target. The box counts whether or not the collider takes part in physics:
// stage volumes that bound cameras are often disabled or triggers.
#include "engine/assets/Reflect.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class BoxCollider;

/// An oriented box in world space.
struct WorldBox {
    Vec3 center{0.0f};
    Vec3 halfExtents{0.5f};  ///< along the box's own axes, >= 0
    Quat rotation = Identity();
};

/// The point of `box` nearest to `point` (the point itself when inside).
Vec3 ClosestPointInBox(const WorldBox& box, const Vec3& point);

class CameraConfiner : public Behaviour {
    ENGINE_COMPONENT(CameraConfiner)
public:
    void Reflect(Reflector& r) override;

    /// The collider whose box bounds the camera; nullptr (or a destroyed one) confines nothing.
    BoxCollider* boundingVolume() const { return m_boundingVolume.get(); }
    void SetBoundingVolume(BoxCollider* volume);

    /// The volume in world space now; false when no volume is set.
    bool WorldVolume(WorldBox& out) const;
    /// `position` moved to the nearest point of the volume; unchanged without a volume.
    Vec3 Confine(const Vec3& position) const;

private:
    Ref<BoxCollider> m_boundingVolume;
};

}  // namespace engine
