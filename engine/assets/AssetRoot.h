#pragma once
// Where the bundled assets are for the running program. Looked for, in this order:
//   1. the folder named by the environment variable TIPTOE_ASSETS, when set;
//   2. an installed layout beside the executable, `<exe dir>/../share/tiptoe/assets` (the
//      relative path follows the install's bin and data directories);
//   3. the source tree's assets/, but only for an executable inside the build tree that made
//      it, so an installed copy never depends on the source tree still being there.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The running program's own file (from /proc/self/exe; `argv0` where that is unavailable).
std::filesystem::path RunningExecutable(const std::string& argv0);

/// The asset folder for `executable`, or nullopt with `error` set to one line naming where it
/// looked and how to point elsewhere.
std::optional<std::filesystem::path> LocateAssetRoot(const std::filesystem::path& executable,
                                                     std::string& error);

}  // namespace engine
