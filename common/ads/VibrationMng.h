#pragma once
// VibrationMng: the game's haptic feedback, three strengths and a raw timed vibration, on the
// process-wide engine::Vibrator. The three strengths honour the user's vibration switch
// (CommonSettingsSaveData::s_isVibration); Vibrate does not, its callers do. Main thread only.
#include <cstdint>

class VibrationMng {
public:
    VibrationMng() = delete;

    /// 3 ms, if the switch is on and the device can vibrate. The player picking up a treasure.
    static void ShortVibration();
    /// 10 ms, if the switch is on and the device can vibrate.
    static void MiddleVibration();
    /// The platform's default vibration, if the switch is on; the device is not asked whether it
    /// can vibrate. The player losing a costume level.
    static void LongVibration();
    /// No effect: there is no system sound to play.
    static void PlaySystemSound(int32_t n);
    /// A vibration of `milliseconds`; from 1000 ms on, the platform's default vibration as well.
    static void Vibrate(int64_t milliseconds);
};
