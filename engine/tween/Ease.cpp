/*
 * Turns a tween's normalised time into eased progress and gives each curve a printable name.
 * EaseValue settles both ends itself and hands only times strictly between 0 and 1 to Curve, a
 * single switch with one formula per curve. The bounce cases share OutBounce, mirrored or
 * rescaled. Results depend on the arguments alone, so calls may come in any order.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness, joined where they reach 1, with shallower dips each time.
// Since n is d squared, the first arc meets 1 at t = 1/d: 7.5625 * 0.3636 * 0.3636 = 1. Changing n
// or d alone would open jumps at the joins.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Curve(Ease ease, float t) {
    constexpr float c1 = kBackOvershoot;
    constexpr float c2 = c1 * 1.525f;
    // c3 - c1 = 1 is what makes InBack end at 1 and OutBack start at 0.
    constexpr float c3 = c1 + 1.0f;
    constexpr float c4 = 2.0f * kPi / 3.0f;  // elastic period 0.3
    constexpr float c5 = 2.0f * kPi / 4.5f;  // in-out elastic period 0.45
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: {
            // u is 2 * (1 - t), the time left in the second half, scaled to run from 1 to 0. For t
            // = 0.75, u = 0.5 and the result is 1 - 0.125 = 0.875.
            const float u = -2.0f * t + 2.0f;
            return t < 0.5f ? 2.0f * t * t : 1.0f - u * u * 0.5f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            const float u = -2.0f * t + 2.0f;
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - u * u * u * 0.5f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            const float u = -2.0f * t + 2.0f;
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - u * u * u * u * 0.5f;
        }
        case Ease::InExpo:
            // At t = 0 this formula gives 2^-10, about 0.00098, so it relies on EaseValue to pin
            // the start to 0.
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f
                            : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((c2 + 1.0f) * u - c2) * 0.5f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) * 0.5f;
        }
        case Ease::InElastic:
            return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * c4);
        case Ease::OutElastic:
            return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
        case Ease::InOutElastic:
            return t < 0.5f
                       ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c5)) *
                             0.5f
                       : std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c5) *
                                 0.5f +
                             1.0f;
        case Ease::InBounce:
            // Played backwards and upside down, the out curve becomes the in curve.
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
        case Ease::Max:
            break;
    }
    return t;
}

}  // namespace

// The negated first test also catches NaN, for which the comparison is false, so a NaN time gives
// 0 instead of reaching the curve.
float EaseValue(Ease ease, float t) {
    // The end points are pinned so that a finished tween lands exactly on its end value.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return Curve(ease, t);
}

const char* EaseName(Ease ease) {
    // Indexed by the enumerator's value, so the names must keep the order of Ease. The assertion
    // catches a missing or extra name, but not two swapped ones.
    static constexpr const char* kNames[] = {
        "Linear",     "InSine",       "OutSine",    "InOutSine", "InQuad",
        "OutQuad",    "InOutQuad",    "InCubic",    "OutCubic",  "InOutCubic",
        "InQuart",    "OutQuart",     "InOutQuart", "InExpo",    "OutExpo",
        "InOutExpo",  "InBack",       "OutBack",    "InOutBack", "InElastic",
        "OutElastic", "InOutElastic", "InBounce",   "OutBounce", "InOutBounce"};
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Ease::Max));
    const auto i = static_cast<size_t>(ease);
    return i < static_cast<size_t>(Ease::Max) ? kNames[i] : "?";
}

}  // namespace engine
