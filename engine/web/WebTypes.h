#pragma once

namespace engine {

/// Registers the web module's components (WebPanel) with the component registry.
void RegisterWebTypes();

}  // namespace engine
