/*
 * Passes a guard's mode changes on to its two zones, so that the guard deals with one object. Init
 * hands out the callbacks, StartGazeMode follows a sighting and Restart readies both zones for the
 * next one. A zone that is not set is skipped, and the other still gets its call.
 */
#include "game/guards/MainGameEnemyCollisionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/guards/MainGameEnemyAttackZone.h"
#include "game/guards/MainGameEnemySearchZone.h"

void MainGameEnemyCollisionManager::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_searchZone", m_searchZone);
    r.Field("m_attackZone", m_attackZone);
}

void MainGameEnemyCollisionManager::Init(
    std::function<void(MainGamePlayer&)> callbackcontactPlayerCollider,
    std::function<void()> callbackFound, std::function<void()> callbackEscapePlayer) {
    if (MainGameEnemySearchZone* search = m_searchZone.get())
        search->Init(std::move(callbackcontactPlayerCollider), std::move(callbackEscapePlayer));
    if (MainGameEnemyAttackZone* attack = m_attackZone.get()) attack->Init(std::move(callbackFound));
}

void MainGameEnemyCollisionManager::StartGazeMode() {
    if (MainGameEnemySearchZone* search = m_searchZone.get()) search->StartGazeMode();
    if (MainGameEnemyAttackZone* attack = m_attackZone.get()) attack->StartScaling();
}

void MainGameEnemyCollisionManager::Restart() {
    if (MainGameEnemySearchZone* search = m_searchZone.get()) search->Restart();
    if (MainGameEnemyAttackZone* attack = m_attackZone.get()) attack->Erase();
    // Shown last, so both zones are back in their resting modes before their triggers can fire
    // again.
    gameObject().SetActive(true);
}
