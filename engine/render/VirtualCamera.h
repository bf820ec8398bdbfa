#pragma once
// VirtualCamera: a camera placement that a CameraBrain can show. It does not draw; each frame
// it places its own transform (follow target plus offset, damped; turned toward a look-at
// target, damped; kept inside a CameraConfiner's box) and offers that pose and its lens.
//
// The brain shows the enabled virtual camera of highest priority, the most recently enabled
// among equals. "Enabled" means the component is enabled and its object active in the
// hierarchy; every OnEnable takes a new stamp from a counter, so enabling order is exact
// even within one frame.
//
// Cameras are moved by the CameraSystem after every LateUpdate, once per frame, before the
// brains read them. A camera without a follow target stays where its transform is; one
// without a look-at target keeps its transform's rotation.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/CameraState.h"

namespace engine {

class CameraConfiner;

/// Frame in which the follow offset and the follow damping axes are expressed.
enum class FollowOffsetSpace {
    World,        ///< world axes; the offset ignores the target's rotation
    TargetLocal,  ///< the target's axes: the camera turns around with the target
    TargetYaw,    ///< the target's heading only (rotation about world up); pitch and roll ignored
};

class VirtualCamera : public Behaviour {
    ENGINE_COMPONENT(VirtualCamera)
public:
    void Reflect(Reflector& r) override;

    // --- Choice by the brain ---
    int priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    /// Counter value taken by the last OnEnable; larger is more recent. 0: never enabled.
    uint64_t enableStamp() const { return m_enableStamp; }

    // --- Targets ---
    GameObject* follow() const { return m_follow.get(); }
    /// A new target places the camera at once on the next update (no damping from the old
    /// place). nullptr stops following: the camera stays where it is.
    void SetFollow(GameObject* target);
    void SetFollow(Transform* target);
    GameObject* lookAt() const { return m_lookAt.get(); }
    /// A new target turns the camera at once on the next update; nullptr keeps the rotation.
    void SetLookAt(GameObject* target);
    void SetLookAt(Transform* target);

    const Vec3& followOffset() const { return m_followOffset; }
    void SetFollowOffset(const Vec3& offset) { m_followOffset = offset; }
    FollowOffsetSpace offsetSpace() const { return m_offsetSpace; }
    void SetOffsetSpace(FollowOffsetSpace space) { m_offsetSpace = space; }
    /// Seconds per axis (of the offset's frame) to cover 99% of a gap; 0 follows rigidly.
    const Vec3& damping() const { return m_damping; }
    void SetDamping(const Vec3& seconds) { m_damping = seconds; }
    const Vec3& lookAtOffset() const { return m_lookAtOffset; }
    void SetLookAtOffset(const Vec3& offset) { m_lookAtOffset = offset; }
    /// Seconds to cover 99% of a turn toward the look-at point; 0 aims rigidly.
    float lookAtDamping() const { return m_lookAtDamping; }
    void SetLookAtDamping(float seconds) { m_lookAtDamping = seconds; }

    // --- Lens and extensions ---
    const Lens& lens() const { return m_lens; }
    void SetLens(const Lens& lens) { m_lens = lens; }
    /// The enabled CameraConfiner on this object, or nullptr.
    CameraConfiner* confiner() const;

    // --- Pose ---
    /// The camera's world pose (its transform) and its lens.
    CameraState state() const;
    /// The next update places and aims the camera without damping, as after a teleport.
    void SnapToTargets();
    /// Moves the camera for a frame of `deltaTime` seconds. The CameraSystem calls it once per
    /// frame; tests and tools may call it directly.
    void UpdateCamera(float deltaTime);
    /// Frame number of the last UpdateCamera through the system (so a second brain does not
    /// move the camera twice in one frame).
    int64_t lastUpdateFrame() const { return m_lastUpdateFrame; }
    void MarkUpdated(int64_t frame) { m_lastUpdateFrame = frame; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int m_priority = 10;
    Ref<GameObject> m_follow;
    Vec3 m_followOffset{0.0f, 0.0f, -10.0f};
    FollowOffsetSpace m_offsetSpace = FollowOffsetSpace::World;
    Vec3 m_damping{1.0f, 1.0f, 1.0f};
    Ref<GameObject> m_lookAt;
    Vec3 m_lookAtOffset{0.0f};
    float m_lookAtDamping = 0.0f;
    Lens m_lens;

    uint64_t m_enableStamp = 0;
    int64_t m_lastUpdateFrame = -1;
    bool m_followPlaced = false;  ///< false: the next update snaps to the follow target
    bool m_lookAtAimed = false;   ///< false: the next update snaps to the look-at target
};

/// Share of a remaining gap covered in `deltaTime` by an exponential approach that covers 99%
/// in `dampingSeconds` (1 when the damping is 0 or less). Composes exactly: two half steps
/// cover what one whole step does, so damping does not depend on the frame rate.
float DampingStep(float dampingSeconds, float deltaTime);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FollowOffsetSpace, "World", "TargetLocal", "TargetYaw");
