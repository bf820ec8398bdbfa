#pragma once
// MainGameStage: the root component of every stage template (see docs/stages.md). A stage is
// a level with markers: treasure markers under the treasure placer, guard markers under the
// guard roster, and one active player marker (an object with a MainGamePlayer). Init replaces
// the markers by real objects, adds the stage's navigation mesh and places the player; after
// that the stage relays the play controller's commands to its characters.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshSystem.h"
#include "game/camera/MainGameCharacterCameraManager.h"

namespace engine {
class BoxCollider;
}  // namespace engine

class MainGamePlayer;
class MainGameEnemyManager;
class MainGameTreasureManager;

class MainGameStage : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameStage)
public:
    using GameCamera = MainGameCharacterCameraManager::GameCamera;

    /// One camera bound of the stage.
    struct ConfinerBoxCollider {
        GameCamera camera = GameCamera::Title;     ///< the virtual camera to bound
        engine::Ref<engine::BoxCollider> boxCollider;  ///< the volume it must stay in
        void Reflect(engine::Reflector& r);
    };

    /// Cloud backdrop placement under the stage.
    static constexpr engine::Vec3 kCloudPosition{0.0f, -5.0f, 20.0f};
    static constexpr engine::Vec3 kCloudScale{5.0f, 3.0f, 6.0f};

    /// Assembly, in this order: hide the treasure markers and the guard markers, add the
    /// navigation mesh, replace the treasure markers, then the guard markers, place the cloud,
    /// replace the first active player marker by `playerPrefab` and Init it, start the guards.
    void Init(const engine::TemplateRef& playerPrefab, const engine::TemplateRef& enemyPrefab,
              const engine::TemplateRef& treasurePrefab, const engine::TemplateRef& cloudPrefab);
    /// The player enters Play.
    void StartPlay();
    /// The player stops and returns to BeforeStart, then the guards are finished.
    void StopPlay();
    /// The player enters Play, then the guards restart.
    void ReStartAllCharacter();
    /// One catch: the player's DamagePlayer; returns its points left. 0 without a player.
    int32_t FoundPlayer();
    /// The player starts its walk out through the door.
    void ClearWalk();
    /// Camera bounds by camera, the first row for a camera winning over later ones.
    MainGameCharacterCameraManager::StageColliders GetColliders() const;

    MainGamePlayer* player() const { return m_player.get(); }
    engine::Transform* floorParent() const;
    engine::Transform* gimmickParent() const;
    engine::Transform* treasureParent() const;
    engine::Transform* enemyParent() const;  ///< the roster's object, parent of the guards
    const std::vector<ConfinerBoxCollider>& confinerBoxColliders() const {
        return m_confinerBoxColliders;
    }
    /// The handle of the added navigation mesh; invalid before Init and after the stage is
    /// disabled.
    engine::NavMeshHandle navMeshInstance() const { return m_navMeshinstance; }

    void Reflect(engine::Reflector& r) override;

protected:
    void OnDisable() override;

private:
    void AddNavMesh();
    void PlacePlayer(const engine::TemplateRef& playerPrefab);

    /// The walkable surface for the guards' agents ("Stages/<Name>NavMesh").
    engine::AssetRef<engine::NavMeshData> m_navMeshData;
    engine::Ref<engine::GameObject> m_floorParent;
    engine::Ref<engine::GameObject> m_gimmickParent;
    engine::Ref<MainGameEnemyManager> m_enemyManager;  ///< the roster; the guard markers below it
    engine::Ref<MainGameTreasureManager> m_treasureManager;
    std::vector<ConfinerBoxCollider> m_confinerBoxColliders;
    engine::Ref<MainGamePlayer> m_player;        ///< runtime: set by Init
    engine::NavMeshHandle m_navMeshinstance;     ///< runtime: set by Init, cleared on disable
};
