// tiptoe-licenses: writes the licence page the settings menu shows,
// Templates/LumoCommon/LicensePage.json under the folder given, from the Debian copyright files
// of the packages whose libraries and fonts the game ships with. A build test runs it and
// compares its output with the committed page, so the page follows the installed packages.
//
//   tiptoe-licenses OUT_DIR                   writes OUT_DIR/Templates/LumoCommon/LicensePage.json
//   tiptoe-licenses --copyright FILE          writes the Debian package's copyright file: the
//                                             game's own notice and the same notices as the page
//   tiptoe-licenses --covers EXECUTABLE       fails unless every library the executable links
//                                             directly comes from a package of the list below
//
// Each package's notice is read from its machine-readable copyright file (DEP-5): the upstream
// name, the copyright holders and the licence of its main files ("Files: *"), and every other
// licence the file names. A file in the older free form is quoted from its beginning.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

struct Shipped {
    const char* name;     ///< what the page calls it
    const char* package;  ///< the Debian binary package holding its copyright file
};

// Libraries the executable links and the fonts it draws with (fontconfig finds them).
constexpr std::array kShipped{
    Shipped{"SDL2", "libsdl2-2.0-0"},
    Shipped{"SDL2_mixer", "libsdl2-mixer-2.0-0"},
    Shipped{"libepoxy", "libepoxy0"},
    Shipped{"Bullet Physics", "libbullet3.24"},
    Shipped{"Recast & Detour", "librecast1"},
    Shipped{"SQLite", "libsqlite3-0"},
    Shipped{"JSON for Modern C++", "nlohmann-json3-dev"},
    Shipped{"GLM", "libglm-dev"},
    Shipped{"FreeType", "libfreetype6"},
    Shipped{"HarfBuzz", "libharfbuzz0b"},
    Shipped{"GNU FriBidi", "libfribidi0"},
    Shipped{"libraqm", "libraqm0"},
    Shipped{"Fontconfig", "libfontconfig1"},
    Shipped{"ICU", "libicu72"},
    Shipped{"stb", "libstb0"},
    Shipped{"litehtml", "liblitehtml0"},
    Shipped{"Gumbo", "libgumbo1"},
    Shipped{"libpng", "libpng16-16"},
    Shipped{"zlib", "zlib1g"},
    Shipped{"libjpeg-turbo", "libjpeg62-turbo"},
    Shipped{"libcurl", "libcurl4"},
    Shipped{"Noto fonts", "fonts-noto-core"},
    Shipped{"Noto CJK fonts", "fonts-noto-cjk"},
    Shipped{"DejaVu fonts", "fonts-dejavu-core"},
};

// The C and C++ runtimes belong to the operating system, and the sanitizers to developers'
// builds only: neither is shipped with the game.
constexpr std::array<std::string_view, 5> kSystemPackages{"libc6", "libstdc++6", "libgcc-s1",
                                                          "libasan8", "libubsan1"};

constexpr std::string_view kDocRoot = "/usr/share/doc";
constexpr size_t kMaxHolderLines = 8;  // long holder lists end with a pointer to the full file
constexpr size_t kFreeFormLines = 14;

struct Stanza {
    std::vector<std::pair<std::string, std::string>> fields;  ///< name, value with continuations
    std::string Get(std::string_view name) const {
        for (const auto& [n, v] : fields)
            if (n == name) return v;
        return {};
    }
};

std::vector<Stanza> Stanzas(std::istream& in) {
    std::vector<Stanza> out(1);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) {
            if (!out.back().fields.empty()) out.emplace_back();
        } else if (line[0] == ' ' || line[0] == '\t') {
            if (!out.back().fields.empty()) out.back().fields.back().second += "\n" + line;
        } else if (const size_t colon = line.find(':'); colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            out.back().fields.emplace_back(line.substr(0, colon), value);
        }
    }
    if (out.back().fields.empty()) out.pop_back();
    return out;
}

std::string Trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t") + 1);
    return s;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::string t = Trimmed(line); !t.empty() && t != ".") out.push_back(t);
    return out;
}

/// The first line of a License field: its short name ("Zlib", "GPL-2+ or LGPL-2.1+").
std::string LicenseName(const std::string& value) {
    return Trimmed(value.substr(0, value.find('\n')));
}

