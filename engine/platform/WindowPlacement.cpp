/*
 * Converts a window placement to JSON and back, and fits one to the current displays. Parsing
 * checks only types and ranges, so its result can still be too small or off every display until it
 * is fitted. The functions share no state; the coordinate bound in parsing keeps x + width within
 * int when fitting adds them.
 */
#include "engine/platform/WindowPlacement.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Both extents must be positive: two negative gaps would multiply to a positive area. Rectangles
// that only touch give 0.
long long Overlap(const WindowPlacement& p, const DisplayArea& d) {
    const long long w = std::min(p.x + p.width, d.x + d.width) - std::max(p.x, d.x);
    const long long h = std::min(p.y + p.height, d.y + d.height) - std::max(p.y, d.y);
    return (w > 0 && h > 0) ? w * h : 0;
}

}  // namespace

WindowPlacement FitToDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays) {
    p.width = std::max(p.width, kMinimumWindowWidth);
    p.height = std::max(p.height, kMinimumWindowHeight);
    if (displays.empty()) return p;
    const DisplayArea* best = &displays.front();
    long long bestOverlap = 0;
    // The strict comparison keeps the earlier display on a tie.
    for (const DisplayArea& d : displays)
        if (const long long o = Overlap(p, d); o > bestOverlap) {
            best = &d;
            bestOverlap = o;
        }
    const DisplayArea& d = *best;
    // Raising the upper bound keeps std::clamp's bounds ordered: a display 200 wide still gives a
    // window 270 wide.
    p.width = std::clamp(p.width, kMinimumWindowWidth, std::max(d.width, kMinimumWindowWidth));
    p.height = std::clamp(p.height, kMinimumWindowHeight, std::max(d.height, kMinimumWindowHeight));
    if (bestOverlap == 0) {
        // Nowhere near a display: centred on the first.
        p.x = d.x + (d.width - p.width) / 2;
        p.y = d.y + (d.height - p.height) / 2;
    }
    // On a display at 0 of width 1920, an 800-wide window at 1500 moves to 1120. One wider than
    // the display aligns with its left edge.
    p.x = std::clamp(p.x, d.x, std::max(d.x, d.x + d.width - p.width));
    p.y = std::clamp(p.y, d.y, std::max(d.y, d.y + d.height - p.height));
    return p;
}

std::string PlacementToJson(const WindowPlacement& p) {
    const nlohmann::json j = {{"x", p.x},         {"y", p.y},
                              {"width", p.width}, {"height", p.height},
                              {"fullscreen", p.fullscreen}};
    return j.dump();
}

std::optional<WindowPlacement> PlacementFromJson(const std::string& text, std::string& error) {
    // With exceptions off, malformed text yields a discarded value, which fails the object check
    // below.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    WindowPlacement p;
    const auto integer = [&](const char* key, int& out) {
        const auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer()) {
            error = std::string("'") + key + "' is not an integer";
            return false;
        }
        const long long v = it->get<long long>();
        if (v < -1000000 || v > 1000000) {
            error = std::string("'") + key + "' is out of range";
            return false;
        }
        out = static_cast<int>(v);
        return true;
    };
    // Evaluation stops at the first failure, so the error names that key.
    if (!integer("x", p.x) || !integer("y", p.y) || !integer("width", p.width) ||
        !integer("height", p.height))
        return std::nullopt;
    if (p.width <= 0 || p.height <= 0) {
        error = "the size is not positive";
        return std::nullopt;
    }
    // A missing key is accepted and means windowed.
    const auto full = j.find("fullscreen");
    if (full != j.end() && !full->is_boolean()) {
        error = "'fullscreen' is not true or false";
        return std::nullopt;
    }
    p.fullscreen = full != j.end() && full->get<bool>();
    return p;
}

}  // namespace engine
