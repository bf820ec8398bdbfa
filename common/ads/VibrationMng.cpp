/*
 * Maps the named strengths to the shared vibrator: the short and middle ones pass through one
 * helper that checks the user's switch before the device, the long one checks the switch alone.
 */
#include "common/ads/VibrationMng.h"

#include "common/settings/CommonSettingsSaveData.h"
#include "engine/platform/Vibrator.h"

namespace {

void TimedVibration(int64_t milliseconds) {
    if (!CommonSettingsSaveData::s_isVibration) return;
    if (!engine::Vibrator::Current().CanVibrate()) return;
    VibrationMng::Vibrate(milliseconds);
}

}  // namespace

void VibrationMng::ShortVibration() {
    TimedVibration(3);
}

void VibrationMng::MiddleVibration() {
    TimedVibration(10);
}

void VibrationMng::LongVibration() {
    if (!CommonSettingsSaveData::s_isVibration) return;
    engine::Vibrator::Current().DefaultVibration();
}

void VibrationMng::PlaySystemSound(int32_t) {}

void VibrationMng::Vibrate(int64_t milliseconds) {
    engine::Vibrator& vibrator = engine::Vibrator::Current();
    vibrator.Vibrate(milliseconds);
    // At 999 only the timed call is made; at 1000 both are.
    if (milliseconds >= 1000) vibrator.DefaultVibration();
}
