/*
 * Keeps a switch's knob at the end matching its toggle by checking the state every frame, so no
 * change listener is needed.
 */
#include "common/ui/CommonSwitchKnob.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"

void CommonSwitchKnob::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("m_toggle", m_toggle);
    r.Field("m_inset", m_inset);
}

void CommonSwitchKnob::OnEnable() {
    Place();
}

void CommonSwitchKnob::LateUpdate() {
    Place();
}

void CommonSwitchKnob::Place() {
    const engine::Toggle* toggle = m_toggle.get();
    auto* rect = gameObject().GetComponent<engine::RectTransform>();
    if (!toggle || !rect) return;
    // On: right end; off: left end, as switches read left to right.
    const float end = toggle->isOn() ? 1.0f : 0.0f;
    const engine::Vec2 anchor{end, 0.5f};
    // Already at this end, so the rect is left alone; a changed m_inset therefore waits for the
    // next flip.
    if (rect->anchorMin() == anchor && rect->pivot() == anchor) return;
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(anchor);
    // The inset points inwards: 4 gives x = -4 when on and 4 when off.
    rect->SetAnchoredPosition({toggle->isOn() ? -m_inset : m_inset, 0.0f});
}
