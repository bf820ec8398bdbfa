/*
 * Adds the player, costume model and joystick components to the engine's registry in one call; a
 * further player component needs its own line here.
 */
#include "game/player/PlayerTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/player/MainGameCharacterController.h"
#include "game/player/MainGameClothModel.h"
#include "game/player/MainGamePlayer.h"

namespace tiptoe {

void RegisterPlayerTypes() {
    engine::ComponentRegistry::Add<MainGamePlayer>();
    engine::ComponentRegistry::Add<MainGameClothModel>();
    engine::ComponentRegistry::Add<MainGameCharacterController>();
}

}  // namespace tiptoe
