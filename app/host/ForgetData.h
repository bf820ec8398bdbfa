#pragma once
// `tiptoe --forget`: deletes what the game keeps about the player on this machine, its files in
// the data directory, after the player confirms. Nothing else is touched: files the game does
// not write stay where they are and are named, so a --data-dir pointed at the wrong folder
// costs nothing.
//
// The confirmation is one line read from standard input, "y" or "yes" (any case) to go on; on a
// terminal the question is asked first. Without a terminal the same line answers it, so
// `printf 'y\n' | tiptoe --forget` is the non-interactive form; no answer means no.
#include <array>
#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace tiptoe {

/// Every file the game writes in its data directory: the settings store, the attribution
/// outbox (each with SQLite's companions), the window's placement and the instance lock.
inline constexpr std::array<std::string_view, 10> kDataFileNames{
    "save.db",        "save.db-wal",        "save.db-shm",        "save.db-journal",
    "attribution.db", "attribution.db-wal", "attribution.db-shm", "attribution.db-journal",
    "window.json",    "instance.lock"};

/// Asks on `out` (when `askFirst`), reads the answer from `in`, deletes the game's files in
/// `dataDir` and the folder itself once empty, and reports on `out` in one line or two.
/// Returns the process status: 0 deleted (or nothing to delete), 1 declined or a file that
/// could not be deleted.
int ForgetData(const std::filesystem::path& dataDir, std::istream& in, std::ostream& out,
               bool askFirst);

}  // namespace tiptoe
