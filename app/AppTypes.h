#pragma once
// Registers the application flow's components (splash, main game sequence, play controller).
namespace tiptoe {

void RegisterAppTypes();

}  // namespace tiptoe
