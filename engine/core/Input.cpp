#include "engine/core/Input.h"

#include <array>

namespace engine {
namespace {

constexpr std::array<std::string_view, static_cast<size_t>(Key::Count)> kKeyNames = {
    "None", "Escape", "Return", "Space", "Tab", "Backspace", "Left", "Right", "Up", "Down",
    "A",    "B",      "C",      "D",     "E",   "F",         "G",    "H",     "I",  "J",
    "K",    "L",      "M",      "N",     "O",   "P",         "Q",    "R",     "S",  "T",
    "U",    "V",      "W",      "X",     "Y",   "Z",         "0",    "1",     "2",  "3",
    "4",    "5",      "6",      "7",     "8",   "9",         "F1",   "F2",    "F3", "F4",
    "F5",   "F6",     "F7",     "F8",    "F9",  "F10",       "F11",  "F12",   "Shift"};

struct InputState {
    bool held = false, down = false, up = false;
    Vec2 position{0.0f};
    Vec2 screen{720.0f, 1280.0f};
    Vec2 leftStick{0.0f};
    std::array<bool, static_cast<size_t>(Key::Count)> keyHeld{}, keyDown{}, keyUp{};
    std::vector<PointerSample> samples;
    /// Changes held over to the next frame: a release in the frame of its press, and whatever
    /// came after it (see PointerUp).
    std::vector<PointerSample> heldOver;
    float wheel = 0.0f;
    bool claimed = false;  ///< an overlay took this frame's input (ClaimForOverlay)
    bool keysStay = false;  ///< ... but left the keys to the game
};

InputState& S() {
    static InputState s;
    return s;
}

bool KeysFree() {
    return !S().claimed || S().keysStay;
}

size_t Index(Key k) {
    return static_cast<size_t>(k);
}

}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1, so the name "None" is reported as unknown.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    if (name == "Enter") return Key::Return;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<Key>(Index(Key::A) + (name[0] - 'a'));
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    return Index(key) < kKeyNames.size() ? kKeyNames[Index(key)] : "None";
}

bool Input::GetMouseButtonDown() {
    return !S().claimed && S().down;
}
bool Input::GetMouseButton() {
    return !S().claimed && S().held;
}
bool Input::GetMouseButtonUp() {
    return !S().claimed && S().up;
}
Vec2 Input::mousePosition() {
    return S().position;
}
bool Input::GetKeyDown(Key key) {
    return KeysFree() && S().keyDown[Index(key)];
}
bool Input::GetKeyUp(Key key) {
    return KeysFree() && S().keyUp[Index(key)];
}
bool Input::GetKey(Key key) {
    return KeysFree() && S().keyHeld[Index(key)];
}
const std::vector<PointerSample>& Input::pointerSamples() {
    return S().samples;
}
Vec2 Input::screenSize() {
    return S().screen;
}
float Input::wheelDelta() {
    return S().claimed ? 0.0f : S().wheel;
}

void Input::ClaimForOverlay(std::vector<PointerSample> leftForUi, bool keysStay) {
    S().samples = std::move(leftForUi);
    S().claimed = true;
    S().keysStay = keysStay;
}

bool Input::claimedByOverlay() {
    return S().claimed;
}

Vec2 Input::gamepadLeftStick() {
    return S().leftStick;
}

void Input::BeginFrame() {
    InputState& s = S();
    s.down = s.up = false;
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.samples.clear();
    s.wheel = 0.0f;
    s.claimed = false;
    s.keysStay = false;
    // Replayed through the feeding calls, so that a second quick click is split again.
    std::vector<PointerSample> replay;
    replay.swap(s.heldOver);
    for (const PointerSample& p : replay) {
        switch (p.phase) {
            case PointerPhase::Down:
                PointerDown(p.position);
                break;
            case PointerPhase::Move:
                PointerMove(p.position);
                break;
            case PointerPhase::Up:
                PointerUp();
                break;
        }
    }
}

void Input::PointerDown(Vec2 position) {
    InputState& s = S();
    if (!s.heldOver.empty()) {
        s.heldOver.push_back({PointerPhase::Down, position});
        return;
    }
    s.position = position;
    if (!s.held) s.down = true;
    s.held = true;
    s.samples.push_back({PointerPhase::Down, position});
}

void Input::PointerMove(Vec2 position) {
    InputState& s = S();
    if (!s.heldOver.empty()) {
        s.heldOver.push_back({PointerPhase::Move, position});
        return;
    }
    s.position = position;
    s.samples.push_back({PointerPhase::Move, position});
}

void Input::PointerUp() {
    InputState& s = S();
    // A release in the frame of its press (a quick mouse click) waits for the next frame, so
    // that everything sees the press alone first, as with a slower click: a button that finishes
    // a screen on its click must not also leave a fresh press for the screen behind it.
    if (!s.heldOver.empty() || (s.held && s.down)) {
        s.heldOver.push_back({PointerPhase::Up, s.position});
        return;
    }
    if (!s.held) return;
    s.held = false;
    s.up = true;
    s.samples.push_back({PointerPhase::Up, s.position});
}

void Input::KeyDown(Key key) {
    InputState& s = S();
    if (!s.keyHeld[Index(key)]) s.keyDown[Index(key)] = true;
    s.keyHeld[Index(key)] = true;
}

void Input::KeyUp(Key key) {
    InputState& s = S();
    if (s.keyHeld[Index(key)]) s.keyUp[Index(key)] = true;
    s.keyHeld[Index(key)] = false;
}

void Input::Wheel(float notches) {
    S().wheel += notches;
}

void Input::SetScreenSize(Vec2 size) {
    S().screen = size;
}

void Input::SetGamepadLeftStick(Vec2 stick) {
    S().leftStick = stick;
}

void Input::Reset() {
    // Also puts the screen size back to 720 by 1280.
    S() = InputState{};
}

}  // namespace engine
