/*
 * Works out how many screen pixels one canvas unit covers, from a fixed factor or from the
 * screen's size relative to a reference resolution. The setters refuse or clamp bad input, while
 * loaded fields arrive as they are, so ComputeScale checks its inputs and its result again.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void CanvasScaler::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("uiScaleMode", m_uiScaleMode);
    r.Field("referenceResolution", m_referenceResolution);
    r.Field("matchWidthOrHeight", m_matchWidthOrHeight);
    r.Field("scaleFactor", m_scaleFactor);
}

void CanvasScaler::SetReferenceResolution(Vec2 size) {
    // The comparison is negated so that NaN, which fails every comparison, is refused too.
    if (!(size.x > 0.0f && size.y > 0.0f)) {
        Log::Line("CanvasScaler '", gameObject().name(), "': reference resolution ", size.x, " x ",
                  size.y, " must be positive; kept ", m_referenceResolution.x, " x ",
                  m_referenceResolution.y);
        return;
    }
    m_referenceResolution = size;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    m_matchWidthOrHeight = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
}

void CanvasScaler::SetScaleFactor(float factor) {
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        Log::Line("CanvasScaler '", gameObject().name(), "': scale factor ", factor,
                  " must be positive; kept ", m_scaleFactor);
        return;
    }
    m_scaleFactor = factor;
}

float CanvasScaler::ComputeScale(Vec2 screen) const {
    float scale = 1.0f;
    if (m_uiScaleMode == ScaleMode::ConstantPixelSize) {
        scale = m_scaleFactor;
    } else if (screen.x > 0.0f && screen.y > 0.0f && m_referenceResolution.x > 0.0f &&
               m_referenceResolution.y > 0.0f) {
        // A geometric blend: matching half-way on a screen twice as wide scales by √2, the same
        // distance from either fit in the ratio sense.
        const float match = std::clamp(m_matchWidthOrHeight, 0.0f, 1.0f);
        const float logW = std::log2(screen.x / m_referenceResolution.x);
        const float logH = std::log2(screen.y / m_referenceResolution.y);
        // With a reference of 720 x 1280, a 1440 x 5120 screen gives logW = 1 and logH = 2. Match
        // 0 then scales by 2, match 1 by 4, and 0.5 by 2^1.5, about 2.83.
        scale = std::exp2(logW + (logH - logW) * match);
    }
    // Covers a fixed factor loaded as zero, negative or NaN, so callers can divide by the result.
    return (scale > 0.0f && std::isfinite(scale)) ? scale : 1.0f;
}

}  // namespace engine
