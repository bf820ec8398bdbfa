#pragma once
// MainGameCharacterController: the floating one-finger joystick (Templates/MainGame/Joystick).
// It covers the play area of the in-game screen; a press places the base where the finger is
// (in the 720 x 1280 reference space of its parent, origin bottom-left) with the knob centred,
// a drag moves the knob within `radius` and writes the normalised offset into
// WorkMainGame::s_player->speed, a release stops the character and hides the joystick.
//
// The offset accumulates pointer movement onto the already clamped offset, so dragging past
// the rim builds up no slack. On the desktop, while no finger is down, the arrow keys, WASD and
// a gamepad's left stick give the same direction (see DesktopSteering.h).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/EventHandlers.h"
#include "game/player/DesktopSteering.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class MainGameCharacterController : public engine::Behaviour,
                                    public engine::IPointerDownHandler,
                                    public engine::IInitializePotentialDragHandler,
                                    public engine::IDragHandler,
                                    public engine::IPointerUpHandler {
    ENGINE_COMPONENT(MainGameCharacterController)
public:
    /// The reference space the base is placed in.
    static constexpr float kReferenceWidth = 720.0f;
    static constexpr float kReferenceHeight = 1280.0f;

    /// Largest knob offset in the base's local units, and the divisor of the normalisation.
    float radius = 100.0f;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

    /// The current knob offset (x, y), never longer than radius.
    const engine::Vec3& nowPosition() const { return m_nowPosition; }
    bool shown() const;

    void Reflect(engine::Reflector& r) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Vec2 updateVirtualAxes(engine::Vec2 value, bool eightDirection);
    void show(bool visible);

    engine::Ref<engine::Image> m_content;  ///< the base, drawn only while the finger is down
    engine::Ref<engine::Image> m_stick;    ///< the knob, drawn only while the finger is down
    engine::Ref<engine::RectTransform> m_cacheContentRt;
    engine::Ref<engine::RectTransform> m_cacheStickRt;
    engine::Vec3 m_pressedPosition{0.0f};  ///< pointer at the press, screen pixels
    engine::Vec3 m_nowPosition{0.0f};      ///< knob offset, length <= radius
    engine::Vec3 m_oldPosition{0.0f};      ///< pointer at the previous press or drag
    bool m_pressed = false;         ///< runtime: a finger is down on the joystick
    bool m_desktopSteering = false;  ///< runtime: the keys or a stick moved the character last
    desktop_steering::KeyRamp m_keyRamp;  ///< runtime: how far held keys deflect now
};
