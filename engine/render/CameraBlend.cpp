/*
 * Turns blend progress into a camera weight and picks which blend applies to a change of camera.
 * The two functions share no state: a caller first asks FindBlend for a definition, then feeds its
 * style and the elapsed fraction to EvaluateBlend each frame.
 */
#include "engine/render/CameraBlend.h"

#include <algorithm>

namespace engine {

float EvaluateBlend(BlendStyle style, float t) {
    // Returns ahead of the clamp, so a cut has full weight even at t = 0.
    if (style == BlendStyle::Cut) return 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    switch (style) {
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn:
            return t * t * (2.0f - t);
        case BlendStyle::EaseOut:
            // EaseIn run backwards: t = 0.25 gives u = 0.75 and 1 - 0.5625 * 1.25, about 0.297.
            return 1.0f - u * u * (2.0f - u);
        case BlendStyle::HardIn:
            return t * t * t;
        case BlendStyle::HardOut:
            return 1.0f - u * u * u;
        case BlendStyle::Linear:
        case BlendStyle::Cut:
            break;
    }
    return t;
}

const CameraBlendDefinition& FindBlend(const std::vector<CustomCameraBlend>& custom,
                                       const std::string& from, const std::string& to,
                                       const CameraBlendDefinition& fallback) {
    // Ranks: 0 exact pair, 1 any -> named, 2 named -> any, 3 any -> any.
    const CameraBlendDefinition* best = nullptr;
    int bestRank = 4;
    for (const CustomCameraBlend& c : custom) {
        const bool fromAny = c.from == "*";
        const bool toAny = c.to == "*";
        if ((!fromAny && c.from != from) || (!toAny && c.to != to)) continue;
        const int rank = fromAny ? (toAny ? 3 : 1) : (toAny ? 2 : 0);
        // Strictly less, so the earlier entry wins among equal ranks.
        if (rank < bestRank) {
            best = &c.blend;
            bestRank = rank;
        }
    }
    // The reference points into `custom` or at `fallback`; copy it before either changes.
    return best ? *best : fallback;
}

}  // namespace engine
