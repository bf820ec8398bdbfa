/*
 * Adds the application flow's three components to the engine's registry by type, with no arguments
 * and no state kept here.
 */
#include "app/AppTypes.h"

#include "app/ApplicationSequence.h"
#include "app/MainGameSequence.h"
#include "app/MainGameUpdateManager.h"
#include "engine/core/ComponentRegistry.h"

namespace tiptoe {

void RegisterAppTypes() {
    engine::ComponentRegistry::Add<ApplicationSequence>();
    engine::ComponentRegistry::Add<MainGameSequence>();
    engine::ComponentRegistry::Add<MainGameUpdateManager>();
}

}  // namespace tiptoe
