/*
 * Makes Animator known to the component registry, and does nothing else.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterAnimTypes() {
    ComponentRegistry::Add<Animator>();
}

}  // namespace engine
