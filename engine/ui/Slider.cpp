/*
 * Keeps a number inside a range and mirrors it into the anchors of the fill and handle rects.
 * Pointer input becomes a fraction of the track, key input a step, and both end in Set, which
 * clamps, redraws and then notifies. Layout follows from the anchors, so no sizes are computed
 * here.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::Reflect(Reflector& r) {
    Selectable::Reflect(r);
    r.Field("minValue", m_minValue);
    r.Field("maxValue", m_maxValue);
    r.Field("wholeNumbers", m_wholeNumbers);
    r.Field("value", m_value);
    r.Field("direction", m_direction);
    r.Field("fillRect", m_fillRect);
    r.Field("handleRect", m_handleRect);
    // Must follow the reads of the range and wholeNumbers, which Clamped uses. Nothing is redrawn
    // or notified; OnEnable shows the value.
    if (r.reading()) m_value = Clamped(m_value);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    ShowValue();
}

float Slider::Clamped(float v) const {
    if (!std::isfinite(v)) v = m_minValue;
    // minValue may be above maxValue, while clamp needs its bounds in order.
    const float lo = std::min(m_minValue, m_maxValue), hi = std::max(m_minValue, m_maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range: in 0.4 to 2.6, the value 2.6 rounds to 3 and is brought back
    // to 2.
    if (m_wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::Set(float v, bool notify) {
    const float c = Clamped(v);
    const bool changed = c != m_value;
    m_value = c;
    ShowValue();
    // Comes last because a listener may destroy the slider; no member may be touched after it,
    // here or in the callers.
    if (changed && notify) m_onValueChanged.Invoke(c);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    m_minValue = v;
    // Setting the same value again clamps it to the new range and redraws, since its fraction
    // changes even when the value does not.
    Set(m_value, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    m_maxValue = v;
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool value) {
    m_wholeNumbers = value;
    Set(m_value, true);
}

float Slider::normalizedValue() const {
    const float span = m_maxValue - m_minValue;
    // Also works for a reversed range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return span == 0.0f ? 0.0f : std::clamp((m_value - m_minValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    if (!std::isfinite(n)) return;
    SetValue(m_minValue + (m_maxValue - m_minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::SetDirection(SliderDirection d) {
    m_direction = d;
    ShowValue();
}

RectTransform* Slider::fillRect() const {
    return m_fillRect.get();
}
RectTransform* Slider::handleRect() const {
    return m_handleRect.get();
}

void Slider::SetFillRect(RectTransform* rt) {
    m_fillRect = rt;
    ShowValue();
}

void Slider::SetHandleRect(RectTransform* rt) {
    m_handleRect = rt;
    ShowValue();
}

void Slider::ShowValue() {
    const float n = normalizedValue();
    const int axis = vertical() ? 1 : 0;
    if (RectTransform* fill = m_fillRect.get()) {
        Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // At 0.25 the fill covers 0 to 0.25, or 0.75 to 1 when reversed.
        lo[axis] = reversed() ? 1.0f - n : 0.0f;
        hi[axis] = reversed() ? 1.0f : n;
        lo[1 - axis] = 0.0f;
        hi[1 - axis] = 1.0f;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = m_handleRect.get()) {
        Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        // Equal anchors pin the handle to one point along the track, while it spans the track
        // crosswise.
        lo[axis] = hi[axis] = reversed() ? 1.0f - n : n;
        lo[1 - axis] = 0.0f;
        hi[1 - axis] = 1.0f;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& e) {
    RectTransform* track = nullptr;
    // The fill's parent is tried first; a part without a parent rect is passed over.
    for (RectTransform* part : {m_fillRect.get(), m_handleRect.get()})
        if (part && part->transform().parent())
            if (auto* p = part->transform().parent()->gameObject().GetComponent<RectTransform>()) {
                track = p;
                break;
            }
    if (!track) track = gameObject().GetComponent<RectTransform>();
    Vec2 local;
    if (!track || !track->ScreenPointToLocal(e.position, local)) return;
    const Rect& r = track->rect();
    const int axis = vertical() ? 1 : 0;
    const float length = axis ? r.height : r.width;
    if (length <= 0.0f) return;
    // The rect's origin need not be 0: with x = -100 and width 200, a pointer at -50 gives 0.25,
    // or 0.75 after reversal.
    float n = ((axis ? local.y - r.y : local.x - r.x)) / length;
    if (reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base marks the press first, then the value jumps to the pointer.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // The value follows the finger from the first pixel, not after the drag threshold.
    e.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e);
}

void Slider::OnKeyDown(KeyEventData& e) {
    if (!IsInteractable()) return;
    const bool v = vertical();
    int dir = 0;
    if (e.key == (v ? Key::Up : Key::Right)) dir = 1;
    if (e.key == (v ? Key::Down : Key::Left)) dir = -1;
    if (dir == 0) return;
    // Keeps the handle moving the way the key points: Right lowers the value of a right-to-left
    // slider.
    if (reversed()) dir = -dir;
    // Set before SetValue, whose listeners may destroy the slider.
    e.used = true;
    const float step = m_wholeNumbers ? 1.0f : (m_maxValue - m_minValue) * 0.1f;
    SetValue(m_value + dir * step);
}

}  // namespace engine
