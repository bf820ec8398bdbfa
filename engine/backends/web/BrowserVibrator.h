#pragma once
// The web family's haptics: navigator.vibrate where the browser has it (Android's), nothing
// elsewhere (iOS Safari, desktop browsers), which the game then reads as "cannot vibrate".
// Browsers allow it only once the player has touched the page; earlier calls are skipped.
#include "engine/platform/Vibrator.h"

namespace engine::web {

class BrowserVibrator final : public Vibrator {
public:
    bool CanVibrate() const override;
    /// 400 ms, a phone's usual notification buzz.
    void DefaultVibration() override;
    void Vibrate(int64_t milliseconds) override;
};

}  // namespace engine::web
