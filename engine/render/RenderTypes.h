#pragma once

namespace engine {

/// Registers the rendering, camera and animation components with the ComponentRegistry. The
/// host calls it once at start-up, with the other modules' Register…Types().
void RegisterRenderTypes();

}  // namespace engine
