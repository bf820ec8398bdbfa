#pragma once
// Registers the camera components (VirtualCamera, CameraConfiner, CameraBrain, CameraCycle)
// for templates and scenes. The host calls it once at start-up, beside the other modules'
// registrations.

namespace engine {

void RegisterCameraTypes();

}  // namespace engine
