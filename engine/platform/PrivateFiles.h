#pragma once
// The data directory holds what the user told the game (a birth date, a country) and the
// advertising identifier: it is the user's alone. The directory is made owner-only (0700) when
// the game creates it, and each database file owner-only (0600), its "-wal" and "-shm" too.
// SQLite gives those two the mode of their database, so a database created owner-only keeps
// them so.
//
// Best effort: what cannot be made private is left as it is, and opening the file then says
// what is wrong with it. Elsewhere than POSIX these do nothing.
#include <filesystem>
#include <string>

namespace engine {

/// Creates `dir` when missing, its missing parents with the usual mode and `dir` itself
/// owner-only. An existing directory is left alone: the user may have chosen one that holds
/// other things. False with `why` when `dir` cannot be created.
bool CreatePrivateDirectory(const std::filesystem::path& dir, std::string& why);

/// Makes the database `file`, and its "-wal" and "-shm" where they exist, owner-only; creates
/// `file` empty (which SQLite reads as a new database) when missing, so that SQLite never
/// creates it with the default mode. Symbolic links are not followed.
void MakeDatabaseFilePrivate(const std::filesystem::path& file);

}  // namespace engine
