/*
 * Hands the five component classes that make up a stage's guards to the engine's registry, one Add
 * per class. It works on types alone, so it needs no guard or stage.
 */
#include "game/guards/GuardTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/guards/MainGameEnemy.h"
#include "game/guards/MainGameEnemyAttackZone.h"
#include "game/guards/MainGameEnemyCollisionManager.h"
#include "game/guards/MainGameEnemyManager.h"
#include "game/guards/MainGameEnemySearchZone.h"

void RegisterGuardTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::Add<MainGameEnemy>();
    ComponentRegistry::Add<MainGameEnemyManager>();
    ComponentRegistry::Add<MainGameEnemyCollisionManager>();
    ComponentRegistry::Add<MainGameEnemySearchZone>();
    ComponentRegistry::Add<MainGameEnemyAttackZone>();
}
