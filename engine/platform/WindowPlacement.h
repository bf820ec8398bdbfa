#pragma once
// Where the desktop window sits: its size and position when not fullscreen, and whether it is
// fullscreen. The window backend reports it at exit and restores it at start, after fitting it
// to the displays that exist now (a monitor may have been unplugged meanwhile).
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The smallest window: a 9:16 picture below this would be too small to read or to tap.
inline constexpr int kMinimumWindowWidth = 270;
inline constexpr int kMinimumWindowHeight = 480;

struct WindowPlacement {
    int x = 0, y = 0;           ///< top-left corner in desktop coordinates (window units)
    int width = 0, height = 0;  ///< the windowed size, also while fullscreen
    bool fullscreen = false;    ///< borderless fullscreen on the display it sits on
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

/// A display's usable area in desktop coordinates.
struct DisplayArea {
    int x = 0, y = 0, width = 0, height = 0;
};

/// `placement` moved and shrunk to lie wholly on the display it overlaps most (the first display
/// when it overlaps none), never below the minimum size. `displays` empty: unchanged.
WindowPlacement FitToDisplays(WindowPlacement placement, const std::vector<DisplayArea>& displays);

/// The placement as one line of JSON, and back. Parse returns nullopt with `error` (one line)
/// for text that is not a placement, or sizes that are not positive.
std::string PlacementToJson(const WindowPlacement& placement);
std::optional<WindowPlacement> PlacementFromJson(const std::string& text, std::string& error);

}  // namespace engine
