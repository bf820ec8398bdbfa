/*
 * Keeps an on/off flag and mirrors it in a graphic's enabled state; taps, Return and Space go
 * through SetIsOn, which notifies listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("isOn", m_isOn);
    r.Field("graphic", m_graphic);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    m_isOn = on;
    ShowState();
    // Must stay last: a listener may destroy this toggle, so no member may be touched afterwards.
    m_onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowState();
}

Graphic* Toggle::graphic() const {
    return m_graphic.get();
}

void Toggle::SetGraphic(Graphic* g) {
    m_graphic = g;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = m_graphic.get()) g->SetEnabled(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!m_isOn);
}

void Toggle::OnKeyDown(KeyEventData& e) {
    if (e.key != Key::Return && e.key != Key::Space) return;
    // The key counts as used even when the toggle cannot be flipped.
    e.used = true;
    if (isActiveAndEnabled() && IsInteractable()) SetIsOn(!m_isOn);
}

}  // namespace engine
