#pragma once
// NavMeshObstacle: marks the colliders of its object as obstacles for the NavMeshSurface
// above it, even where they would otherwise count as floor. It has no settings; the colliders
// give the shape. A disabled marker marks nothing.
#include "engine/core/Behaviour.h"

namespace engine {

class NavMeshObstacle final : public Behaviour {
    ENGINE_COMPONENT(NavMeshObstacle)
};

}  // namespace engine
