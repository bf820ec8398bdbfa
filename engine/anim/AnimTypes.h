#pragma once
// Registers the animation components (Animator) for templates and scenes. The host calls it
// once at start-up, beside the other modules' registrations.

namespace engine {

void RegisterAnimTypes();

}  // namespace engine
