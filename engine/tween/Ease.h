#pragma once
// Easing curves of the tween service: the standard in / out / in-out families over a normalised
// time t in [0, 1]. Every curve maps 0 to exactly 0 and 1 to exactly 1; Back and Elastic leave
// [0, 1] in between (OutBack peaks at 1.1 at t = 0.58 with the standard overshoot 1.70158).
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Max
};

/// Overshoot of the Back family.
inline constexpr float kBackOvershoot = 1.70158f;
/// Ease of a tween that sets none; sequences default to Linear over their own timeline.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value at normalised time `t`; t is clamped to [0, 1]. An out-of-range `ease`
/// evaluates as Linear.
float EaseValue(Ease ease, float t);
/// The enumerator's name ("OutBack"), or "?" for an out-of-range value.
const char* EaseName(Ease ease);

}  // namespace engine
