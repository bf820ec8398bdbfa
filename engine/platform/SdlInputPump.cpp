/*
 * Drains SDL's event queue on each call to Pump and turns what concerns one window into calls on
 * engine::Input, while quit, resize and fullscreen requests go back to the caller in an Outcome.
 * Attach has to come first: it stores the window and the function that maps window points, and
 * without a window Pump only reports quit. Mouse and touch share one pointer, and the held flags
 * decide which of the two owns it until release. Window and gamepad events go to their own
 * handlers, and Detach puts every member back to its starting value.
 */
#include "engine/platform/SdlInputPump.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Letters, digits and function keys are mapped by offset, so Key must list them in the same
// unbroken order as SDL: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. A key without a match gives
// Key::None, which Pump does not pass on.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the phone's back button
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return Key::Shift;
        default:
            return Key::None;
    }
}

}  // namespace

void SdlInputPump::Attach(SDL_Window* window, bool gamepads, PointMapper toInput,
                          const void* context) {
    // Attaching again first gives back the old pad and subsystem, which the assignments below
    // would otherwise lose track of.
    Detach();
    m_window = window;
    m_toInput = toInput;
    m_context = context;
    SDL_GetWindowSize(window, &m_windowW, &m_windowH);
    // A failed start is not an error here; the flag stays false, so Detach quits the subsystem
    // only if this call started it. Pads already plugged in are announced through
    // SDL_CONTROLLERDEVICEADDED events.
    m_padStarted = gamepads && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Also run by Attach and the destructor, so it must work on a pump that was never attached: then
// the pad is null, the flag is false, and only the resets happen.
void SdlInputPump::Detach() {
    if (m_pad) {
        SDL_GameControllerClose(m_pad);
        Input::SetGamepadLeftStick({0.0f, 0.0f});
    }
    // After the pad is closed, because quitting the subsystem may free the controller that m_pad
    // points to.
    if (m_padStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_window = nullptr;
    m_toInput = nullptr;
    m_context = nullptr;
    m_windowW = m_windowH = 0;
    m_quit = m_minimized = m_mouseHeld = m_fingerHeld = false;
    m_focused = true;
    m_finger = 0;
    m_padStarted = false;
    m_pad = nullptr;
}

// Clearing the held flags makes Pump ignore the real button or finger release if it still arrives,
// so the game gets one PointerUp per press.
void SdlInputPump::ReleaseAll() {
    if (m_mouseHeld || m_fingerHeld) Input::PointerUp();
    m_mouseHeld = m_fingerHeld = false;
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (Input::GetKey(static_cast<Key>(k))) Input::KeyUp(static_cast<Key>(k));
}

void SdlInputPump::WindowEvent(const SDL_WindowEvent& e, Outcome& out) {
    if (e.windowID != SDL_GetWindowID(m_window)) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            SDL_GetWindowSize(m_window, &m_windowW, &m_windowH);
            out.resized = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAll();  // focus went elsewhere
            // The flag is tested before it changes, so repeated events of the same kind log one
            // line.
            if (m_focused) Log::Line("window: paused while another window has focus");
            m_focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!m_focused) Log::Line("window: focus is back; the game goes on");
            m_focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!m_minimized) Log::Line("window: paused while minimised");
            m_minimized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_minimized = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_quit = true;
            break;
        default:
            break;
    }
}

void SdlInputPump::PadEvent(const SDL_Event& e) {
    // Compares joystick instance ids, so events of a second pad are ignored; false while no pad is
    // open.
    auto isPad = [&](SDL_JoystickID which) {
        return m_pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_pad)) == which;
    };
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In this event `which` is a device index, whereas the removal and axis events carry
            // an instance id. If opening fails, m_pad stays null and the next added pad gets its
            // turn.
            if (!m_pad) m_pad = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (isPad(e.cdevice.which)) {
                SDL_GameControllerClose(m_pad);
                m_pad = nullptr;
                Input::SetGamepadLeftStick({0.0f, 0.0f});
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (isPad(e.caxis.which) && (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                                         e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                // SDL's y grows towards the player; the game's grows away from them.
                const float x = SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_LEFTX);
                const float y = SDL_GameControllerGetAxis(m_pad, SDL_CONTROLLER_AXIS_LEFTY);
                // Both axes are sent together, whichever moved. The raw range is -32768..32767, so
                // the lowest value divides to slightly below -1 and the clamp brings it back to
                // -1.
                Input::SetGamepadLeftStick({std::clamp(x / 32767.0f, -1.0f, 1.0f),
                                            std::clamp(-y / 32767.0f, -1.0f, 1.0f)});
            }
            break;
        default:
            break;
    }
}

