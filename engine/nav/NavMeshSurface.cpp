/*
 * Turns the colliders around a surface into floor and obstacle boxes, has NavMeshData build a mesh
 * from them and registers it with the current NavMeshSystem. Enabling and disabling drive AddData
 * and RemoveData, which share m_handle as the record of what was registered. Geometry is read only
 * during a build, so later collider changes need Rebuild.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

bool MarkedObstacle(const Collider& c) {
    const NavMeshObstacle* mark = c.gameObject().GetComponent<NavMeshObstacle>();
    return mark && mark->enabled();
}

bool Solid(const Collider& c) {
    return c.enabled() && !c.isTrigger() && !c.isMover();
}

// An oriented box around a collider's world shape.
NavMeshBox BoxAround(const WorldShape& w) {
    switch (w.kind) {
        case ShapeKind::Box:
            return {w.position, w.rotation, w.halfExtents};
        case ShapeKind::Sphere:
            return {w.position, Identity(), Vec3(w.radius)};
        case ShapeKind::Capsule:
            // halfHeight leaves out the round caps, so the radius is added along y: radius 0.5 and
            // halfHeight 1 give half extents (0.5, 1.5, 0.5).
            return {w.position, w.rotation, Vec3(w.radius, w.halfHeight + w.radius, w.radius)};
    }
    return {};
}

}  // namespace

NavMeshGeometry NavMeshSurface::CollectGeometry() const {
    NavMeshGeometry g;
    GameObject* floorRoot = m_floorRoot.get();
    std::vector<Collider*> floorCandidates, all;
    (floorRoot ? floorRoot : &gameObject())->GetComponentsInChildren(floorCandidates, false);
    gameObject().GetComponentsInChildren(all, false);
    // The floor root may lie outside this object's subtree; its colliders are merged in without
    // duplicates, so each yields at most one box.
    for (Collider* c : floorCandidates)
        if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);

    for (Collider* c : all) {
        if (!Solid(*c)) continue;
        const WorldShape w = c->worldShape();
        if (w.degenerate) continue;
        const bool marked = MarkedObstacle(*c);
        const bool floorCandidate =
            std::find(floorCandidates.begin(), floorCandidates.end(), c) != floorCandidates.end();
        // The marker outranks floor status. An unmarked sphere under a set floor root fails the
        // box test and becomes an obstacle; without a floor root it is ignored.
        if (!marked && floorCandidate && dynamic_cast<BoxCollider*>(c))
            g.floors.push_back(BoxAround(w));
        else if (marked || floorRoot)
            g.obstacles.push_back(BoxAround(w));
    }
    return g;
}

std::shared_ptr<const NavMeshData> NavMeshSurface::BuildData() const {
    return NavMeshData::Build(CollectGeometry(), m_settings,
                              "NavMeshSurface on '" + gameObject().path() + "'");
}

bool NavMeshSurface::AddData() {
    // The handle alone is not proof: the mesh can also be removed through the system directly,
    // which leaves m_handle set.
    if (m_handle.valid() && NavMeshSystem::Current().Contains(m_handle)) return true;
    m_data = BuildData();
    if (!m_data) return false;
    m_handle = NavMeshSystem::Current().Add(m_data);
    return m_handle.valid();
}

void NavMeshSurface::RemoveData() {
    if (!m_handle.valid()) return;
    if (Runtime* rt = Runtime::TryCurrent())
        if (NavMeshSystem* system = rt->Find<NavMeshSystem>()) system->Remove(m_handle);
    m_handle = {};
}

bool NavMeshSurface::Rebuild() {
    // Must come first, since AddData returns early while the old mesh is still registered.
    RemoveData();
    return AddData();
}

void NavMeshSurface::OnEnable() {
    if (m_addOnEnable) AddData();
}

void NavMeshSurface::OnDisable() {
    RemoveData();
}

void NavMeshSurface::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    m_settings.Reflect(r);
    r.Field("floorRoot", m_floorRoot);
    r.Field("addOnEnable", m_addOnEnable);
    // RemoveData keeps m_data, so this count can be nonzero while "added" is false.
    int32_t polygons = m_data ? m_data->polygonCount() : 0;
    bool added = m_handle.valid();
    r.Field("polygonCount", polygons, FieldUse::Runtime);
    r.Field("added", added, FieldUse::Runtime);
}

}  // namespace engine