bool Notice(const Shipped& shipped, std::string& out, std::string& error) {
    const fs::path file = fs::path(kDocRoot) / shipped.package / "copyright";
    std::ifstream in(file);
    if (!in) {
        error =
            file.string() + ": cannot be read; is the package " + shipped.package + " installed?";
        return false;
    }
    std::ostringstream text;
    text << "<b>" << shipped.name << "</b> (Debian package " << shipped.package << ")\n";
    const std::vector<Stanza> stanzas = Stanzas(in);
    if (stanzas.empty() || stanzas.front().Get("Format").empty()) {
        // The older free form: its opening says who holds what under which licence.
        in.clear();
        in.seekg(0);
        std::string line;
        for (size_t n = 0; n < kFreeFormLines && std::getline(in, line);)
            if (!Trimmed(line).empty()) text << Trimmed(line) << "\n", ++n;
        text << "Full text: " << file.string() << "\n";
        out += text.str() + "\n";
        return true;
    }
    const Stanza& header = stanzas.front();
    if (std::string upstream = header.Get("Upstream-Name"); !upstream.empty())
        text << "Upstream: " << upstream << "\n";
    std::string mainLicense;
    std::set<std::string> others;
    for (const Stanza& s : stanzas) {
        const std::string files = s.Get("Files");
        const std::string license = s.Get("License");
        if (files.empty() || license.empty()) continue;
        const std::string name = LicenseName(license);
        // Debian's own packaging files are not part of what ships.
        if (files.rfind("debian/", 0) == 0) continue;
        if (Trimmed(files.substr(0, files.find('\n'))) == "*" && mainLicense.empty()) {
            mainLicense = name;
            const std::vector<std::string> holders = Lines(s.Get("Copyright"));
            for (size_t i = 0; i < holders.size() && i < kMaxHolderLines; ++i)
                text << "Copyright " << holders[i] << "\n";
            if (holders.size() > kMaxHolderLines)
                text << "and " << holders.size() - kMaxHolderLines << " more holders\n";
        } else {
            others.insert(name);
        }
    }
    if (!mainLicense.empty()) text << "Licence: " << mainLicense << "\n";
    others.erase(mainLicense);
    if (!others.empty()) {
        text << "Parts under:";
        for (const std::string& o : others) text << " " << o << (o == *others.rbegin() ? "" : ",");
        text << "\n";
    }
    text << "Full text: " << file.string() << "\n";
    out += text.str() + "\n";
    return true;
}

ordered_json Rect(std::array<double, 2> amin, std::array<double, 2> amax, std::array<double, 2> pos,
                  std::array<double, 2> size, std::array<double, 2> pivot = {0.5, 0.5}) {
    return {{"type", "RectTransform"}, {"anchorMin", amin},       {"anchorMax", amax},
            {"pivot", pivot},          {"anchoredPosition", pos}, {"sizeDelta", size}};
}

ordered_json Frame(const char* color) {
    return {{"type", "Image"},       {"color", color},
            {"raycastTarget", true}, {"sprite", "UI/RoundedFrame"},
            {"imageType", "Sliced"}, {"border", {10, 10, 10, 10}}};
}

ordered_json Label(const std::string& text, double size, bool bold, bool rich, const char* align) {
    return {{"type", "Text"},     {"text", text},       {"fontSize", size},
            {"color", "#1D2433"}, {"alignment", align}, {"bold", bold},
            {"wrap", true},       {"richText", rich},   {"raycastTarget", false}};
}

/// The embedded page: a scrolling text and a back button, like the terms of use.
ordered_json Page(const std::string& notices) {
    ordered_json content = {{"name", "Content"},
                            {"components",
                             {Rect({0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5, 1}),
                              Label(notices, 24, false, true, "UpperLeft"),
                              {{"type", "LMC_ChangeTitle"}},
                              {{"type", "CommonFitTextHeight"}}}}};
    ordered_json scroll = {
        {"name", "Scroll"},
        {"components",
         {Rect({0, 0}, {1, 1}, {0, 40}, {-60, -340}),
          Frame("#FFFFFF"),
          {{"type", "ScrollRect"},
           {"content", "Scroll/Viewport/Content"},
           {"viewport", "Scroll/Viewport"},
           {"horizontal", false},
           {"vertical", true},
           {"movementType", "Elastic"},
           {"inertia", true},
           {"decelerationRate", 0.135}}}},
        {"children",
         {{{"name", "Viewport"},
           {"components", {Rect({0, 0}, {1, 1}, {0, 0}, {-40, -40}), {{"type", "RectMask"}}}},
           {"children", {content}}}}}};
    ordered_json back = {
        {"name", "LicenseCloseButton"},
        {"components",
         {Rect({0.5, 0}, {0.5, 0}, {0, 110}, {400, 96}),
          Frame("#C9CED6"),
          {{"type", "Button"}, {"interactable", true}},
          {{"type", "CommonButtonAction"}, {"m_action", "ClosePage"}, {"m_argument", 0}},
          {{"type", "LMC_KeyBind"}, {"_bindKey", "Escape"}},
          {{"type", "LMC_KeyBind"}, {"_bindKey", "Return"}},
          {{"type", "LMC_KeyBind"}, {"_bindKey", "Space"}}}},
        {"children",
         {{{"name", "Label"},
           {"components",
            {Rect({0, 0}, {1, 1}, {0, 0}, {0, 0}),
             Label("Back", 34, true, false, "MiddleCenter"),
             {{"type", "RegulationUIText"}, {"m_key", "Back"}}}}}}}};
    ordered_json title = {{"name", "Title"},
                          {"components",
                           {Rect({0, 1}, {1, 1}, {0, -40}, {-60, 80}, {0.5, 1}),
                            Label("Licenses", 44, true, false, "MiddleCenter"),
                            {{"type", "RegulationUIText"}, {"m_key", "Licenses"}}}}};
    return {{"name", "LicensePage"},
            {"components",
             {Rect({0, 0}, {1, 1}, {0, 0}, {0, 0}),
              {{"type", "Image"}, {"color", "#F4F1E8"}, {"raycastTarget", true}},
              {{"type", "CommonEmbeddedPage"}}}},
            {"children", {title, scroll, back}}};
}

