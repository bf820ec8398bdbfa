/*
 * Makes the game's seven screen component classes known to the engine's component registry, one
 * Add call per class, and keeps no state of its own.
 */
#include "game/ui/ScreenTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/ui/MainGameDrawNumAnimation.h"
#include "game/ui/MainGameInGameUIManager.h"
#include "game/ui/MainGamePlayerStatus.h"
#include "game/ui/MainGameTitleUIManager.h"
#include "game/ui/MainGameUIHeader.h"
#include "game/ui/MainGameUIManager.h"
#include "game/ui/MainGameUIResultManager.h"

namespace tiptoe {

// A new screen component needs its own Add line here and its header among the includes, because
// the class itself is the template argument.
void RegisterScreenTypes() {
    engine::ComponentRegistry::Add<MainGameUIManager>();
    engine::ComponentRegistry::Add<MainGameTitleUIManager>();
    engine::ComponentRegistry::Add<MainGameInGameUIManager>();
    engine::ComponentRegistry::Add<MainGameUIHeader>();
    engine::ComponentRegistry::Add<MainGameUIResultManager>();
    engine::ComponentRegistry::Add<MainGamePlayerStatus>();
    engine::ComponentRegistry::Add<MainGameDrawNumAnimation>();
}

}  // namespace tiptoe
