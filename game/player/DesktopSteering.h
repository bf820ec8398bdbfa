#pragma once
// Desktop steering: the arrow keys, WASD and a gamepad's left stick as a joystick deflection,
// the same (x, y) the on-screen joystick writes into MainGamePlayer::speed. Keys win over the
// stick; opposite keys cancel; a diagonal has length 1. The stick has a round dead zone.
#include "engine/core/Math.h"

namespace desktop_steering {

/// Stick deflections shorter than this count as rest (pads rarely centre exactly).
inline constexpr float kStickDeadZone = 0.15f;

/// The current direction, length 0..1.
engine::Vec2 Direction();
/// The same from given inputs: key axes (-1, 0 or 1 each) and a raw stick.
engine::Vec2 Combine(engine::Vec2 keyAxes, engine::Vec2 stick);

}  // namespace desktop_steering
