/*
 * Computes a virtual camera's pose once per update and writes it to its own transform.
 * UpdateCamera places the camera by its follow target, passes that position through the confiner,
 * then aims from the result, so each stage depends on the one before it. The transform is also the
 * damping state: each update starts from the pose it finds there. Two flags decide whether a stage
 * jumps to its goal or eases toward it, and changing a target, SnapToTargets and OnEnable clear
 * them.
 */
#include "engine/render/VirtualCamera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/CameraConfiner.h"
#include "engine/render/CameraSystem.h"

namespace engine {
namespace {

// ln(100): the exponent at which an exponential approach has covered 99% of its gap.
constexpr float kLn100 = 4.605170186f;

// Rotation of the frame in which the follow offset (and the damping axes) are expressed.
Quat OffsetFrame(FollowOffsetSpace space, const Transform& target) {
    switch (space) {
        case FollowOffsetSpace::World:
            return Identity();
        case FollowOffsetSpace::TargetLocal:
            return target.rotation();
        case FollowOffsetSpace::TargetYaw: {
            Vec3 f = target.forward();
            f.y = 0.0f;
            // Looking straight up or down has no heading; its up vector has one.
            if (glm::length(f) < 1e-5f) {
                f = target.up();
                f.y = 0.0f;
            }
            return LookRotation(f, kUp);
        }
    }
    // Reached only when the value matches no enumerator; such a value acts like World.
    return Identity();
}

}  // namespace

// With a damping of 1 s, a 0.5 s step gives 1 - exp(-2.303) = 0.9; a second one covers 0.9 of the
// remaining 0.1, which makes 0.99 after the full second.
float DampingStep(float dampingSeconds, float deltaTime) {
    // Tested before the time step, so zero damping covers the whole gap even when deltaTime is 0.
    // The negated comparison also catches NaN.
    if (!(dampingSeconds > 0.0f)) return 1.0f;
    if (!(deltaTime > 0.0f)) return 0.0f;
    return 1.0f - std::exp(-kLn100 * deltaTime / dampingSeconds);
}

void VirtualCamera::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("priority", m_priority);
    r.Field("follow", m_follow);
    r.Field("followOffset", m_followOffset);
    r.Field("offsetSpace", m_offsetSpace);
    r.Field("damping", m_damping);
    r.Field("lookAt", m_lookAt);
    r.Field("lookAtOffset", m_lookAtOffset);
    r.Field("lookAtDamping", m_lookAtDamping);
    r.Field("lens", m_lens);
    r.Field("enableStamp", m_enableStamp, FieldUse::Runtime);
}

void VirtualCamera::SetFollow(GameObject* target) {
    // Setting the same target again keeps the flag, so a caller may do it every frame without
    // losing the damping.
    if (target != m_follow.get()) m_followPlaced = false;
    m_follow = target;
}

void VirtualCamera::SetFollow(Transform* target) {
    SetFollow(target ? &target->gameObject() : nullptr);
}

void VirtualCamera::SetLookAt(GameObject* target) {
    if (target != m_lookAt.get()) m_lookAtAimed = false;
    m_lookAt = target;
}

void VirtualCamera::SetLookAt(Transform* target) {
    SetLookAt(target ? &target->gameObject() : nullptr);
}

CameraConfiner* VirtualCamera::confiner() const {
    CameraConfiner* c = gameObject().GetComponent<CameraConfiner>();
    return c && c->enabled() ? c : nullptr;
}

CameraState VirtualCamera::state() const {
    CameraState s;
    s.position = transform().position();
    s.rotation = transform().rotation();
    s.lens = m_lens;
    // Without a look-at target, aimPoint keeps the default that CameraState gives it.
    if (const GameObject* target = m_lookAt.get())
        s.aimPoint = target->transform().position() + m_lookAtOffset;
    return s;
}

void VirtualCamera::SnapToTargets() {
    m_followPlaced = false;
    m_lookAtAimed = false;
}

void VirtualCamera::UpdateCamera(float deltaTime) {
    Transform& self = transform();
    Vec3 position = self.position();
    Quat rotation = self.rotation();

    if (GameObject* target = m_follow.get()) {
        const Transform& t = target->transform();
        const Quat frame = OffsetFrame(m_offsetSpace, t);
        const Vec3 desired = t.position() + frame * m_followOffset;
        if (!m_followPlaced) {
            position = desired;
            m_followPlaced = true;
        } else {
            // Damp each axis of the offset's frame on its own.
            Vec3 gap = glm::inverse(frame) * (desired - position);
            // The gap is in the frame's axes here, so x, y and z can close at different rates; the
            // frame then turns the shortened gap back to world space.
            gap.x *= DampingStep(m_damping.x, deltaTime);
            gap.y *= DampingStep(m_damping.y, deltaTime);
            gap.z *= DampingStep(m_damping.z, deltaTime);
            position += frame * gap;
        }
    }
    // Must come before aiming: the look-at direction is taken from the confined position, not the
    // one the follow step wanted.
    if (CameraConfiner* c = confiner()) position = c->Confine(position);

    if (GameObject* target = m_lookAt.get()) {
        const Vec3 aim = target->transform().position() + m_lookAtOffset - position;
        // At the look-at point itself there is no direction to aim along; keep the rotation.
        if (glm::length(aim) > 1e-5f) {
            const Quat desired = LookRotation(aim, kUp);
            if (!m_lookAtAimed) {
                rotation = desired;
                // Set only after a real aim, so an update spent exactly at the look-at point
                // leaves the pending snap for a later one.
                m_lookAtAimed = true;
            } else {
                // The result is read back as the next update's start, so normalizing keeps
                // rounding errors from building up.
                rotation = glm::normalize(
                    glm::slerp(rotation, desired, DampingStep(m_lookAtDamping, deltaTime)));
            }
        }
    }
    self.SetPositionAndRotation(position, rotation);
}

void VirtualCamera::OnEnable() {
    CameraSystem& system = Runtime::Current().Get<CameraSystem>();
    // Taken before Add, so the camera already carries its new stamp when the system receives it.
    m_enableStamp = system.NextStamp();
    // Coming back on is a cut for this camera: it takes its place at once.
    SnapToTargets();
    system.Add(*this);
}

void VirtualCamera::OnDisable() {
    Runtime::Current().Get<CameraSystem>().Remove(*this);
}

}  // namespace engine
