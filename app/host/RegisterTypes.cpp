/*
 * Gathers the component registration of the engine, common, game, app and host modules behind one
 * call, next to installing the scene builder.
 */
#include "app/AppTypes.h"
#include "app/host/Host.h"
#include "app/host/PlatformProbe.h"
#include "common/ads/AdServices.h"
#include "common/regulation/RegulationTypes.h"
#include "common/settings/FirstRunTypes.h"
#include "common/ui/CommonUITypes.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/CameraTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UITypes.h"
#include "engine/web/WebTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/guards/GuardTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/stage/StageTypes.h"
#include "game/ui/MainGameDebug.h"
#include "game/ui/ScreenTypes.h"

namespace tiptoe {

// A new module needs its own call in this list, or this function leaves its classes unregistered.
// A new class in a module already listed belongs in that module's own function, as PlatformProbe
// does in RegisterHostTypes.
void RegisterAllTypes() {
    engine::InstallSceneBuilder();
    // One call per module; each lists its own component classes.
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::RegisterAnimTypes();
    engine::RegisterUITypes();
    engine::RegisterWebTypes();
    RegisterAppTypes();
    RegisterCommonUITypes();
    RegisterFirstRunTypes();
    RegisterRegulationTypes();
    RegisterScreenTypes();
    RegisterDebugTypes();
    RegisterStageTypes();
    RegisterGameCameraTypes();
    RegisterPlayerTypes();
    RegisterGuardTypes();
    engine::RegisterAudioTypes();
    // Unconditional, so the demo component is registered alongside the game's own in every run
    // that calls this.
    RegisterHostTypes();
    RegisterLumoCommonTypes();
}

}  // namespace tiptoe
