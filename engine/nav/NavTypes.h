#pragma once
// Registers the navigation components (NavMeshAgent, NavMeshSurface, NavMeshObstacle) with the
// ComponentRegistry, so that templates and scenes can name them. The host calls it once at
// start-up; calling it again is harmless.
namespace engine {

void RegisterNavTypes();

}  // namespace engine
