#pragma once
// Registers the game screens' components (UI root, title, in-game screen, header, result
// screens, status display, the plain stand-in screen).
namespace tiptoe {

void RegisterScreenTypes();

}  // namespace tiptoe
