#pragma once
// Input scripts: one event a line, times in real seconds since start, positions in 720 × 1280
// reference pixels with the origin at the bottom-left.
//   1.00 down 360 300      press the pointer
//   1.05 move 360 420      move it (held or not)
//   3.00 up                release it
//   4.00 tap 360 640       press in one frame, release in the next (events due meanwhile
//                          wait for the frame after the release)
//   5.00 key Escape        press and release a key in one frame
//   5.50 keydown Space     hold a key down ...
//   6.00 keyup Space       ... and let it go
//   7.00 drag 100 200 600 200 0.5   press at the first point, move in a straight line to the
//                          second over 0.5 s (a move every 1/60 s), release there; the next
//                          event may not come before the drag ends
//   8.00 tap @NextButton   tap the centre of the shown UI object of that name
//   # comment
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"

namespace tiptoe {

/// Script times past this many seconds (a day of real time) are refused as mistakes: a run
/// without --seconds lasts until the last event, so `1e300` would never end.
inline constexpr double kMaxScriptSeconds = 86400.0;
/// A bad line is quoted in its error up to this many bytes, control and invalid bytes escaped.
inline constexpr size_t kQuotedLineBytes = 60;

/// `text` cut to `maxBytes` (with "…" when cut) and made printable: control characters and
/// bytes that are not UTF-8 become \xNN, so an error line stays one short line.
std::string QuoteForMessage(std::string_view text, size_t maxBytes = kQuotedLineBytes);

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Tap, TapObject, Key, KeyDown, KeyUp };
    double seconds = 0.0;
    Kind kind = Kind::Tap;
    engine::Vec2 position{0.0f};  ///< reference pixels
    std::string objectName;       ///< TapObject
    engine::Key key = engine::Key::None;
    int line = 0;  ///< 1-based line in the script, for messages
};

/// Parses a whole script. On the first bad line returns nullopt and sets `error` to one line
/// naming the file and the line number. Times must be finite, 0 to kMaxScriptSeconds, and never
/// go backwards; positions must be finite.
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
