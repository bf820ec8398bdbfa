#include "app/host/InputScript.h"

#include <cstdlib>
#include <sstream>

namespace tiptoe {
namespace {

bool Number(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0';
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(number) + ": " + what + " in '" +
                    line.substr(first) + "'";
            return std::nullopt;
        };
        ScriptEvent e;
        e.line = number;
        if (w.size() < 2 || !Number(w[0], e.seconds) || e.seconds < 0)
            return fail("expected 'SECONDS EVENT …'");
        if (e.seconds < lastTime) return fail("times must not go backwards");
        lastTime = e.seconds;
        const std::string& verb = w[1];
        auto position = [&](size_t at) {
            double x = 0, y = 0;
            if (w.size() != at + 2 || !Number(w[at], x) || !Number(w[at + 1], y)) return false;
            e.position = {static_cast<float>(x), static_cast<float>(y)};
            return true;
        };
        if (verb == "down" || verb == "move") {
            e.kind = verb == "down" ? ScriptEvent::Kind::Down : ScriptEvent::Kind::Move;
            if (!position(2)) return fail("expected '" + verb + " X Y'");
        } else if (verb == "up") {
            e.kind = ScriptEvent::Kind::Up;
            if (w.size() != 2) return fail("expected 'up' with no position");
        } else if (verb == "tap") {
            if (w.size() >= 3 && w[2].size() > 1 && w[2][0] == '@') {
                // Object names may hold spaces ("Sound Toggle"): the name is the rest of the line.
                e.kind = ScriptEvent::Kind::TapObject;
                e.objectName = line.substr(line.find('@') + 1);
                e.objectName.erase(e.objectName.find_last_not_of(" \t") + 1);
            } else {
                e.kind = ScriptEvent::Kind::Tap;
                if (!position(2)) return fail("expected 'tap X Y' or 'tap @Name'");
            }
        } else if (verb == "key") {
            e.kind = ScriptEvent::Kind::Key;
            auto key = w.size() == 3 ? engine::KeyFromName(w[2]) : std::nullopt;
            if (!key)
                return fail(
                    "expected 'key NAME' with a known key name (Escape, Return, Space, A…)");
            e.key = *key;
        } else {
            return fail("unknown event '" + verb + "' (down, move, up, tap, key)");
        }
        events.push_back(std::move(e));
    }
    return events;
}

bool InputScriptPlayer::Feed(double unscaledTime, engine::Vec2 screen, std::string& error) {
    using engine::Input;
    const engine::Vec2 scale = screen / engine::Vec2(720.0f, 1280.0f);
    // A tap's press and release land in consecutive frames, as a finger's would; events due
    // meanwhile wait for the frame after the release.
    if (m_releasePending) {
        Input::PointerUp();
        m_releasePending = false;
        return true;
    }
    while (m_next < m_events.size() && m_events[m_next].seconds <= unscaledTime + 1e-9) {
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
                m_releasePending = true;
                return true;
            case ScriptEvent::Kind::Key:
                Input::KeyDown(e.key);
                Input::KeyUp(e.key);
                break;
            case ScriptEvent::Kind::TapObject: {
                engine::Vec2 point{0.0f};
                if (!m_tapObject) {
                    error = "line " + std::to_string(e.line) + ": tap @" + e.objectName +
                            ": this build has no UI event system to press it";
                    return false;
                }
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
