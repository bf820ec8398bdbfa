#pragma once
// Selectable: the base of the controls (Button, Toggle, Slider, Dropdown): the interactable
// flag and the colour tint of the target graphic by state.
//
// A control that is not interactable — its own flag off, or a CanvasGroup above with
// interactable off — still receives the pointer (it covers what lies behind it) but does
// nothing with it. The tint is the state's colour times `colorMultiplier`, set on the target
// graphic's tint (its authored colour stays as it is) whenever the state changes: the control's
// own settings and presses at once, and what a canvas group above decides (its flag, its
// enabling, a move in the hierarchy) after that frame's LateUpdate.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

enum class Transition : uint8_t { None, ColorTint };

/// The tint of each state.
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};   ///< while the pointer is held on it
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  ///< not interactable
    float colorMultiplier = 1.0f;
    void Reflect(Reflector& r);
};

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    /// Name for references to any control.
    static constexpr const char* kTypeName = "Selectable";

    void Reflect(Reflector& r) override;

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    /// The own flag and every canvas group above allow interaction.
    bool IsInteractable() const;
    /// Whether the pointer is held down on the control now.
    bool isPressed() const { return m_pressed; }

    Transition transition() const { return m_transition; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);
    /// Defaults to the graphic on the control's own object.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

    /// Sets the target graphic's tint for the state as it is now.
    void ApplyTint();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    Ref<Graphic> m_targetGraphic;
    bool m_pressed = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Transition, "None", "ColorTint");