/// Every shipped package's notice, as the page shows them ("[[Title]]" for the game's name).
bool Notices(std::string& notices) {
    notices =
        "[[Title]] is built on the free software below. Each entry names its licence; the "
        "full texts come with the packages named.\n\n";
    for (const Shipped& s : kShipped) {
        std::string error;
        if (!Notice(s, notices, error)) {
            std::fprintf(stderr, "tiptoe-licenses: %s\n", error.c_str());
            return false;
        }
    }
    while (!notices.empty() && notices.back() == '\n') notices.pop_back();
    return true;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

/// The machine-readable copyright file (DEP-5) of the package: the game's own files, and the
/// page's notices as its comment, so the two never say different things.
int WriteCopyright(const fs::path& file) {
    std::string notices;
    if (!Notices(notices)) return 1;
    ReplaceAll(notices, "[[Title]]", "Tiptoe Tycoon");
    ReplaceAll(notices, "<b>", "");
    ReplaceAll(notices, "</b>", "");
    std::ostringstream text;
    text << "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            "Upstream-Name: Tiptoe Tycoon\n"
            "Comment:\n";
    std::istringstream lines(notices);
    for (std::string line; std::getline(lines, line);)
        text << (Trimmed(line).empty() ? " ." : " " + line) << "\n";
    text << "\n"
            "Files: *\n"
            "Copyright: Tiptoe Tycoon developers\n"
            "License: proprietary\n"
            " The game's own code, pictures, sounds and texts are not under a public licence;\n"
            " their developers hold every right to them. The libraries and fonts it runs on are\n"
            " free software, each shipped by its own Debian package, as the comment above says.\n";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << text.str();
    if (!out) {
        std::fprintf(stderr, "tiptoe-licenses: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

int WritePage(const fs::path& outDir) {
    std::string notices;
    if (!Notices(notices)) return 1;
    const fs::path file = outDir / "Templates" / "LumoCommon" / "LicensePage.json";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << Page(notices).dump(1) << "\n";
    if (!out) {
        std::fprintf(stderr, "tiptoe-licenses: cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}

std::string Run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buf{};
        for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;)
            out.append(buf.data(), n);
        ::pclose(pipe);
    }
    return out;
}

/// Every directly linked library of `executable` must come from a listed or a system package.
int CheckCovers(const std::string& executable) {
    if (executable.find('\'') != std::string::npos) {
        std::fprintf(stderr, "tiptoe-licenses: refusing a path with a quote in it\n");
        return 2;
    }
    const std::string dynamic = Run("readelf -d '" + executable + "' 2>/dev/null");
    int missing = 0, libraries = 0;
    for (size_t at = 0; (at = dynamic.find("Shared library: [", at)) != std::string::npos;) {
        at += 17;
        const std::string soname = dynamic.substr(at, dynamic.find(']', at) - at);
        if (soname.find_first_of("'\\ ") != std::string::npos) continue;
        ++libraries;
        // Several packages may hold a file of that name (a 32-bit copy): one listed will do.
        const std::string owners = Run("dpkg-query -S '*/" + soname + "' 2>/dev/null");
        std::string package;
        bool covered = false;
        std::istringstream lines(owners);
        for (std::string line; std::getline(lines, line);) {
            const std::string p = line.substr(0, line.find_first_of(":,"));
            if (package.empty()) package = p;
            covered = covered ||
                      std::any_of(kShipped.begin(), kShipped.end(),
                                  [&](const Shipped& s) { return p == s.package; }) ||
                      std::find(kSystemPackages.begin(), kSystemPackages.end(), p) !=
                          kSystemPackages.end() ||
                      // One source's libraries share its copyright file (Detour in librecast1,
                      // the Bullet parts in libbullet3.24, ICU's in libicu72).
                      p.rfind("libbullet", 0) == 0 || p.rfind("librecast", 0) == 0 ||
                      p.rfind("libicu", 0) == 0;
        }
        if (!covered) {
            std::fprintf(
                stderr,
                "tiptoe-licenses: %s comes from '%s', which the licence page does not list\n",
                soname.c_str(), package.empty() ? "no package" : package.c_str());
            ++missing;
        }
    }
    if (libraries == 0) {
        std::fprintf(stderr, "tiptoe-licenses: no linked libraries found in %s\n",
                     executable.c_str());
        return 1;
    }
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--covers") return CheckCovers(argv[2]);
    if (argc == 3 && std::string_view(argv[1]) == "--copyright") return WriteCopyright(argv[2]);
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr,
                     "usage: tiptoe-licenses OUT_DIR | --copyright FILE | --covers EXECUTABLE\n");
        return 2;
    }
    return WritePage(argv[1]);
}
