#pragma once
// The window's placement between runs: "window.json" in the data directory, read at start and
// written at exit through a temporary file and a rename, so a crash mid-write leaves the old one.
#include <filesystem>
#include <optional>

#include "engine/platform/WindowPlacement.h"

namespace tiptoe {

std::filesystem::path WindowPlacementPath(const std::filesystem::path& dataDir);

/// The stored placement; nullopt when there is none, or after one log line when it is damaged
/// (the window then opens at its default size).
std::optional<engine::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file);

/// False after one log line naming the file and the reason; the old file then stays.
bool SaveWindowPlacement(const std::filesystem::path& file, const engine::WindowPlacement& placement);

}  // namespace tiptoe
