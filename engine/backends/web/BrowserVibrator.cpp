#include "engine/backends/web/BrowserVibrator.h"

#include <emscripten.h>

#include <algorithm>

namespace engine::web {
namespace {

// clang-format off
EM_JS(int, tiptoe_can_vibrate, (), {
    return typeof navigator.vibrate === 'function' ? 1 : 0;
});
EM_JS(void, tiptoe_vibrate, (int ms), {
    // Before the player's first touch the browser refuses (and says so as an error): skip.
    const touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
    if (touched && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});
// clang-format on

constexpr int64_t kDefaultMs = 400;
constexpr int64_t kLongestMs = 10000;  // browsers cap a single vibration near this anyway

}  // namespace

bool BrowserVibrator::CanVibrate() const {
    return tiptoe_can_vibrate() != 0;
}

void BrowserVibrator::DefaultVibration() {
    Vibrate(kDefaultMs);
}

void BrowserVibrator::Vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    tiptoe_vibrate(static_cast<int>(std::min(milliseconds, kLongestMs)));
}

}  // namespace engine::web
