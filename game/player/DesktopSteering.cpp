/*
 * Reduces keys and gamepad stick to one direction of length 0 to 1, so that a caller can use it
 * like a joystick deflection.
 */
#include "game/player/DesktopSteering.h"

#include "engine/core/Input.h"

namespace desktop_steering {

engine::Vec2 Combine(engine::Vec2 keyAxes, engine::Vec2 stick) {
    // Keys (1, 1) become about (0.71, 0.71), so a diagonal is no faster than a straight line.
    if (keyAxes.x != 0.0f || keyAxes.y != 0.0f) return glm::normalize(keyAxes);
    const float length = glm::length(stick);
    // Written as a negation so that a NaN length also counts as rest.
    if (!(length > kStickDeadZone)) return {0.0f, 0.0f};
    return length > 1.0f ? stick / length : stick;
}

engine::Vec2 Direction() {
    using engine::Input;
    using engine::Key;
    auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b); };
    const engine::Vec2 keys{float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A)),
                            float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S))};
    return Combine(keys, Input::gamepadLeftStick());
}

}  // namespace desktop_steering
