#pragma once
// Registers the stage components with the component registry.
namespace tiptoe {

void RegisterStageTypes();

}  // namespace tiptoe
