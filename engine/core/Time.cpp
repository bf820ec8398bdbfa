/*
 * Exposes the current Runtime's TimeState through static calls: the getters look the runtime up
 * afresh through T(), and SetTimeScale is the one writer here.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

static TimeState& T() {
    return Runtime::Current().time();
}

float Time::deltaTime() {
    return T().deltaTime;
}
float Time::unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float Time::timeScale() {
    return T().timeScale;
}
double Time::time() {
    return T().time;
}
double Time::unscaledTime() {
    return T().unscaledTime;
}
float Time::fixedDeltaTime() {
    return T().fixedDeltaTime;
}
int64_t Time::frameCount() {
    return T().frameCount;
}
const TimeState& Time::state() {
    return T();
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with 0, so the sign test alone would let it through; 0 passes and pauses
    // scaled time.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Line("Time::SetTimeScale(", scale, "): the scale must be a finite value >= 0; kept ",
                  T().timeScale);
        return;
    }
    T().timeScale = scale;
}

}  // namespace engine
