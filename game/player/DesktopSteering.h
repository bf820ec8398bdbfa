#pragma once
// Desktop steering: the arrow keys, WASD and a gamepad's left stick as a joystick deflection,
// the same (x, y) the on-screen joystick writes into MainGamePlayer::speed. Keys win over the
// stick; opposite keys cancel; a diagonal points the same way as both keys together. A held
// key does not give full speed at once: its deflection ramps up over kKeyRampSeconds, and
// Shift holds it to a creep (kSlowWalk), so a key player can sneak as a finger does by pushing
// the stick a little. Letting go of the keys stops at once, as lifting a finger does. The stick
// is analogue already and has a round dead zone.
#include "engine/core/Math.h"

namespace desktop_steering {

/// Stick deflections shorter than this count as rest (pads rarely centre exactly).
inline constexpr float kStickDeadZone = 0.15f;
/// Seconds a held key takes from rest to full deflection.
inline constexpr float kKeyRampSeconds = 0.2f;
/// The deflection Shift holds the keys to.
inline constexpr float kSlowWalk = 0.35f;

/// How far the keys deflect now, 0..1; one per steering controller.
struct KeyRamp {
    float level = 0.0f;
};

/// The current direction from the keys and the stick, length 0..1, after `dt` seconds more of
/// `ramp`.
engine::Vec2 Direction(KeyRamp& ramp, float dt);
/// The same from given inputs: key axes (-1, 0 or 1 each), whether Shift is held, a raw stick.
engine::Vec2 Step(KeyRamp& ramp, engine::Vec2 keyAxes, bool slow, engine::Vec2 stick, float dt);
/// The full-deflection direction: the keys' (length 1) when any is held, else the stick's.
engine::Vec2 Combine(engine::Vec2 keyAxes, engine::Vec2 stick);

}  // namespace desktop_steering
