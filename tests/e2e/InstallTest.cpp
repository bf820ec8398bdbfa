// The installed game: `cmake --install` into a scratch prefix, the tree moved elsewhere, and the
// installed executable run headless, finding its assets beside itself and not in the source
// tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "e2e/RunTiptoe.h"

namespace fs = std::filesystem;

namespace {

// The cmake that configured this build tree.
std::string CMakeCommand() {
    std::ifstream cache(fs::path(TIPTOE_BINARY_DIR) / "CMakeCache.txt");
    for (std::string line; std::getline(cache, line);)
        if (line.rfind("CMAKE_COMMAND:", 0) == 0) return line.substr(line.find('=') + 1);
    return "cmake";
}

e2e::RunResult Shell(const std::string& command) {
    return e2e::RunShell(command);
}

}  // namespace

TEST(InstallTest, TheInstalledGameRunsHeadlessOnItsOwnAssets) {
    const fs::path dir = e2e::FreshDir("install");
    const fs::path prefix = dir / "prefix";
    const auto install =
        Shell("'" + CMakeCommand() + "' --install '" TIPTOE_BINARY_DIR "' --prefix '" +
              prefix.string() + "'");
    ASSERT_EQ(install.status, 0) << install.output;
    for (const char* file :
         {"games/tiptoe", "share/tiptoe/assets/Scenes/RenderGallery.json",
          "share/applications/tiptoe.desktop", "share/icons/hicolor/16x16/apps/tiptoe.png",
          "share/icons/hicolor/512x512/apps/tiptoe.png",
          "share/metainfo/example.tiptoe_tycoon.TiptoeTycoon.metainfo.xml",
          "share/doc/tiptoe-tycoon/copyright", "share/doc/tiptoe-tycoon/changelog.gz",
          "share/man/man6/tiptoe.6.gz"})
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    // The copyright file says what the licence page says, from the same copyright files.
    std::ifstream copyright(prefix / "share/doc/tiptoe-tycoon/copyright");
    const std::string notices((std::istreambuf_iterator<char>(copyright)),
                              std::istreambuf_iterator<char>());
    EXPECT_EQ(notices.rfind("Format: https://www.debian.org/doc/packaging-manuals/", 0), 0u);
    for (const char* part : {"SDL2 (Debian package libsdl2-2.0-0)", "Licence: Zlib", "Files: *"})
        EXPECT_NE(notices.find(part), std::string::npos) << part;

    // Moved as a whole, the tree still works: the assets are found relative to the executable.
    const fs::path moved = dir / "elsewhere";
    fs::rename(prefix, moved);
    const std::string game = (moved / "games" / "tiptoe").string();
    const std::string env = "env -u TIPTOE_ASSETS -u DISPLAY -u WAYLAND_DISPLAY";
    const std::string args = " --headless --scene RenderGallery --seconds 1 --data-dir '" +
                             (dir / "data").string() + "' --snapshot 0.5 '" +
                             (dir / "snap.json").string() + "'";
    const auto run = Shell(env + " '" + game + "'" + args);
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream in(dir / "snap.json");
    const auto snap = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(snap.is_discarded());
    EXPECT_EQ(snap["scene"], "RenderGallery");
    EXPECT_GT(snap["objects"].size(), 3u);

    // Without its assets the installed game does not fall back on the source tree: it says
    // where it looked, and TIPTOE_ASSETS points it at another copy.
    const fs::path assets = dir / "assets-copy";
    fs::rename(moved / "share" / "tiptoe" / "assets", assets);
    const auto lost = Shell(env + " '" + game + "'" + args);
    EXPECT_EQ(lost.status, 1) << lost.output;
    EXPECT_NE(lost.output.find("no assets folder at '" + (moved / "share/tiptoe/assets").string()),
              std::string::npos)
        << lost.output;
    EXPECT_NE(lost.output.find("TIPTOE_ASSETS"), std::string::npos) << lost.output;
    const auto pointed = Shell("env -u DISPLAY -u WAYLAND_DISPLAY TIPTOE_ASSETS='" +
                               assets.string() + "' '" + game + "'" + args);
    EXPECT_EQ(pointed.status, 0) << pointed.output;
    fs::remove_all(dir);
}
