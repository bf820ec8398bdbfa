#pragma once
// Where an animation colour track writes: a named colour property of something on an object.
// The built-in binding is the object's MeshRenderer, whose own material instance receives
// material().SetColor(property, colour). Other modules (UI graphics) add bindings of their own.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// Writes one colour; safe to call after the target is gone (it then does nothing).
using ColorWriter = std::function<void(const Color&)>;
/// A writer for `property` on `object`, or an empty function when the binder does not handle
/// that object.
using ColorBinder = std::function<ColorWriter(GameObject& object, const std::string& property)>;

/// Binders added later are asked first; the MeshRenderer binding is asked last.
void AddColorBinder(ColorBinder binder);
/// The writer for `property` on `object`, or an empty function when nothing there has colours.
ColorWriter BindColor(GameObject& object, const std::string& property);

}  // namespace engine
