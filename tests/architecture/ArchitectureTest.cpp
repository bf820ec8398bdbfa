// The house as the includes draw it. Every source under engine/, common/, game/ and app/ belongs
// to one layer, and each of its #include lines must name a header of its own layer or of a layer
// its row below allows. The build enforces the same arrows through each library's include path;
// this test also holds them inside a library that spans several folders, and names the offender.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string_view name;
    std::string_view folder;  ///< relative to the source root; a file belongs to the longest match
    std::vector<std::string_view> mayInclude;  ///< layers whose headers it may include
    std::vector<std::string_view> seams = {};  ///< single headers of a layer above it
};

// The allowed arrows, and the only place they are written down. The engine knows nothing above
// it; core knows nothing else in the engine; render draws what it is given and knows neither
// physics nor nav. Above the engine, common knows neither the game nor the flow, and the game not
// the flow, beyond the seams named header by header; nothing includes the host.
const std::vector<Layer> kLayers = {
    {"engine/core", "engine/core", {}},
    {"engine/tween", "engine/tween", {"engine/core"}},
    {"engine/assets", "engine/assets", {"engine/core"}},
    {"engine/platform", "engine/platform", {"engine/core", "engine/assets"}},
    {"engine/audio", "engine/audio", {"engine/core", "engine/assets", "engine/platform"}},
    {"engine/physics", "engine/physics", {"engine/core"}},
    {"engine/nav", "engine/nav", {"engine/core", "engine/physics"}},
    {"engine/render", "engine/render", {"engine/core", "engine/platform"}},
    {"engine/anim", "engine/anim", {"engine/core", "engine/assets", "engine/render"}},
    {"engine/ui",
     "engine/ui",
     {"engine/core", "engine/tween", "engine/assets", "engine/platform", "engine/render",
      "engine/anim"}},
    {"engine/web",
     "engine/web",
     {"engine/core", "engine/assets", "engine/platform", "engine/render", "engine/ui"}},
    {"engine/ads", "engine/ads", {"engine/core", "engine/assets", "engine/platform", "engine/ui"}},
    // A build family's backends (engine/backends/<family>/) stand behind the interfaces below.
    {"engine/backends",
     "engine/backends",
     {"engine/core", "engine/assets", "engine/platform", "engine/audio", "engine/render",
      "engine/ui", "engine/web", "engine/ads"}},
    {"common",
     "common",
     {"engine/core", "engine/tween", "engine/assets", "engine/platform", "engine/audio",
      "engine/physics", "engine/nav", "engine/render", "engine/anim", "engine/ui", "engine/web",
      "engine/ads"},
     {"app/Config.h"}},
    {"game",
     "game",
     {"engine/core", "engine/tween", "engine/assets", "engine/platform", "engine/audio",
      "engine/physics", "engine/nav", "engine/render", "engine/anim", "engine/ui", "engine/web",
      "engine/ads", "common"},
     {"app/WorkMainGame.h", "app/WorkLumo10.h", "app/MainGameUpdateManager.h"}},
    {"flow",
     "app",
     {"engine/core", "engine/tween", "engine/assets", "engine/platform", "engine/audio",
      "engine/physics", "engine/nav", "engine/render", "engine/anim", "engine/ui", "engine/web",
      "engine/ads", "common", "game"}},
    {"host",
     "app/host",
     {"engine/core", "engine/tween", "engine/assets", "engine/platform", "engine/audio",
      "engine/physics", "engine/nav", "engine/render", "engine/anim", "engine/ui", "engine/web",
      "engine/ads", "engine/backends", "common", "game", "flow"}},
};

const fs::path kRoot = fs::path(TIPTOE_TEST_DIR).parent_path();

bool Under(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
           path[folder.size()] == '/';
}

/// The layer a path belongs to (the longest folder that holds it); app/main.cpp is the host's.
const Layer* LayerOf(std::string_view path) {
    if (path == "app/main.cpp") path = "app/host/main.cpp";
    const Layer* best = nullptr;
    for (const Layer& layer : kLayers)
        if (Under(path, layer.folder) && (!best || layer.folder.size() > best->folder.size()))
            best = &layer;
    return best;
}

struct Include {
    std::string file;  ///< the including source, from the root
    int line;
    std::string header;  ///< as written between the quotes
};

std::vector<std::string> Sources() {
    std::vector<std::string> out;
    for (const char* top : {"engine", "common", "game", "app"})
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const fs::path& p = entry.path();
            if (entry.is_regular_file() && (p.extension() == ".h" || p.extension() == ".cpp"))
                out.push_back(p.lexically_relative(kRoot).generic_string());
        }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Include> QuotedIncludes(const std::string& file) {
    static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    std::ifstream in(kRoot / file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
        if (std::smatch m; std::regex_search(text, m, quoted)) out.push_back({file, line, m[1]});
    return out;
}

bool Allowed(const Layer& from, const Layer& to, const std::string& header) {
    if (&from == &to) return true;
    if (std::find(from.mayInclude.begin(), from.mayInclude.end(), to.name) != from.mayInclude.end())
        return true;
    return std::find(from.seams.begin(), from.seams.end(), header) != from.seams.end();
}

TEST(Architecture, EverySourceBelongsToALayer) {
    const std::vector<std::string> sources = Sources();
    ASSERT_GT(sources.size(), 100u) << "sources not found under " << kRoot;
    for (const std::string& file : sources)
        EXPECT_NE(LayerOf(file), nullptr) << file << " is in no layer: add its folder to the table";
}

TEST(Architecture, NoIncludeDrawsAnArrowTheTableDoesNotAllow) {
    std::vector<std::string> offences;
    for (const std::string& file : Sources()) {
        const Layer* from = LayerOf(file);
        if (!from) continue;
        for (const Include& inc : QuotedIncludes(file)) {
            const Layer* to = LayerOf(inc.header);
            if (!to) {
                // A header not named from the root could reach anywhere unseen.
                offences.push_back(file + ":" + std::to_string(inc.line) + " includes \"" +
                                   inc.header + "\", which is not a path from the source root");
            } else if (!Allowed(*from, *to, inc.header)) {
                offences.push_back(file + ":" + std::to_string(inc.line) + " includes " +
                                   inc.header + ": " + std::string(from->name) +
                                   " may not include " + std::string(to->name));
            }
        }
    }
    std::string report;
    for (const std::string& o : offences) report += o + "\n";
    EXPECT_TRUE(offences.empty()) << report;
}

}  // namespace
