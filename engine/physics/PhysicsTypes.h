#pragma once
// Registers the physics components (BoxCollider, SphereCollider, CapsuleCollider,
// CharacterController) with the ComponentRegistry, so that templates and scenes can name them.
// The host calls it once at start-up; calling it again is harmless. It also prepares the
// collision library's process-wide tables (PhysicsWorld::Prepare).
namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
