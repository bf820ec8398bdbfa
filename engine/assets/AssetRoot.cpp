/*
 * Finds the asset folder by trying candidates in order and returning the first that is a
 * directory. The path from RunningExecutable is meant for LocateAssetRoot, which derives the
 * installed location from it and tests whether it lies in the build tree.
 */
#include "engine/assets/AssetRoot.h"

#include <cstdlib>

namespace engine {
namespace fs = std::filesystem;

namespace {

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// True when `inner` is `outer` or lies below it.
bool Inside(const fs::path& inner, const fs::path& outer) {
    std::error_code ec;
    // Compares whole path components after resolving links: with outer /b, /b/bin/x gives "bin/x"
    // and passes, while /b2/x gives "../b2/x" and fails.
    const fs::path rel =
        fs::weakly_canonical(inner, ec).lexically_relative(fs::weakly_canonical(outer, ec));
    return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

fs::path RunningExecutable(const std::string& argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) return self;
    return fs::absolute(argv0, ec);
}

std::optional<fs::path> LocateAssetRoot(const fs::path& executable, std::string& error) {
    // An empty value counts as unset. A value that is not a folder ends the search with an error
    // instead of falling back to the other places.
    if (const char* chosen = std::getenv("TIPTOE_ASSETS"); chosen && *chosen) {
        if (IsDirectory(chosen)) return fs::path(chosen);
        error = std::string("tiptoe: TIPTOE_ASSETS names '") + chosen +
                "', which is not a folder; point it at the game's assets folder or unset it";
        return std::nullopt;
    }
    const fs::path installed = executable.parent_path() / TIPTOE_INSTALLED_ASSETS;
    if (IsDirectory(installed)) return installed.lexically_normal();
    if (Inside(executable, TIPTOE_BUILD_DIR) && IsDirectory(TIPTOE_ASSET_DIR))
        return fs::path(TIPTOE_ASSET_DIR);
    error = "tiptoe: no assets folder at '" + installed.lexically_normal().string() +
            "'; reinstall the game or set TIPTOE_ASSETS to its assets folder";
    return std::nullopt;
}

}  // namespace engine
