#pragma once
// SdlInputPump: the desktop input backend. It reads SDL's event queue for one window and feeds
// engine::Input: the mouse and the first touch as the primary pointer, the wheel, keys (the
// phone's back button as Escape) and the first gamepad's left stick. When the window loses focus
// nothing stays held that the game would never see released. The window that owns the pump says
// where a window point lands in input coordinates (the render target behind its letterbox); a
// press that lands outside them (on a bar) is dropped. F11 and Alt+Enter are the window's own
// (a fullscreen switch) and do not reach the game.
#include <SDL.h>

#include "engine/core/Math.h"

namespace engine {

class SdlInputPump {
public:
    /// Maps a window point (window units, origin top-left) to input coordinates.
    using PointMapper = Vec2 (*)(const void* context, Vec2 windowPoint);

    /// What a pump saw besides input.
    struct Outcome {
        bool quit = false;     ///< the user asked to quit (now or before)
        bool resized = false;  ///< the window's size changed
        bool toggleFullscreen = false;  ///< F11 or Alt+Enter went down
    };

    SdlInputPump() = default;
    ~SdlInputPump() { Detach(); }
    SdlInputPump(const SdlInputPump&) = delete;
    SdlInputPump& operator=(const SdlInputPump&) = delete;

    /// Starts reading events for `window`; with `gamepads`, also the gamepad subsystem (optional:
    /// without it the stick simply stays at rest).
    void Attach(SDL_Window* window, bool gamepads, PointMapper toInput, const void* context);
    /// Lets go of the window, the pad and the gamepad subsystem.
    void Detach();

    /// Feeds this frame's events to engine::Input (the caller runs Input::BeginFrame first).
    Outcome Pump();
    bool minimized() const { return m_minimized; }
    /// Whether the window has the keyboard focus. It starts true and follows the window's focus
    /// events only: an X server without a window manager gives focus to nobody, and a game that
    /// waited for it would never start.
    bool focused() const { return m_focused; }

private:
    Vec2 ToInput(float x, float y) const { return m_toInput(m_context, {x, y}); }
    void ReleaseAll();
    void WindowEvent(const SDL_WindowEvent& e, Outcome& out);
    void PadEvent(const SDL_Event& e);

    SDL_Window* m_window = nullptr;
    PointMapper m_toInput = nullptr;
    const void* m_context = nullptr;
    int m_windowW = 0, m_windowH = 0;
    bool m_quit = false;
    bool m_minimized = false;
    bool m_focused = true;
    bool m_mouseHeld = false;
    bool m_fingerHeld = false;
    SDL_FingerID m_finger = 0;
    bool m_padStarted = false;
    SDL_GameController* m_pad = nullptr;  ///< the pad whose left stick steers, or nullptr
};

}  // namespace engine
