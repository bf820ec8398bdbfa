/*
 * Turns the text of an input script into a time-ordered list of events and later plays that list
 * into engine::Input. Parsing goes line by line: the words are split, the time is checked, and the
 * verb is looked up in a table whose reader fills the event through a VerbLine, a bundle of
 * references to the parser's own locals. Feed then hands over what is due at the time it is given
 * and carries a tap's release over to its next call. It stops at the first event that is not yet
 * due, so it relies on the parser refusing times that go backwards.
 */
#include "app/host/InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tiptoe {
namespace {

// strtod also reads "nan", "inf" and "1e999" (as infinity): none is a time or a position.
bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // An unread tail leaves `end` short of the terminator, so "1.5s" is refused rather than read
    // as 1.5. The empty string needs its own test: strtod reads nothing there and `end` already
    // points at the terminator.
    return !s.empty() && *end == '\0' && std::isfinite(out);
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0.
size_t Utf8Length(std::string_view s) {
    // `s` must hold at least one byte, as s[0] is read unchecked. The top bits of the lead byte
    // give the length: 0xE2 >> 4 is 0xE, so three bytes, while a lone continuation byte such as
    // 0x80 matches no case and gives 0.
    const auto c = static_cast<unsigned char>(s[0]);
    const size_t n = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
    if (n == 0 || n > s.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    return n;
}

}  // namespace

std::string QuoteForMessage(std::string_view text, size_t maxBytes) {
    std::string out;
    size_t i = 0;
    // The limit is tested before a piece is added, so a character or a \xNN escape is never split.
    // The result may therefore pass `maxBytes` by up to three bytes, before the "…".
    while (i < text.size() && out.size() < maxBytes) {
        const size_t n = Utf8Length(text.substr(i));
        const auto c = static_cast<unsigned char>(text[i]);
        // Just one byte is escaped at a time, so reading picks up again at the next byte that
        // starts a character. A tab (0x09) comes out as \x09.
        if (n == 0 || c < 0x20 || c == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    if (i < text.size()) out += "…";
    return out;
}

namespace {

/// One line being read: its words (the time, the verb, the rest), the event it makes and the
/// script so far (a drag adds the events before its own).
struct VerbLine {
    // References, not copies: a VerbLine lives for one turn of the parser's loop, and what a
    // reader changes in `e`, `events` or `lastTime` is changed in the parser itself.
    const std::vector<std::string>& w;
    const std::string& text;
    ScriptEvent& e;
    std::vector<ScriptEvent>& events;
    double& lastTime;

    /// Words `at` and `at + 1` as the event's position, when they are all that is left.
    bool Position(size_t at) {
        // The word count is checked first, which keeps both indexes in range and refuses extra
        // words: with `at` 2 the line must have exactly four words (time, verb, X, Y).
        double x = 0, y = 0;
        if (w.size() != at + 2 || !Number(w[at], x) || !Number(w[at + 1], y)) return false;
        e.position = {static_cast<float>(x), static_cast<float>(y)};
        return true;
    }
};

/// Reads a verb's words into the line's event; "" when they parse, else what was expected.
using VerbReader = std::string (*)(VerbLine& l);

std::string ReadPointer(VerbLine& l, ScriptEvent::Kind kind, const char* verb) {
    l.e.kind = kind;
    return l.Position(2) ? "" : std::string("expected '") + verb + " X Y'";
}

std::string ReadKey(VerbLine& l, ScriptEvent::Kind kind, const char* verb) {
    l.e.kind = kind;
    // A wrong word count and an unknown name both end as an empty optional, so one message serves
    // both.
    auto key = l.w.size() == 3 ? engine::KeyFromName(l.w[2]) : std::nullopt;
    if (!key)
        return std::string("expected '") + verb +
               " NAME' with a known key name (Escape, Return, Space, A…)";
    l.e.key = *key;
    return "";
}

std::string ReadTap(VerbLine& l) {
    const auto& w = l.w;
    // A bare "@" has no name, so it falls through to the position form and fails there with the
    // message that shows both forms.
    if (w.size() >= 3 && w[2].size() > 1 && w[2][0] == '@') {
        // Object names may hold spaces ("Sound Toggle"): the name is the rest of the line.
        l.e.kind = ScriptEvent::Kind::TapObject;
        // Taken from the raw line because splitting into words would lose the spacing inside a
        // name. The first '@' is the right one, since the words before it are a number and "tap".
        l.e.objectName = l.text.substr(l.text.find('@') + 1);
        l.e.objectName.erase(l.e.objectName.find_last_not_of(" \t") + 1);
        return l.e.objectName.size() > 200 ? "expected an object name of at most 200 bytes" : "";
    }
    l.e.kind = ScriptEvent::Kind::Tap;
    return l.Position(2) ? "" : "expected 'tap X Y' or 'tap @Name'";
}

std::string ReadDrag(VerbLine& l) {
    const auto& w = l.w;
    ScriptEvent& e = l.e;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, length = 0;
    if (w.size() != 7 || !Number(w[2], x1) || !Number(w[3], y1) || !Number(w[4], x2) ||
        !Number(w[5], y2) || !Number(w[6], length) || !(length > 0.0 && length <= 60.0))
        return "expected 'drag X1 Y1 X2 Y2 SECONDS' with 0 < SECONDS <= 60";
    // The start time has already passed the limit on its own; this keeps the generated events
    // under it too.
    if (e.seconds + length > kMaxScriptSeconds)
        return "expected a drag that ends by " + std::to_string(int(kMaxScriptSeconds)) +
               " seconds";
    // Down, a move every 1/60 s along the line, up at the end point.
    const engine::Vec2 from(static_cast<float>(x1), static_cast<float>(y1));
    const engine::Vec2 to(static_cast<float>(x2), static_cast<float>(y2));
    // The 1e-9 keeps rounding noise from adding a step: 0.5 s gives 30 steps even if the product
    // lands a hair above 30. The minimum of 1 gives even the shortest drag a move to its end
    // point.
    const int steps = std::max(1, static_cast<int>(std::ceil(length * 60.0 - 1e-9)));
    e.kind = ScriptEvent::Kind::Down;
    e.position = from;
    // A copy goes in as the press, because `e` itself is reused below as the release, which
    // ParseInputScript appends after this reader returns. A 0.5 s drag thus makes 32 events: one
    // press, 30 moves, one release.
    l.events.push_back(e);
    for (int k = 1; k <= steps; ++k) {
        const double f = static_cast<double>(k) / steps;
        ScriptEvent move = e;
        move.kind = ScriptEvent::Kind::Move;
        move.seconds = e.seconds + length * f;
        move.position = from + (to - from) * static_cast<float>(f);
        l.events.push_back(move);
    }
    e.kind = ScriptEvent::Kind::Up;
    // Moved to the end only after the loop, which needs the start time for every move. The release
    // shares its time with the last move and follows it in the list.
    e.seconds += length;
    e.position = to;
    // Makes the next line's time check count from the drag's end: after a 0.5 s drag at 7.00, a
    // line at 7.20 is refused.
    l.lastTime = e.seconds;
    return "";
}

// The readers are plain function pointers, so the lambdas in the table must not capture anything.
struct Verb {
    const char* name;
    VerbReader read;
};

// Every verb of the script, in the order the unknown-verb message lists them.
constexpr Verb kVerbs[] = {
    {"down", [](VerbLine& l) { return ReadPointer(l, ScriptEvent::Kind::Down, "down"); }},
    {"move", [](VerbLine& l) { return ReadPointer(l, ScriptEvent::Kind::Move, "move"); }},
    {"up",
     [](VerbLine& l) {
         l.e.kind = ScriptEvent::Kind::Up;
         return std::string(l.w.size() == 2 ? "" : "expected 'up' with no position");
     }},
    {"tap", &ReadTap},
    {"key", [](VerbLine& l) { return ReadKey(l, ScriptEvent::Kind::Key, "key"); }},
    {"keydown", [](VerbLine& l) { return ReadKey(l, ScriptEvent::Kind::KeyDown, "keydown"); }},
    {"keyup", [](VerbLine& l) { return ReadKey(l, ScriptEvent::Kind::KeyUp, "keyup"); }},
    {"drag", &ReadDrag},
};

// Built from the table, so a verb added there shows up in the error message by itself.
std::string VerbList() {
    std::string list;
    for (const Verb& v : kVerbs) list += (list.empty() ? "" : ", ") + std::string(v.name);
    return list;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text,
                                                         const std::string& fileName,
                                                         std::string& error) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double lastTime = 0.0;
    while (std::getline(in, line)) {
        ++number;
        // Lines ending in CR LF keep the CR after getline; left in, it would show up as \x0D in
        // quoted errors.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank and comment lines are skipped after being counted, so reported numbers match the
        // file. A '#' later in a line does not start a comment.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(number) + ": " + what + " in '" +
                    QuoteForMessage(std::string_view(line).substr(first)) + "'";
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = number;
        if (w.size() < 2 || !Number(w[0], e.seconds) || e.seconds < 0)
            return fail("expected 'SECONDS EVENT …' with finite, non-negative seconds");
        if (e.seconds > kMaxScriptSeconds)
            return fail("expected a time of at most " + std::to_string(int(kMaxScriptSeconds)) +
                        " seconds");
        // Equal times are allowed, and such events keep their order in the file.
        if (e.seconds < lastTime) return fail("times must not go backwards");
        // Must come before the reader runs, as a drag overwrites this with its own end time.
        lastTime = e.seconds;
        const auto verb = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                       [&](const Verb& v) { return w[1] == v.name; });
        if (verb == std::end(kVerbs))
            return fail("unknown event '" + QuoteForMessage(w[1], 20) + "' (" + VerbList() + ")");
        VerbLine l{w, line, e, events, lastTime};
        if (const std::string expected = verb->read(l); !expected.empty()) return fail(expected);
        events.push_back(std::move(e));
    }
    return events;
}

bool InputScriptPlayer::Feed(double unscaledTime, engine::Vec2 screen, std::string& error) {
    using engine::Input;
    // Screen pixels per reference pixel on each axis: a 1440 × 2560 screen gives (2, 2), so 360
    // 300 in the script lands at 720 600.
    const engine::Vec2 scale = screen / engine::Vec2(720.0f, 1280.0f);
    // A tap's press and release land in consecutive frames, as a finger's would; events due
    // meanwhile wait for the frame after the release.
    if (m_releasePending) {
        Input::PointerUp();
        m_releasePending = false;
        return true;
    }
    // The tolerance lets an event fire in its own frame when a time summed from 1/60 s steps falls
    // just short of it.
    while (m_next < m_events.size() && m_events[m_next].seconds <= unscaledTime + 1e-9) {
        // The index moves on before the event is carried out, so an event that fails is not tried
        // again. The reference stays valid because the list does not change here.
        const ScriptEvent& e = m_events[m_next++];
        const engine::Vec2 p = e.position * scale;
        switch (e.kind) {
            case ScriptEvent::Kind::Down:
                Input::PointerDown(p);
                break;
            case ScriptEvent::Kind::Move:
                Input::PointerMove(p);
                break;
            case ScriptEvent::Kind::Up:
                Input::PointerUp();
                break;
            case ScriptEvent::Kind::Tap:
                Input::PointerDown(p);
                // Returning at once leaves later events in the list, even those already due: press
                // in this call, release in the next, the rest from the one after.
                m_releasePending = true;
                return true;
            case ScriptEvent::Kind::Key:
                Input::KeyDown(e.key);
                Input::KeyUp(e.key);
                break;
            case ScriptEvent::Kind::KeyDown:
                Input::KeyDown(e.key);
                break;
            case ScriptEvent::Kind::KeyUp:
                Input::KeyUp(e.key);
                break;
            case ScriptEvent::Kind::TapObject: {
                engine::Vec2 point{0.0f};
                if (!m_tapObject) {
                    error = "line " + std::to_string(e.line) + ": tap @" + e.objectName +
                            ": this build has no UI event system to press it";
                    return false;
                }
                // The name is looked up when the tap is due, not when the script is parsed, so the
                // object need only be shown by then. The point comes back in screen pixels and
                // must not be scaled again.
                if (!m_tapObject(e.objectName, point, error)) {
                    error = "line " + std::to_string(e.line) + ": " + error;
                    return false;
                }
                Input::PointerDown(point);
                m_releasePending = true;
                return true;
            }
        }
    }
    return true;
}

}  // namespace tiptoe
