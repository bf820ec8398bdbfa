/*
 * Enters the scene's two camera managers, the gimmick camera and BillBoard in the engine's
 * registry, one Add per class; a new camera component gets its own line here.
 */
#include "game/camera/CameraTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "game/camera/BillBoard.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/camera/MainGameCharacterCameraManager.h"
#include "game/camera/MainGameGimmickCamera.h"

namespace tiptoe {

void RegisterGameCameraTypes() {
    engine::ComponentRegistry::Add<MainGameCameraManager>();
    engine::ComponentRegistry::Add<MainGameCharacterCameraManager>();
    engine::ComponentRegistry::Add<MainGameGimmickCamera>();
    engine::ComponentRegistry::Add<BillBoard>();
}

}  // namespace tiptoe
