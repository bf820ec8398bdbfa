#include "engine/backends/desktop/DesktopVibrator.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

struct DesktopVibrator::Impl {
    bool started = false;               ///< SDL's game controller subsystem is up
    bool ownsSubsystem = false;         ///< we started it, so we stop it
    SDL_GameController* pad = nullptr;  ///< open pad with rumble, or nullptr

    // The open pad if it is still attached, else the first attached one with rumble. Scanning
    // is a handful of calls and vibrations are rare, so no hot-plug events are needed.
    SDL_GameController* Pad() {
        if (!started) return nullptr;
        if (pad && SDL_GameControllerGetAttached(pad)) return pad;
        Close();
        const int count = SDL_NumJoysticks();
        for (int i = 0; i < count; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* candidate = SDL_GameControllerOpen(i);
            if (!candidate) continue;
            if (SDL_GameControllerHasRumble(candidate)) {
                pad = candidate;
                return pad;
            }
            SDL_GameControllerClose(candidate);
        }
        return nullptr;
    }

    void Close() {
        if (pad) SDL_GameControllerClose(pad);
        pad = nullptr;
    }

    void Rumble(int64_t milliseconds) {
        if (milliseconds <= 0) return;
        SDL_GameController* target = Pad();
        if (!target) return;
        const auto duration = static_cast<Uint32>(
            std::min<int64_t>(milliseconds, std::numeric_limits<Uint32>::max()));
        if (SDL_GameControllerRumble(target, 0xFFFF, 0xFFFF, duration) != 0)
            Log::Line("vibration: the gamepad '", SDL_GameControllerName(target),
                      "' refused to rumble: ", SDL_GetError());
    }
};

DesktopVibrator::DesktopVibrator() : m_impl(std::make_unique<Impl>()) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
        m_impl->started = true;
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Line("vibration: SDL's game controller support did not start (", SDL_GetError(),
                  "); the game runs without vibration");
        return;
    }
    m_impl->started = true;
    m_impl->ownsSubsystem = true;
}

DesktopVibrator::~DesktopVibrator() {
    m_impl->Close();
    if (m_impl->ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool DesktopVibrator::CanVibrate() const {
    return m_impl->Pad() != nullptr;
}

void DesktopVibrator::DefaultVibration() {
    m_impl->Rumble(kDefaultVibrationMilliseconds);
}

void DesktopVibrator::Vibrate(int64_t milliseconds) {
    m_impl->Rumble(milliseconds);
}

}  // namespace engine
