#pragma once
// Time of the current runtime. Scaled time drives play and stands still at time scale 0;
// unscaled time is real time (a fixed 1/60 s per frame in headless runs).
#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0.0f;  ///< scaled seconds of this frame (fixedDeltaTime in a fixed step)
    float unscaledDeltaTime = 0.0f;  ///< real seconds of this frame, capped by maximumDeltaTime
    float timeScale = 1.0f;          ///< 0 pauses scaled time and fixed steps; never negative
    double time = 0.0;               ///< scaled seconds since start
    double unscaledTime = 0.0;       ///< real seconds since start
    float fixedDeltaTime = 0.02f;    ///< length of one physics step in scaled seconds
    float maximumDeltaTime = 1.0f / 3.0f;  ///< a longer stall counts as this much
    int64_t frameCount = 0;                ///< frames begun since start
    bool inFixedStep = false;
    double fixedAccumulator = 0.0;  ///< scaled time not yet consumed by fixed steps
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    /// Negative and non-finite values are refused with a log line.
    static void SetTimeScale(float scale);
    static double time();
    static double unscaledTime();
    static float fixedDeltaTime();
    static int64_t frameCount();
    static const TimeState& state();
};

}  // namespace engine
