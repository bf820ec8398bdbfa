/*
 * Swaps a stage's authored placements for guards made from one template, then passes start, stop
 * and restart on to them. BeforeInit hides the placements, Init turns each into a guard and
 * records it in m_enemys, and the later calls walk that list, so before Init they do nothing.
 */
#include "game/guards/MainGameEnemyManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/guards/MainGameEnemy.h"

void MainGameEnemyManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_enemys", m_enemys, engine::FieldUse::Runtime);
}

std::vector<MainGameEnemy*> MainGameEnemyManager::Placements() const {
    std::vector<MainGameEnemy*> placements;
    // The true includes inactive objects; without it Init would miss the placements that
    // BeforeInit has hidden.
    gameObject().GetComponentsInChildren(placements, true);
    return placements;
}

void MainGameEnemyManager::BeforeInit() {
    for (MainGameEnemy* placement : Placements()) placement->gameObject().SetActive(false);
}

void MainGameEnemyManager::Init(const engine::TemplateRef& enemyPrefab) {
    // Collected first, so the guards made below are not visited as placements.
    for (MainGameEnemy* placement : Placements()) {
        engine::Transform& from = placement->transform();
        const engine::Vec3 position = from.position();
        const engine::Quat rotation = from.localRotation();
        // A copy, not a reference: the guard takes it over by move, and the placement keeps its
        // own until destroyed.
        auto cycle = placement->movementPatterns();
        engine::GameObject* made = engine::Instantiate(enemyPrefab, &transform());
        MainGameEnemy* guard = made ? made->GetComponent<MainGameEnemy>() : nullptr;
        if (!guard) {
            if (made) {
                engine::Log::Line("guard template '", enemyPrefab.path(),
                                  "': no MainGameEnemy at its root; the stage has no guards");
                engine::Destroy(*made);
            }
            // Ends the whole loop, since the remaining placements use the same template; they stay
            // in the stage unreplaced.
            return;  // the asset store has said why when nothing was made
        }
        // The pose is set before Init, because Init shows the guard.
        made->transform().SetPosition(position);
        made->transform().SetLocalRotation(rotation);
        guard->Init(std::move(cycle));
        m_enemys.emplace_back(guard);
        engine::Destroy(placement->gameObject());
    }
}

void MainGameEnemyManager::StartPlay() {
    for (const engine::Ref<MainGameEnemy>& guard : m_enemys)
        if (MainGameEnemy* g = guard.get()) g->StartPlay();
}

void MainGameEnemyManager::StopAllEnemy() {
    for (const engine::Ref<MainGameEnemy>& guard : m_enemys)
        if (MainGameEnemy* g = guard.get()) g->Finish();
}

void MainGameEnemyManager::ReStartAllEnemy() {
    for (const engine::Ref<MainGameEnemy>& guard : m_enemys)
        if (MainGameEnemy* g = guard.get()) g->ReStart();
}
