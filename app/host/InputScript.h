#pragma once
// Input scripts: one event a line, times in real seconds since start, positions in 720 × 1280
// reference pixels with the origin at the bottom-left.
//   1.00 down 360 300      press the pointer
//   1.05 move 360 420      move it (held or not)
//   3.00 up                release it
//   4.00 tap 360 640       press and release within one frame
//   5.00 key Escape        press and release a key
//   6.00 tap @NextButton   tap the centre of the shown UI object of that name
//   # comment
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace tiptoe {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, TapObject, Key };
    double seconds = 0.0;
    Kind kind = Kind::Tap;
    engine::Vec2 position{0.0f};  ///< reference pixels
    std::string objectName;       ///< TapObject
    engine::Key key = engine::Key::None;
    int line = 0;  ///< 1-based line in the script, for messages
};

/// Parses a whole script. On the first bad line returns nullopt and sets `error` to one line
/// naming the file and the line number.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text,
                                                         const std::string& fileName,
                                                         std::string& error);

/// Feeds script events into engine::Input as real time passes.
class InputScriptPlayer {
public:
    /// Finds where a tap presses the named UI object (screen pixels); false with a one-line error
    /// if it is not shown or is covered. The tap itself then goes through the normal event path.
    using TapObject =
        std::function<bool(const std::string& name, engine::Vec2& screenPoint, std::string& error)>;

    InputScriptPlayer(std::vector<ScriptEvent> events, TapObject tapObject)
        : m_events(std::move(events)), m_tapObject(std::move(tapObject)) {}

    /// Applies every event due by `unscaledTime`. `screen` converts reference pixels. Returns
    /// false (with `error`) when an event cannot be carried out; the run should then fail.
    bool Feed(double unscaledTime, engine::Vec2 screen, std::string& error);
    bool finished() const { return m_next >= m_events.size() && !m_releasePending; }

private:
    std::vector<ScriptEvent> m_events;
    TapObject m_tapObject;
    size_t m_next = 0;
    bool m_releasePending = false;
};

}  // namespace tiptoe
