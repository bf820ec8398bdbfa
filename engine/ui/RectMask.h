#pragma once
// RectMask: clips the object's descendants to its rectangle (the viewport of a scroll view).
// Clipping is a screen-pixel rectangle: the bounds of the rect on the screen, intersected with
// any mask above. Clipped parts are neither drawn nor hit by raycasts; graphics wholly outside
// are skipped by the batcher. The mask's own graphics are not clipped by it.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflect.h"

namespace engine {

class RectMask : public Behaviour {
    ENGINE_COMPONENT(RectMask)
public:
    void Reflect(Reflector& r) override { Behaviour::Reflect(r); }
};

}  // namespace engine
