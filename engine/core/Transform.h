#pragma once
// Transform: an object's place in the hierarchy and its local pose. World values are derived
// from the parent chain and cached until a local value up the chain changes.
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return m_owner; }

    // --- Local pose (relative to the parent) ---
    const Vec3& localPosition() const { return m_localPosition; }
    const Quat& localRotation() const { return m_localRotation; }
    const Vec3& localScale() const { return m_localScale; }
    Vec3 localEulerAngles() const { return EulerFromQuat(m_localRotation); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    // --- World pose ---
    Vec3 position() const;
    Quat rotation() const;
    /// World scale as the product of local scales; exact unless a rotated parent scales
    /// non-uniformly, where no single vector can describe the skew.
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const {
        return glm::inverse(rotation()) * world;
    }

    /// Turns forward (+Z) toward a world point; nothing happens if the point is the position.
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = kUp);
    void Rotate(const Vec3& eulerDegrees);  ///< in local space, like a local turn

    // --- Hierarchy ---
    Transform* parent() const { return m_parent; }
    Transform* root();
    /// Moves this object under `parent` (nullptr: a scene root). With `worldPositionStays` the
    /// world pose is kept and the local pose recomputed; without it the local pose is kept.
    /// Re-parenting under one's own descendant is refused with a log line.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    /// Finds a descendant by a slash-separated path of child names ("Body/Head"), or nullptr.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

    /// Bumped on every change of the world pose of this transform (own or inherited); lets
    /// systems such as physics skip objects that did not move.
    uint64_t worldVersion() const;

private:
    friend class GameObject;
    void MarkDirty();
    void UpdateWorld() const;

    GameObject& m_owner;
    Transform* m_parent = nullptr;
    Vec3 m_localPosition{0.0f};
    Quat m_localRotation = Identity();
    Vec3 m_localScale{1.0f};

    mutable bool m_dirty = true;
    mutable Mat4 m_world{1.0f};
    mutable Quat m_worldRotation = Identity();
    mutable Vec3 m_worldScale{1.0f};
    mutable uint64_t m_version = 1;
};

}  // namespace engine
