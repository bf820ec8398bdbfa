/*
 * Loads and stores the window placement as JSON text, treating each failure as something the
 * program can go on without. Loading turns a missing, unreadable or malformed file into an empty
 * result. Saving prepares a complete sibling file first and touches the real name only in the last
 * step.
 */
#include "app/host/WindowPlacementFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/assets/AssetFile.h"
#include "engine/core/Log.h"

namespace tiptoe {

std::filesystem::path WindowPlacementPath(const std::filesystem::path& dataDir) {
    return dataDir / "window.json";
}

std::optional<engine::WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file) {
    // With an error code exists does not throw; a failed lookup counts as no file and is not
    // logged.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::string text, why;
    if (!engine::ReadWholeFile(file, text, why)) {
        engine::Log::Line("window placement '", file.string(), "': cannot be read (", why,
                          "); the window opens at its default size");
        return std::nullopt;
    }
    std::string error;
    auto placement = engine::PlacementFromJson(text, error);
    if (!placement)
        engine::Log::Line("window placement '", file.string(), "': ", error,
                          "; the window opens at its default size");
    return placement;
}

bool SaveWindowPlacement(const std::filesystem::path& file, const engine::WindowPlacement& p) {
    const std::string text = engine::PlacementToJson(p) + "\n";
    // "window.json" gives "window.json.tmp" in the same directory, since a rename cannot cross
    // file systems.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const auto fail = [&](const char* step) {
        // Copied before unlink, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::unlink(tmp.c_str());
        engine::Log::Line("window placement '", file.string(), "': cannot ", step, " (", why,
                          "); the next start uses the placement stored before");
        return false;
    };
    // O_TRUNC empties a temporary file left by an interrupted save.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("create the temporary file");
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // Flushed before the rename, so the final name is not given to data still waiting to reach the
    // disk.
    const bool synced = written && ::fsync(fd) == 0;
    // close stands first in the condition so that the descriptor is released even when writing
    // failed.
    if (::close(fd) != 0 || !synced) return fail("write it");
    if (::rename(tmp.c_str(), file.c_str()) != 0) return fail("replace it");
    return true;
}

}  // namespace tiptoe
