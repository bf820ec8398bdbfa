/*
 * Reduces keys and stick to one deflection of length 0 to 1. Direction samples the input, Step
 * advances the ramp and scales by it, and Combine chooses the source. The ramp belongs to the
 * caller and must be the same object every frame.
 */
#include "game/player/DesktopSteering.h"

#include <algorithm>

#include "engine/core/Input.h"

namespace desktop_steering {

engine::Vec2 Combine(engine::Vec2 keyAxes, engine::Vec2 stick) {
    if (keyAxes.x != 0.0f || keyAxes.y != 0.0f) return glm::normalize(keyAxes);
    const float length = glm::length(stick);
    // Written as a negated test so that a NaN length also counts as rest.
    if (!(length > kStickDeadZone)) return {0.0f, 0.0f};
    return length > 1.0f ? stick / length : stick;
}

engine::Vec2 Step(KeyRamp& ramp, engine::Vec2 keyAxes, bool slow, engine::Vec2 stick, float dt) {
    const bool keys = keyAxes.x != 0.0f || keyAxes.y != 0.0f;
    if (!keys) {
        ramp.level = 0.0f;
        return Combine(keyAxes, stick);
    }
    // Towards the target at the ramp's pace both ways, so Shift slows down smoothly too.
    const float target = slow ? kSlowWalk : 1.0f;
    const float pace = std::max(dt, 0.0f) / kKeyRampSeconds;
    // The clamp prevents overshoot: at dt 0.02 the pace is 0.1, so 0.4 with Shift held lands on
    // 0.35.
    ramp.level = ramp.level < target ? std::min(ramp.level + pace, target)
                                     : std::max(ramp.level - pace, target);
    return Combine(keyAxes, stick) * ramp.level;
}

engine::Vec2 Direction(KeyRamp& ramp, float dt) {
    using engine::Input;
    using engine::Key;
    auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); };
    const engine::Vec2 keys{float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A)),
                            float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S))};
    return Step(ramp, keys, Input::GetKey(Key::Shift), Input::gamepadLeftStick(), dt);
}

}  // namespace desktop_steering
