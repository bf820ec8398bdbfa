/*
 * Adds each navigation component class to the registry by its type, so a further component needs
 * its own line here.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

void RegisterNavTypes() {
    ComponentRegistry::Add<NavMeshAgent>();
    ComponentRegistry::Add<NavMeshSurface>();
    ComponentRegistry::Add<NavMeshObstacle>();
}

}  // namespace engine
