#pragma once
// MainGameEnemyManager: the guard roster of a stage. The stage is authored with MainGameEnemy
// placements below the roster's object (position, rotation and patrol cycle only); at assembly
// the roster replaces each by a guard made from the one guard template, and it relays the stage's
// start, stop and restart commands. It does no per-frame work: guards patrol from the moment the
// stage is built, title included, and see the character only once it is in Play.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class MainGameEnemy;

class MainGameEnemyManager : public engine::Behaviour {
    ENGINE_COMPONENT(MainGameEnemyManager)
public:
    /// Hides every placement (inactive ones included), before the navigation mesh is added.
    void BeforeInit();
    /// Replaces every placement by a guard from `enemyPrefab` at the placement's world position
    /// and local rotation, handing it the placement's cycle; after the navigation mesh is added.
    void Init(const engine::TemplateRef& enemyPrefab);
    /// Starts every guard's cycle.
    void StartPlay();
    /// Halts every guard still on the stage.
    void StopAllEnemy();
    /// Resumes every guard still on the stage, 1 s later.
    void ReStartAllEnemy();

    /// The guards in placement order (depth first); removed ones read empty.
    const std::vector<engine::Ref<MainGameEnemy>>& enemys() const { return m_enemys; }
    void Reflect(engine::Reflector& r) override;

private:
    std::vector<MainGameEnemy*> Placements() const;
    std::vector<engine::Ref<MainGameEnemy>> m_enemys;
};
