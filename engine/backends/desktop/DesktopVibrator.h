#pragma once
// Vibration on a desktop: the rumble of the first connected gamepad that has rumble motors,
// through SDL's game controller API. Without such a pad it cannot vibrate and every request is
// dropped silently (a desktop without a pad is the normal case, not an error). Pads plugged in
// or pulled out are noticed at the next call, once the host has pumped SDL's events.
#include <memory>

#include "engine/platform/Vibrator.h"

namespace engine {

class DesktopVibrator : public Vibrator {
public:
    /// How long the default vibration rumbles: about the length of a phone's default buzz.
    static constexpr int64_t kDefaultVibrationMilliseconds = 400;

    /// Starts SDL's game controller support if the host has not (and stops it again on
    /// destruction). If SDL refuses, one log line says so and the vibrator can never vibrate.
    DesktopVibrator();
    ~DesktopVibrator() override;
    DesktopVibrator(const DesktopVibrator&) = delete;
    DesktopVibrator& operator=(const DesktopVibrator&) = delete;

    /// True while a gamepad with rumble is connected.
    bool CanVibrate() const override;
    void DefaultVibration() override;
    /// Rumbles both motors at full strength for `milliseconds` (at most about 49 days).
    void Vibrate(int64_t milliseconds) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;  ///< SDL state: whether the subsystem is ours, the open pad
};

}  // namespace engine
