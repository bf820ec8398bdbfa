#pragma once
// Registers the camera director's components with the component registry.
namespace tiptoe {

void RegisterGameCameraTypes();

}  // namespace tiptoe
