#pragma once
// CameraConfiner: an extension of the VirtualCamera on the same object that keeps the camera's
// position inside a box: a component's centre and size in its object's axes and scale, such as a
// BoxCollider's. The virtual camera applies it after following, before aiming, so a confined
// camera still looks at its target. The box counts whether or not the component takes part in
// anything: stage volumes that bound cameras are often disabled triggers. The confiner reads the
// box through a plain function, so the renderer needs no physics.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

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

    /// Reads the box of a bounding volume: its centre and size in its object's axes.
    using BoxReader = void (*)(const Behaviour& volume, Vec3& center, Vec3& size);

    /// The component whose box bounds the camera; nullptr (or a destroyed one) confines nothing.
    Behaviour* boundingVolume() const { return m_boundingVolume.get(); }
    void SetBoundingVolume(Behaviour* volume, BoxReader readBox);
    /// Any component with center() and size() in its object's axes (a BoxCollider), read anew
    /// each frame.
    template <class Box>
    void SetBoundingVolume(Box* volume) {
        SetBoundingVolume(volume, [](const Behaviour& c, Vec3& center, Vec3& size) {
            const Box& box = static_cast<const Box&>(c);
            center = box.center();
            size = box.size();
        });
    }

    /// The volume in world space now; false when no volume is set.
    bool WorldVolume(WorldBox& out) const;
    /// `position` moved to the nearest point of the volume; unchanged without a volume.
    Vec3 Confine(const Vec3& position) const;

private:
    Ref<Behaviour> m_boundingVolume;
    BoxReader m_readBox = nullptr;
};

}  // namespace engine
