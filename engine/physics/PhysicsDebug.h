#pragma once
// Debug view of the collision world: the world shapes of the registered colliders as line
// lists, for the renderer's debug overlay and for tests. Colours: triggers green, solid
// colliders blue, movers and character controllers yellow, zero-width shapes grey.
#include "engine/core/DebugLine.h"
#include "engine/physics/Collider.h"

namespace engine {

class PhysicsWorld;

/// Wireframes of every collider registered in `world`, in the order they joined.
DebugLineList ColliderDebugLines(const PhysicsWorld& world);
/// Appends the wireframe of one shape: a box's 12 edges, three rings per sphere, and a
/// capsule's rings, side lines and cap arcs.
void AppendShapeLines(const WorldShape& shape, const Color& color, DebugLineList& out);

}  // namespace engine
