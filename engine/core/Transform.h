#pragma once
// Transform: an object's place in the hierarchy and its local pose. World values are derived
// from the parent chain and cached until a local value up the chain changes.
//
// Change marks let a pass that caches what it derives from a subtree (the UI's layout) visit
// only what changed. A change sets a mark on its object and a "below" mark on every ancestor;
// the pass clears the marks of a subtree once it has dealt with it, children before parents.
// Marks nobody clears stay set, and then a change costs one test: whenever an object carries a
// mark, all its ancestors carry the matching "below" mark.
#include <cstdint>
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

    // --- Change marks (see the top of this file) ---
    enum ChangeMark : uint8_t {
        kPlacementChanged = 1 << 0,  ///< the local pose, or what a component places it by
        kContentChanged = 1 << 1,    ///< children, their order, activity, components or settings
        kPlacementBelow = 1 << 2,    ///< a descendant's placement changed
        kContentBelow = 1 << 3,      ///< a descendant's content changed
    };
    uint8_t changeMarks() const { return m_changeMarks; }
    /// Marks this object changed (kPlacementChanged or kContentChanged) and its ancestors.
    void MarkChanged(ChangeMark what) {
        if (!(m_changeMarks & what)) MarkChangedUp(what);
    }
    /// Clears marks of this object only; its children must be clear of them already.
    void ClearChangeMarks(uint8_t which = 0xFF) { m_changeMarks &= static_cast<uint8_t>(~which); }
    /// Clears the marks of this object and of every marked descendant.
    void ClearChangeMarksInSubtree();
    /// Bumped whenever any object moves to another parent or to another place among its
    /// siblings (process-wide), so orders derived from the hierarchy know when to look again.
    static uint64_t orderVersion() { return s_orderVersion; }

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void UpdateWorld() const;
    void MarkChangedUp(ChangeMark what);
    /// Gives the ancestors the "below" marks that this object's marks call for.
    void MarkAncestors();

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
    uint8_t m_changeMarks = 0;
    static inline uint64_t s_orderVersion = 0;
};

}  // namespace engine
