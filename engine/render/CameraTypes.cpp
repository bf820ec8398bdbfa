/*
 * Adds the camera component types to ComponentRegistry, one Add call per type; a new camera
 * component needs its header and call here.
 */
#include "engine/render/CameraTypes.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraConfiner.h"
#include "engine/render/CameraCycle.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

void RegisterCameraTypes() {
    ComponentRegistry::Add<VirtualCamera>();
    ComponentRegistry::Add<CameraConfiner>();
    ComponentRegistry::Add<CameraBrain>();
    ComponentRegistry::Add<CameraCycle>();
}

}  // namespace engine
