#pragma once
// Vibrator: the device's haptics as the game sees them. Three verbs, the ones a phone offers:
// whether the device can vibrate, the platform's own default vibration (its length is the
// platform's choice), and a vibration of a given number of milliseconds.
//
// Backends: DesktopVibrator (a connected gamepad's rumble through SDL) and HeadlessVibrator
// (records every call, for tests and headless runs). Game code reaches the process-wide one
// through Vibrator::Current().
//
// Main thread only.
#include <cstdint>
#include <memory>

namespace engine {

class Vibrator {
public:
    virtual ~Vibrator() = default;

    /// True when a vibration asked for now can be felt (a phone's motor, a gamepad with rumble).
    virtual bool CanVibrate() const = 0;
    /// The platform's default vibration, whatever its length there.
    virtual void DefaultVibration() = 0;
    /// A vibration of `milliseconds`; zero or negative lengths vibrate nothing.
    virtual void Vibrate(int64_t milliseconds) = 0;

    // --- The process-wide vibrator --------------------------------------------------------------

    /// The vibrator game code uses. Until SetCurrent is called it is a HeadlessVibrator that can
    /// vibrate. The reference is valid until the next SetCurrent: do not keep it across one.
    static Vibrator& Current();
    /// Replaces the process-wide vibrator (the host at start-up, tests per test). nullptr
    /// installs a fresh HeadlessVibrator.
    static void SetCurrent(std::unique_ptr<Vibrator> vibrator);
};

}  // namespace engine
