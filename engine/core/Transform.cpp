/*
 * Keeps local poses and the object tree, and works out world values only when they are read. A
 * changed local value marks its whole subtree dirty and bumps the versions there; the next world
 * read climbs the parent chain, refreshes what is dirty and caches it. The world setters convert
 * to local values and go through the local setters, so they share the same early exit and marking.
 * Objects are owned by a list, the parent's children or the scene's roots, while m_parent is a
 * plain back pointer, so re-parenting has to change both together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

// Setting the value a transform already has changes nothing: no world version moves, no mark
// is set, so animation and layout code may write unconditionally.
void Transform::SetLocalPosition(const Vec3& p) {
    if (p == m_localPosition) return;
    m_localPosition = p;
    MarkDirty();
    MarkChanged(kPlacementChanged);
}

void Transform::SetLocalRotation(const Quat& q) {
    // The comparison uses the unit quaternion, the form that is stored; comparing q itself would
    // take a scaled copy of the same turn for a change.
    const Quat n = glm::normalize(q);
    if (n == m_localRotation) return;
    m_localRotation = n;
    MarkDirty();
    MarkChanged(kPlacementChanged);
}

void Transform::SetLocalScale(const Vec3& s) {
    if (s == m_localScale) return;
    m_localScale = s;
    MarkDirty();
    MarkChanged(kPlacementChanged);
}

// The climb ends at the first ancestor that already has the "below" bit, because everything above
// it must have the bit too. In a chain A > B > C, a first content change on C gives B and A
// kContentBelow; a later one on a sibling of C stops at B.
void Transform::MarkChangedUp(ChangeMark what) {
    m_changeMarks |= what;
    const uint8_t below = what == kPlacementChanged ? kPlacementBelow : kContentBelow;
    for (Transform* p = m_parent; p && !(p->m_changeMarks & below); p = p->m_parent)
        p->m_changeMarks |= below;
}

// Needed when a subtree arrives under a new parent, whose chain does not yet reflect the marks it
// brings. An ancestor with only one of two needed bits does not stop the climb. Without marks
// `need` is 0 and the loop ends at once.
void Transform::MarkAncestors() {
    uint8_t need = 0;
    if (m_changeMarks & (kPlacementChanged | kPlacementBelow)) need |= kPlacementBelow;
    if (m_changeMarks & (kContentChanged | kContentBelow)) need |= kContentBelow;
    for (Transform* p = m_parent; p && (p->m_changeMarks & need) != need; p = p->m_parent)
        p->m_changeMarks |= need;
}

// An unmarked transform ends the descent: a marked descendant would have left a "below" bit here.
// That bit is read before the marks are wiped, since it decides whether to go on to the children.
void Transform::ClearChangeMarksInSubtree() {
    if (!m_changeMarks) return;
    const bool below = m_changeMarks & (kPlacementBelow | kContentBelow);
    m_changeMarks = 0;
    if (below)
        for (auto& child : m_owner.m_children) child->transform().ClearChangeMarksInSubtree();
}

void Transform::MarkDirty() {
    // Children inherit the change: mark the whole subtree, stopping at already-dirty branches
    // only when their version has been bumped too.
    m_dirty = true;
    // Bumped here and not in UpdateWorld, so worldVersion() shows a move even when nobody has read
    // the world pose since.
    ++m_version;
    for (auto& child : m_owner.m_children) child->transform().MarkDirty();
}

// Asking the parent for its matrix refreshes the parent first, so one call brings the dirty part
// of the chain up to date from the top down. It can be const because only the mutable cache
// changes.
void Transform::UpdateWorld() const {
    if (!m_dirty) return;
    // Scale acts first, then rotation, then translation: with scale 2, no rotation and position
    // (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    Mat4 local = glm::translate(Mat4(1.0f), m_localPosition) * glm::mat4_cast(m_localRotation) *
                 glm::scale(Mat4(1.0f), m_localScale);
    if (m_parent) {
        m_world = m_parent->localToWorldMatrix() * local;
        // Rotation and scale are combined apart from the matrix, so reading them needs no
        // decomposition. Normalising keeps rounding errors from growing down a deep chain.
        m_worldRotation = glm::normalize(m_parent->rotation() * m_localRotation);
        m_worldScale = m_parent->lossyScale() * m_localScale;
    } else {
        m_world = local;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_dirty = false;
}

uint64_t Transform::worldVersion() const {
    return m_version;
}

const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return m_world;
}

Vec3 Transform::position() const {
    return Vec3(localToWorldMatrix()[3]);
}

Quat Transform::rotation() const {
    UpdateWorld();
    return m_worldRotation;
}

Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return m_worldScale;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world, in that
    // order.
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

// The order of the two calls does not affect the result: the local position depends on the
// parent's matrix, not on this object's own rotation.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(world, 1.0f));
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 dir = worldPoint - position();
    // Closer than this there is no usable direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(m_localRotation * QuatFromEuler(eulerDegrees));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

int Transform::childCount() const {
    return static_cast<int>(m_owner.m_children.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &m_owner.m_children[static_cast<size_t>(index)]->transform();
}

// Takes one name per round: "Body/Head" looks for "Body" here, then "Head" under it. Empty parts
// and "." are skipped, so an empty path returns this transform. The first child with a matching
// name is taken and the search never backs up to try a namesake.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        for (const auto& child : t->m_owner.m_children)
            if (child->name() == part) {
                next = &child->transform();
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    const auto& list = m_parent ? m_parent->m_owner.m_children : m_owner.m_scene->m_roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &m_owner) return static_cast<int>(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = m_parent ? m_parent->m_owner.m_children : m_owner.m_scene->m_roots;
    const int from = GetSiblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == from) return;
    // `index` is the final place, counted after the removal: moving A from 0 to 2 in [A, B, C, D]
    // leaves [B, C, D], then gives [B, C, A, D].
    auto owned = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(owned));
    ++s_orderVersion;
    MarkChanged(kContentChanged);
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to turn the huge index into the last one.
    SetSiblingIndex(1 << 30);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    // IsChildOf counts the object itself, so this also refuses making an object its own parent.
    if (parent && parent->IsChildOf(*this)) {
        Log::Line("SetParent: '", m_owner.name(), "' cannot move under its own descendant '",
                  parent->m_owner.name(), "'; the hierarchy is left as it was");
        return;
    }
    const bool wasActive = m_owner.activeInHierarchy();
    Transform* const oldParent = m_parent;
    // The activity and world pose must be read before the links change; afterwards they would be
    // derived from the new parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    auto& from = m_parent ? m_parent->m_owner.m_children : m_owner.m_scene->m_roots;
    auto it =
        std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &m_owner; });
    // Ownership is taken out before the slot is erased; erasing a slot that still owned the object
    // would destroy it along with this transform.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    auto& to = parent ? parent->m_owner.m_children : m_owner.m_scene->m_roots;
    to.push_back(std::move(owned));
    m_parent = parent;
    // Under a parent of another root (a persistent object joining the scene, or back) the
    // subtree belongs where its new parent does, so a later load treats it as the parent.
    if (parent && parent->m_owner.m_scene != m_owner.m_scene)
        m_owner.SetSceneInSubtree(parent->m_owner.m_scene);

    if (worldPositionStays) {
        // Written straight to the members, as the single MarkDirty below covers the three values
        // and the new parent.
        m_localPosition = m_parent ? m_parent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation =
            glm::normalize(m_parent ? glm::inverse(m_parent->rotation()) * worldRot : worldRot);
        const Vec3 ps = m_parent ? m_parent->lossyScale() : Vec3(1.0f);
        // Undoes the parent's scale per axis: world scale 6 under a parent of 2 becomes local 3.
        // On an axis where the parent's scale is 0 the world value is kept, avoiding a division by
        // zero.
        m_localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                            ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                            ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    MarkDirty();
    ++s_orderVersion;
    // Both parents' subtrees changed; the marks this subtree carries now count under the new one.
    if (oldParent) oldParent->MarkChanged(kContentChanged);
    // Set directly because MarkChanged returns early when the mark is already there, and the new
    // ancestors would then miss it.
    m_changeMarks |= kContentChanged;
    MarkAncestors();
    const bool isActive = m_owner.activeInHierarchy();
    // Comes last, when the links, pose and marks already describe the new place.
    if (wasActive != isActive) m_owner.PropagateActivation(isActive);
}

}  // namespace engine
