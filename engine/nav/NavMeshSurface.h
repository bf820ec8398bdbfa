#pragma once
// NavMeshSurface: declares a stage's walkable geometry by its colliders and keeps the built
// navigation mesh in the NavMeshSystem while the surface is enabled.
//
// What it collects, from the objects active in the hierarchy, at the moment of the build:
//   floors     every enabled solid BoxCollider under `floorRoot` (default: the surface's own
//              object), unless its object carries an enabled NavMeshObstacle;
//   obstacles  every other enabled solid collider under the surface's object when a
//              `floorRoot` is set (walls, blocks, props), and, in any case, the colliders of
//              objects marked with a NavMeshObstacle. Spheres and capsules count as their
//              bounding boxes.
// Triggers, movers and character controllers are neither. Poses are world poses at the
// time of the build: a surface moved afterwards keeps its mesh until Rebuild().
//
// With `addOnEnable` (the default) OnEnable builds the mesh, or takes it from the process-wide
// cache when the same geometry was built before, and adds it; OnDisable removes it.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshBuildSettings.h"
#include "engine/nav/NavMeshGeometry.h"
#include "engine/nav/NavMeshSystem.h"

namespace engine {

class NavMeshData;

class NavMeshSurface final : public Behaviour {
    ENGINE_COMPONENT(NavMeshSurface)

public:
    NavMeshBuildSettings& settings() { return m_settings; }
    const NavMeshBuildSettings& settings() const { return m_settings; }
    GameObject* floorRoot() const { return m_floorRoot.get(); }
    void SetFloorRoot(GameObject* root) { m_floorRoot = root; }
    bool addOnEnable() const { return m_addOnEnable; }
    void SetAddOnEnable(bool add) { m_addOnEnable = add; }

    /// The geometry as it stands now.
    NavMeshGeometry CollectGeometry() const;
    /// Builds the mesh of CollectGeometry() (or takes it from the cache); nullptr after one log
    /// line when nothing is walkable.
    std::shared_ptr<const NavMeshData> BuildData() const;
    /// Builds if needed and adds the mesh; true if it is in the system afterwards.
    bool AddData();
    /// Takes the mesh out of the system; agents on it stop.
    void RemoveData();
    /// RemoveData, then AddData from the geometry as it stands now.
    bool Rebuild();

    NavMeshHandle handle() const { return m_handle; }
    const std::shared_ptr<const NavMeshData>& data() const { return m_data; }

    void Reflect(Reflector& r) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavMeshBuildSettings m_settings;
    Ref<GameObject> m_floorRoot;
    bool m_addOnEnable = true;
    std::shared_ptr<const NavMeshData> m_data;  ///< the mesh last added
    NavMeshHandle m_handle;                     ///< valid while the mesh is in the system
};

}  // namespace engine
