/*
 * Turns pointer events and desktop input into the player's speed, the pointer taking precedence. A
 * press resets the offset, each drag adds its movement and passes the sum through
 * updateVirtualAxes, which limits it, moves the knob and writes the speed, and a release stops the
 * player. Update polls the desktop input only while m_pressed is false, so the two sources do not
 * compete.
 */
#include "game/player/MainGameCharacterController.h"

#include <cmath>

#include "app/WorkMainGame.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/DesktopSteering.h"
#include "game/player/MainGamePlayer.h"

namespace {

// The event's own point, not the pointer's: a slow frame delivers a press and its moves
// together, and each must steer from where it happened.
engine::Vec3 EventPosition(const engine::PointerEventData& e) {
    return {e.position.x, e.position.y, 0.0f};
}

float Snap(float v) {
    return v >= 0.5f ? 1.0f : (v <= -0.5f ? -1.0f : 0.0f);
}

}  // namespace

void MainGameCharacterController::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_content", m_content);
    r.Field("m_stick", m_stick);
    r.Field("radius", radius);
    r.Field("m_pressedPosition", m_pressedPosition, engine::FieldUse::Runtime);
    r.Field("m_nowPosition", m_nowPosition, engine::FieldUse::Runtime);
    r.Field("m_oldPosition", m_oldPosition, engine::FieldUse::Runtime);
    r.Field("m_pressed", m_pressed, engine::FieldUse::Runtime);
}

void MainGameCharacterController::Awake() {
    if (m_content) m_cacheContentRt = m_content->gameObject().GetComponent<engine::RectTransform>();
    if (m_stick) m_cacheStickRt = m_stick->gameObject().GetComponent<engine::RectTransform>();
    show(false);
}

bool MainGameCharacterController::shown() const {
    return m_content && m_content->enabled();
}

void MainGameCharacterController::show(bool visible) {
    if (m_content) m_content->SetEnabled(visible);
    if (m_stick) m_stick->SetEnabled(visible);
}

void MainGameCharacterController::OnPointerDown(engine::PointerEventData& e) {
    const engine::Vec3 p = EventPosition(e);
    m_pressedPosition = p;
    m_oldPosition = p;
    m_nowPosition = {0.0f, 0.0f, 0.0f};
    m_pressed = true;
    m_desktopSteering = false;
    const engine::Vec2 screen = engine::Input::screenSize();
    // The size check avoids a division by zero. Scaling makes the place independent of resolution:
    // on a 1080 x 1920 screen a press at (540, 480) puts the base at (360, 320).
    if (m_cacheContentRt && screen.x > 0.0f && screen.y > 0.0f)
        m_cacheContentRt->SetLocalPosition(
            {p.x / screen.x * kReferenceWidth, p.y / screen.y * kReferenceHeight, 0.0f});
    if (m_cacheStickRt) m_cacheStickRt->SetLocalPosition({0.0f, 0.0f, 0.0f});
    show(true);
}

void MainGameCharacterController::OnInitializePotentialDrag(engine::PointerEventData& e) {
    // Every movement steers, from the first pixel on.
    e.useDragThreshold = false;
}

void MainGameCharacterController::OnDrag(engine::PointerEventData& e) {
    if (!WorkMainGame::s_player) return;
    const engine::Vec3 q = EventPosition(e);
    // Adds the movement since the last event to the limited offset. With radius 100 and the knob
    // at (100, 0), moving back 10 pixels gives (90, 0) at once, however far past the rim the
    // finger went.
    const engine::Vec2 input{q.x - m_oldPosition.x + m_nowPosition.x,
                             q.y - m_oldPosition.y + m_nowPosition.y};
    const engine::Vec2 clamped = updateVirtualAxes(input, false);
    m_nowPosition = {clamped.x, clamped.y, 0.0f};
    m_oldPosition = q;
}

engine::Vec2 MainGameCharacterController::updateVirtualAxes(engine::Vec2 value,
                                                            bool eightDirection) {
    const float length = glm::length(value);
    // Shortens without changing direction: with radius 100, (300, 400) has length 500 and becomes
    // (60, 80), so the axes are (0.6, 0.8).
    const engine::Vec2 clamped = length > radius ? value * (radius / length) : value;
    engine::Vec2 axes = radius > 0.0f ? clamped / radius : engine::Vec2{0.0f};
    if (eightDirection) axes = {Snap(axes.x), Snap(axes.y)};
    if (m_cacheStickRt) m_cacheStickRt->SetLocalPosition({radius * axes.x, radius * axes.y, 0.0f});
    if (MainGamePlayer* player = WorkMainGame::s_player.get()) player->speed = axes;
    // Returns the offset in radius units, not the axes, because OnDrag accumulates onto it.
    return clamped;
}

void MainGameCharacterController::OnPointerUp(engine::PointerEventData&) {
    if (MainGamePlayer* player = WorkMainGame::s_player.get()) player->StopMove();
    m_pressed = false;
    show(false);
}

void MainGameCharacterController::Update() {
    // Desktop steering, while no finger holds the joystick: the keys or a stick set the
    // deflection every frame, and letting go of them stops the character like a release.
    if (m_pressed) return;
    MainGamePlayer* player = WorkMainGame::s_player.get();
    if (!player) return;
    const engine::Vec2 direction =
        desktop_steering::Direction(m_keyRamp, engine::Time::deltaTime());
    if (direction.x != 0.0f || direction.y != 0.0f) {
        player->speed = direction;
        m_desktopSteering = true;
    } else if (m_desktopSteering) {
        player->StopMove();
        m_desktopSteering = false;
    }
}

void MainGameCharacterController::OnDisable() {
    // A flag left set here would make Update return early after re-enabling, and the keys would do
    // nothing until another press and release.
    m_pressed = false;
    m_desktopSteering = false;
    show(false);
}
