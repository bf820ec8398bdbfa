/*
 * Turns a control's flag, press state and canvas groups into one tint on its target graphic.
 * Setters and pointer handlers store their change first and then call ApplyTint, which works the
 * colour out afresh from the current state. Enabling registers the control with the UISystem and
 * disabling unregisters it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

void ColorBlock::Reflect(Reflector& r) {
    r.Field("normalColor", normalColor);
    r.Field("pressedColor", pressedColor);
    r.Field("disabledColor", disabledColor);
    r.Field("colorMultiplier", colorMultiplier);
}

void Selectable::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("interactable", m_interactable);
    r.Field("transition", m_transition);
    r.Field("colors", m_colors);
    r.Field("targetGraphic", m_targetGraphic);
}

void Selectable::Awake() {
    if (!m_targetGraphic) m_targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    m_pressed = false;
    Runtime::Current().Get<UISystem>().Register(*this);
    ApplyTint();
}

void Selectable::OnDisable() {
    m_pressed = false;
    // Find may give null, and then there is nothing to unregister from.
    if (UISystem* ui = Runtime::Current().Find<UISystem>()) ui->Unregister(*this);
    if (Graphic* g = m_targetGraphic.get(); g && m_transition == Transition::ColorTint)
        g->SetTint(Color{});
}

void Selectable::SetInteractable(bool value) {
    m_interactable = value;
    // Drops a press in progress, so turning the flag back on mid-hold shows the normal colour.
    if (!value) m_pressed = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    if (!m_interactable) return false;
    // Skip the walk up the parents when no group can say no.
    if (gameObject().activeInHierarchy() && CanvasGroup::blockingGroups() == 0) return true;
    return CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTransition(Transition t) {
    // Reset here because ApplyTint returns early for None and would leave the last state's tint on
    // the graphic.
    if (t == Transition::None)
        if (Graphic* g = m_targetGraphic.get()) g->SetTint(Color{});
    m_transition = t;
    ApplyTint();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    ApplyTint();
}

Graphic* Selectable::targetGraphic() const {
    return m_targetGraphic.get();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // ApplyTint reaches only the new graphic, so the old one must be reset before the reference
    // changes.
    if (Graphic* old = m_targetGraphic.get(); old && old != graphic) old->SetTint(Color{});
    m_targetGraphic = graphic;
    ApplyTint();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    ApplyTint();
}

// Unlike the press, the release is not gated by IsInteractable, so a control blocked mid-hold
// still lets go.
void Selectable::OnPointerUp(PointerEventData&) {
    m_pressed = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = m_targetGraphic.get();
    if (!g || m_transition != Transition::ColorTint) return;
    // Disabled wins over pressed.
    const Color& c = !IsInteractable() ? m_colors.disabledColor
                     : m_pressed       ? m_colors.pressedColor
                                       : m_colors.normalColor;
    const float k = m_colors.colorMultiplier;
    // The multiplier scales alpha too and nothing is clamped here: the default disabled colour
    // times 2 gives 1.56 grey at alpha 1.
    g->SetTint({c.r * k, c.g * k, c.b * k, c.a * k});
}

}  // namespace engine
