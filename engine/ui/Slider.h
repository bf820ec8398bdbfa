#pragma once
// Slider: a value between `minValue` and `maxValue`, shown by a fill rect (a bar) and an
// optional handle, and set by dragging along the track when interactable.
//
// The value is always kept inside the range: setting it, or moving an end of the range past it,
// clamps it (and fires onValueChanged if that changes it). With `wholeNumbers` it is rounded.
// The fill rect spans from the track's start to the value (its anchors are driven); the handle
// is anchored at the value. The track is the fill rect's parent (else the handle's, else the
// slider's own rect). Left/Right (or Down/Up for vertical sliders) step by a tenth of the range,
// or by 1 with whole numbers, while selected.
#include <cstdint>

#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable,
               public IInitializePotentialDragHandler,
               public IDragHandler,
               public IKeyDownHandler {
    ENGINE_COMPONENT(Slider)
public:
    void Reflect(Reflector& r) override;

    float minValue() const { return m_minValue; }
    float maxValue() const { return m_maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool value);
    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0 at minValue, 1 at maxValue (0 when they are equal).
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    SliderDirection direction() const { return m_direction; }
    void SetDirection(SliderDirection d);
    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* rt);
    RectTransform* handleRect() const;
    void SetHandleRect(RectTransform* rt);

    /// Fired with the new value after every change, inside the setter or in the input phase of
    /// a drag. A listener may destroy the slider.
    Listeners<float>& onValueChanged() { return m_onValueChanged; }

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnKeyDown(KeyEventData& e) override;

protected:
    void OnEnable() override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void ShowValue();
    void SetFromPointer(const PointerEventData& e);
    bool vertical() const {
        return m_direction == SliderDirection::BottomToTop ||
               m_direction == SliderDirection::TopToBottom;
    }
    bool reversed() const {
        return m_direction == SliderDirection::RightToLeft ||
               m_direction == SliderDirection::TopToBottom;
    }

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    float m_value = 0.0f;
    SliderDirection m_direction = SliderDirection::LeftToRight;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    Listeners<float> m_onValueChanged;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop",
                  "TopToBottom");
