/*
 * Registers the collision components by class, then has the physics world build its shared library
 * tables at once, so that the first world created does not bear that cost.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    ComponentRegistry::Add<BoxCollider>();
    ComponentRegistry::Add<SphereCollider>();
    ComponentRegistry::Add<CapsuleCollider>();
    ComponentRegistry::Add<CharacterController>();
    PhysicsWorld::Prepare();
}

}  // namespace engine
