/*
 * Adds the stage component types to the engine's component registry, one call per type, through a
 * single function that keeps no state of its own.
 */
#include "game/stage/StageTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/stage/CreatePrefab.h"
#include "game/stage/MainGameGoal.h"
#include "game/stage/MainGameObjectManager.h"
#include "game/stage/MainGameStage.h"
#include "game/stage/MainGameTreasure.h"
#include "game/stage/MainGameTreasureManager.h"

namespace tiptoe {

// Each type needs its own Add line here, so a new stage component means one more.
void RegisterStageTypes() {
    engine::ComponentRegistry::Add<MainGameObjectManager>();
    engine::ComponentRegistry::Add<MainGameStage>();
    engine::ComponentRegistry::Add<MainGameTreasureManager>();
    engine::ComponentRegistry::Add<MainGameTreasure>();
    engine::ComponentRegistry::Add<MainGameGoal>();
    engine::ComponentRegistry::Add<CreatePrefab>();
}

}  // namespace tiptoe
