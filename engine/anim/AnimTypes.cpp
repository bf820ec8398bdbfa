/*
 * Adds Animator to the component registry, the only entry here.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

void RegisterAnimTypes() {
    ComponentRegistry::Add<Animator>();
}

}  // namespace engine
