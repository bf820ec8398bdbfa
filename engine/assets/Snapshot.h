#pragma once
// Snapshots: the scene as an inspector shows it, as JSON, for tools and for tests that look at
// the game from outside. Every object (path, active flags, tag, world pose) with every
// component and its reflected fields, runtime state included.
#include <filesystem>

#include "engine/core/Reflect.h"

namespace engine {

Json SnapshotScene();
/// Writes the snapshot through a temporary file and a rename, so a reader never sees half.
/// `sections` are further top-level keys written beside the scene's (the host adds the
/// platform record as "platform"); a key the scene already uses is not replaced.
bool WriteSnapshot(const std::filesystem::path& file, const Json& sections = Json::object());

}  // namespace engine
