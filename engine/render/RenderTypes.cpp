/*
 * Hands each component type of the rendering module to ComponentRegistry in one call, so a new
 * render component has to be added to this list as well.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Spinner.h"

namespace engine {

void RegisterRenderTypes() {
    ComponentRegistry::Add<Camera>();
    ComponentRegistry::Add<MeshRenderer>();
    ComponentRegistry::Add<Light>();
    ComponentRegistry::Add<ParticleSystem>();
    ComponentRegistry::Add<Spinner>();
}

}  // namespace engine
