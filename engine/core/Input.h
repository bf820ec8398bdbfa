#pragma once
// Input of the current frame: the primary pointer (mouse or first touch) and keys. Positions are
// screen pixels with the origin at the bottom-left. The host feeds it before each frame from the
// window backend or from an input script.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class Key : uint16_t {
    None,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Left,
    Right,
    Up,
    Down,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Shift,  ///< either shift key
    Count
};

/// "Escape", "Return", "Space", "A", "0", "F1"…; nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class PointerPhase : uint8_t { Down, Move, Up };

/// One raw pointer change, in the order it happened within the frame.
struct PointerSample {
    PointerPhase phase = PointerPhase::Move;
    Vec2 position{0.0f};  ///< screen pixels, origin bottom-left
};

class Input {
public:
    // --- Queries for game code (state of the current frame) ---
    static bool GetMouseButtonDown();  ///< pressed during this frame
    static bool GetMouseButton();      ///< held at the end of this frame's input
    static bool GetMouseButtonUp();    ///< released during this frame
    static Vec2 mousePosition();
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetKey(Key key);
    /// Every pointer change of this frame, for the UI event system.
    static const std::vector<PointerSample>& pointerSamples();
    /// Screen size in pixels, as the host last reported it.
    static Vec2 screenSize();
    /// Wheel notches turned during this frame; positive away from the user (scroll up).
    static float wheelDelta();

    // --- Overlays (the in-app web view) ---
    /// A layer drawn over everything takes this frame's input: until the next BeginFrame,
    /// pointerSamples() returns `leftForUi` (what the overlay did not take, for the UI), and the
    /// game's queries (buttons, wheel, and keys unless `keysStay`) report nothing pressed, held
    /// or released. A page viewer leaves the keys, so that Escape still closes it.
    static void ClaimForOverlay(std::vector<PointerSample> leftForUi, bool keysStay = false);
    static bool claimedByOverlay();
    /// A gamepad's left stick, each axis -1..1 with +y pushed away from the player; (0, 0)
    /// with no pad. Held state, fed by the window backend.
    static Vec2 gamepadLeftStick();

    // --- Feeding (host, input scripts, tests) ---
    /// Clears the per-frame edges (held state stays), then applies what the last frame held
    /// over: a release fed in the same frame as its press counts in the next frame, with every
    /// pointer change fed after it, so a click within one frame behaves as one over two.
    static void BeginFrame();
    static void PointerDown(Vec2 position);
    static void PointerMove(Vec2 position);
    static void PointerUp();
    static void KeyDown(Key key);
    static void KeyUp(Key key);
    static void Wheel(float notches);
    static void SetScreenSize(Vec2 size);
    static void SetGamepadLeftStick(Vec2 stick);
    static void Reset();
};

}  // namespace engine
