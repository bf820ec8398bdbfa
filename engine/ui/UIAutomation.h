#pragma once
// Automation of the UI for input scripts: `tap @Name` presses the shown UI object of that name
// through the normal event path.
//
// The host calls TapObjectByName between frames, after Input::BeginFrame() and before
// Runtime::RunFrame(): it checks the object now and feeds a press and a release at its centre
// into Input; the event system replays the press in that frame's input phase (raycast
// included) and the release in the next frame's, as Input holds a same-frame release over.
// A host that spreads a tap over two frames takes the point from TapPointForObject and feeds
// the press and the release itself.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

/// The screen point (pixels, origin bottom-left) where a tap presses the front-most active UI
/// object named `name`: the centre of its rect, if what a tap there hits first is that object
/// or one of its children. Otherwise false, with one line in `error`:
///   "tap @NextButton: no active UI object of that name is shown"
///   "tap @NextButton: covered by 'Blocker' at (360, 640)"
///   "tap @NextButton: nothing at its centre (360, 640) receives taps"
/// Points in messages are in 720 × 1280 reference pixels, like input scripts.
bool TapPointForObject(std::string_view name, Vec2& screenPoint, std::string& error);

/// TapPointForObject, then a press and a release at that point into Input. Refused (false, one
/// line) while the pointer is held down by an earlier press of the script.
bool TapObjectByName(std::string_view name, std::string& error);

}  // namespace engine
