#pragma once
// CanvasScaler: how many screen pixels one canvas unit covers, for the screen canvas on the same
// object. With ScaleWithScreenSize a layout authored for `referenceResolution` keeps its
// proportions: `matchWidthOrHeight` 0 fits the width, 1 the height, values between blend the two
// on a logarithmic scale (0.5 on a screen twice as wide and equally high scales by √2).
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler final : public Behaviour {
    ENGINE_COMPONENT(CanvasScaler)
public:
    void Reflect(Reflector& r) override;

    ScaleMode uiScaleMode() const { return m_uiScaleMode; }
    void SetUiScaleMode(ScaleMode mode) { m_uiScaleMode = mode; }
    Vec2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vec2 size);
    float matchWidthOrHeight() const { return m_matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float match);  ///< clamped to 0..1
    /// ConstantPixelSize: pixels per canvas unit.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor);

    /// Pixels per canvas unit on a screen of `screen` pixels; always > 0.
    float ComputeScale(Vec2 screen) const;

private:
    ScaleMode m_uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 m_referenceResolution{720.0f, 1280.0f};
    float m_matchWidthOrHeight = 0.0f;
    float m_scaleFactor = 1.0f;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");
