#pragma once
// Registers the player's components with the component registry.
namespace tiptoe {

void RegisterPlayerTypes();

}  // namespace tiptoe
