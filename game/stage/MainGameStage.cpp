/*
 * Turns a stage template with markers into a playable level, then relays start, stop, catch and
 * clear commands to the player and the guard manager. m_player is set only by PlacePlayer and the
 * relays test it, so a stage without a player still runs its guards. The navigation mesh handle
 * taken in AddNavMesh is given back in OnDisable.
 */
#include "game/stage/MainGameStage.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "game/guards/MainGameEnemyManager.h"
#include "game/player/MainGamePlayer.h"
#include "game/stage/MainGameTreasureManager.h"

namespace {

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& object) {
    return object ? &object->transform() : nullptr;
}

}  // namespace

void MainGameStage::ConfinerBoxCollider::Reflect(engine::Reflector& r) {
    r.Field("camera", camera);
    r.Field("boxCollider", boxCollider);
}

void MainGameStage::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_navMeshData", m_navMeshData);
    r.Field("m_floorParent", m_floorParent);
    r.Field("m_gimmickParent", m_gimmickParent);
    r.Field("m_enemyManager", m_enemyManager);
    r.Field("m_treasureManager", m_treasureManager);
    r.Field("m_confinerBoxColliders", m_confinerBoxColliders);
    r.Field("m_player", m_player, engine::FieldUse::Runtime);
    // The reflector gets a local copy of the id, so a value it writes does not reach
    // m_navMeshinstance.
    int32_t navMeshInstance = static_cast<int32_t>(m_navMeshinstance.id);
    r.Field("m_navMeshinstance", navMeshInstance, engine::FieldUse::Runtime);
}

engine::Transform* MainGameStage::floorParent() const {
    return TransformOf(m_floorParent);
}
engine::Transform* MainGameStage::gimmickParent() const {
    return TransformOf(m_gimmickParent);
}
engine::Transform* MainGameStage::treasureParent() const {
    return m_treasureManager ? &m_treasureManager->transform() : nullptr;
}
engine::Transform* MainGameStage::enemyParent() const {
    return m_enemyManager ? &m_enemyManager->transform() : nullptr;
}

void MainGameStage::Init(const engine::TemplateRef& playerPrefab,
                         const engine::TemplateRef& enemyPrefab,
                         const engine::TemplateRef& treasurePrefab,
                         const engine::TemplateRef& cloudPrefab) {
    // 1. Every treasure marker out of sight before anything is created.
    if (m_treasureManager) m_treasureManager->BeforeInit();
    // 2. The guard markers out of sight too.
    if (m_enemyManager) m_enemyManager->BeforeInit();
    // 3. The navigation mesh, before any guard needs it.
    AddNavMesh();
    // 4. Treasures in place of their markers.
    if (m_treasureManager) m_treasureManager->Init(treasurePrefab);
    // 5. Guards in place of their markers, now that their agents have a mesh to stand on.
    if (m_enemyManager) m_enemyManager->Init(enemyPrefab);
    // 6. The cloud backdrop under the stage.
    if (!cloudPrefab.empty()) {
        if (engine::GameObject* cloud = engine::Instantiate(cloudPrefab, &transform())) {
            cloud->transform().SetLocalPosition(kCloudPosition);
            cloud->transform().SetLocalScale(kCloudScale);
        }
    }
    // 7. The player in place of the first active player marker.
    PlacePlayer(playerPrefab);
    // 8. The patrols start now, while the title still shows.
    if (m_enemyManager) m_enemyManager->StartPlay();
}

void MainGameStage::AddNavMesh() {
    // Without mesh data the handle stays invalid, which OnDisable takes as nothing to remove.
    if (m_navMeshData.empty()) return;
    auto data = engine::AssetStore::Load<engine::NavMeshData>(m_navMeshData.path());
    if (!data) return;  // the asset store has named the fault
    m_navMeshinstance = engine::NavMeshSystem::Current().Add(std::move(data));
}

void MainGameStage::PlacePlayer(const engine::TemplateRef& playerPrefab) {
    // The argument false leaves inactive objects out. The search must precede Instantiate: the new
    // player is also a MainGamePlayer under this stage and could be found instead of the marker.
    MainGamePlayer* marker = gameObject().GetComponentInChildren<MainGamePlayer>(false);
    if (!marker) {
        engine::Log::Line("stage '", gameObject().name(),
                          "': no active player marker; the stage is built without a player");
        return;
    }
    // Copied by value, since the marker is destroyed on the next line.
    const engine::Vec3 position = marker->transform().position();
    engine::Destroy(marker->gameObject());
    engine::GameObject* made = engine::Instantiate(playerPrefab, &transform());
    if (!made) return;
    MainGamePlayer* player = made->GetComponent<MainGamePlayer>();
    if (!player) {
        engine::Log::Line("player template '", playerPrefab.path(),
                          "': no MainGamePlayer at its root; the stage has no player");
        return;
    }
    m_player = player;
    // World position, because the marker may sit under another parent: at local (2, 0, 3) below an
    // unrotated, unscaled parent at (1, 0, 0) it gives (3, 0, 3), and the player lands there
    // although its own parent is the stage. The marker's rotation is not carried over.
    made->transform().SetPosition(position);
    made->transform().SetLocalRotation(engine::Identity());
    // Comes last, so that the player initialises at its final place.
    player->Init();
}

void MainGameStage::StartPlay() {
    if (m_player) m_player->StartPlay();
}

void MainGameStage::StopPlay() {
    if (m_player) m_player->StopPlayer();
    if (m_enemyManager) m_enemyManager->StopAllEnemy();
}

void MainGameStage::ReStartAllCharacter() {
    if (m_player) m_player->StartPlay();
    if (m_enemyManager) m_enemyManager->ReStartAllEnemy();
}

int32_t MainGameStage::FoundPlayer() {
    return m_player ? m_player->DamagePlayer() : 0;
}

void MainGameStage::ClearWalk() {
    if (m_player) m_player->ClearWalk();
}

MainGameCharacterCameraManager::StageColliders MainGameStage::GetColliders() const {
    MainGameCharacterCameraManager::StageColliders colliders;
    // Rows (Title, A) and (Title, B) give Title the collider A, because try_emplace leaves an
    // existing key alone. A first row with an unset collider also holds its key, with nullptr, and
    // a later row cannot fill it.
    for (const ConfinerBoxCollider& row : m_confinerBoxColliders)
        colliders.try_emplace(row.camera, row.boxCollider.get());  // the first row wins
    return colliders;
}

void MainGameStage::OnDisable() {
    if (!m_navMeshinstance.valid()) return;
    // Either lookup may return null, and then there is no system to remove the mesh from. The
    // handle is cleared all the same, so a second OnDisable returns at once.
    if (engine::Runtime* runtime = engine::Runtime::TryCurrent())
        if (auto* system = runtime->Find<engine::NavMeshSystem>()) system->Remove(m_navMeshinstance);
    m_navMeshinstance = {};
}
