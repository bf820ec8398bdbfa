/*
 * Makes WebPanel known to ComponentRegistry when RegisterWebTypes is called.
 */
#include "engine/web/WebTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/web/WebPanel.h"

namespace engine {

void RegisterWebTypes() {
    ComponentRegistry::Add<WebPanel>();
}

}  // namespace engine
