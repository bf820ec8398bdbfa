#pragma once
// Registers the UI component classes with the component registry, so that templates and scenes
// can name them. The host calls it once at start-up, with the other modules' Register…Types.
namespace engine {

void RegisterUITypes();

}  // namespace engine