SdlInputPump::Outcome SdlInputPump::Pump() {
    Outcome out;
    if (!m_window) {
        out.quit = true;
        return out;
    }
    // A touch reports in 0..1 of the window; the mouse in window units.
    auto finger = [&](const SDL_TouchFingerEvent& f) {
        // Scales by the cached window size: x = 0.5 in a window 1280 units wide gives 640.
        // WindowEvent has to keep that size current.
        return ToInput(f.x * m_windowW, f.y * m_windowH);
    };
    // The bars beside or above the picture show nothing to press.
    auto onPicture = [](Vec2 p) {
        const Vec2 size = Input::screenSize();
        return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m_quit = true;
                break;
            case SDL_WINDOWEVENT:
                WindowEvent(e.window, out);
                break;
            case SDL_MOUSEBUTTONDOWN: {
                // SDL also reports touches as mouse events under SDL_TOUCH_MOUSEID; taking those
                // too would press the pointer twice for one touch.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    m_fingerHeld)
                    break;
                const Vec2 p = ToInput(float(e.button.x), float(e.button.y));
                if (!onPicture(p)) break;
                m_mouseHeld = true;
                Input::PointerDown(p);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || m_fingerHeld) break;
                // Moves are not tested against the picture, so a drag that began on it can
                // continue over the bars.
                Input::PointerMove(ToInput(float(e.motion.x), float(e.motion.y)));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !m_mouseHeld)
                    break;
                m_mouseHeld = false;
                // The pointer is moved first so that the release happens where the button went up,
                // not at the last motion event.
                Input::PointerMove(ToInput(float(e.button.x), float(e.button.y)));
                Input::PointerUp();
                break;
            case SDL_FINGERDOWN: {
                if (m_fingerHeld || m_mouseHeld) break;  // only the first touch steers
                const Vec2 p = finger(e.tfinger);
                if (!onPicture(p)) break;
                m_fingerHeld = true;
                m_finger = e.tfinger.fingerId;
                Input::PointerDown(p);
                break;
            }
            case SDL_FINGERMOTION:
                if (!m_fingerHeld || e.tfinger.fingerId != m_finger) break;
                Input::PointerMove(finger(e.tfinger));
                break;
            case SDL_FINGERUP:
                if (!m_fingerHeld || e.tfinger.fingerId != m_finger) break;
                m_fingerHeld = false;
                Input::PointerMove(finger(e.tfinger));
                Input::PointerUp();
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                // A flipped wheel reports its values reversed; the minus gives both settings the
                // same sense.
                Input::Wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY
                                                                         : e.wheel.preciseY);
                break;
            case SDL_KEYDOWN: {
                const Key k = MapKey(e.key.keysym.sym);
                // Repeats of a held key do not switch again, and two separate presses within one
                // pump cancel out: false, true, false.
                if (k == Key::F11 || (k == Key::Return && (e.key.keysym.mod & KMOD_ALT))) {
                    // The window's own keys: the game must not also see a Return.
                    if (!e.key.repeat) out.toggleFullscreen = !out.toggleFullscreen;
                    break;
                }
                if (!e.key.repeat && k != Key::None) Input::KeyDown(k);
                break;
            }
            case SDL_KEYUP:
                if (const Key k = MapKey(e.key.keysym.sym); k != Key::None && k != Key::F11)
                    Input::KeyUp(k);
                break;
            default:
                PadEvent(e);
                break;
        }
    }
    // m_quit is kept between calls, so once set it is reported by every later Pump until Detach
    // clears it.
    out.quit = m_quit;
    return out;
}

}  // namespace engine
