/*
 * Resolves a language or a character to a small integer face id, and turns an id and pixel size
 * into a FreeType face ready to rasterise. PrimaryFace and FaceForCharacter walk the language's
 * family chain through FamilyFace, which asks the catalog for a font file and passes it to
 * LoadFace. An id is an index into State's face vector, which only grows, so ids stay valid when
 * SetFamilies drops cached answers. Failed lookups are cached as -1 too, so a missing font is
 * searched for and logged once per cache key. NativeFace changes which size is active on a shared
 * FreeType face, so its result holds until the next call for that face.
 */
#include "engine/ui/text/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/Unicode.h"

namespace engine {
namespace {

using text_detail::EqualsNoCase;

// PrimaryFace tries this right after the language's chain, while FaceForCharacter tries it only
// after the catalog's coverage query has failed.
constexpr const char* kLastResortFamily = "DejaVu Sans";
// Sizes a face keeps ready. A UI uses a handful; beyond this the oldest is dropped.
constexpr std::size_t kSizesPerFace = 12;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is required: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view PrimarySubtag(std::string_view tag) {
    return tag.substr(0, tag.find('-'));
}

// Converts pixels to FreeType's 26.6 fixed point, 64 units per pixel: 16.3 gives 1043.2, rounded
// to 1043. NaN and infinities become 1 px, since std::clamp would let NaN through to lround. The
// integer result can be compared exactly, which the size slots rely on.
int32_t ToSize26(float pixelSize) {
    const float clamped = std::clamp(std::isfinite(pixelSize) ? pixelSize : 1.0f, 1.0f, 2048.0f);
    return static_cast<int32_t>(std::lround(clamped * 64.0f));
}

struct SizeSlot {
    int32_t size26 = 0;
    FT_Size size = nullptr;
};

// Plain handles without a destructor: FreeType owns the face and its sizes, so copying or moving
// this struct while the vector grows releases nothing.
struct LoadedFace {
    FaceInfo info;
    FT_Face ft = nullptr;
    std::vector<SizeSlot> sizes;  // oldest first
    FT_Size active = nullptr;
    int32_t active26 = 0;
};

}  // namespace

// All caches sit in front of `faces`. The byFile map keeps two families that resolve to the same
// file and index from loading it twice.
struct FontLibrary::State {
    FT_Library ft = nullptr;
    std::unique_ptr<FontCatalog> catalog;
    std::vector<LoadedFace> faces;
    std::map<std::pair<std::string, int>, int> byFile;                   // (path, index) → id
    std::unordered_map<std::string, std::vector<std::string>> families;  // tag → chain
    std::unordered_map<std::string, int> familyFaces;       // family + weight → id or -1
    std::unordered_map<std::string, int> primary;           // raw language + weight → id or -1
    std::unordered_map<std::string, uint32_t> languageIds;  // raw language → interned id
    std::vector<std::string> languageTags;                  // interned id → normalised tag
    std::unordered_map<uint64_t, int> fallback;  // (language id, weight, character) → id or -1

    // Looks up the full tag, then its primary subtag, then the default chain: "sr-Latn" tries
    // "sr-Latn", "sr" and "". The result refers into `families`, so it must not be held across a
    // SetFamilies call.
    const std::vector<std::string>& Chain(const std::string& tag) const {
        auto it = families.find(tag);
        if (it == families.end()) it = families.find(std::string(PrimarySubtag(tag)));
        if (it == families.end()) it = families.find("");
        static const std::vector<std::string> none;
        return it == families.end() ? none : it->second;
    }

    // Gives each raw language string a dense number, so the per-character cache can use an integer
    // key and normalisation runs once per spelling. "en" and "en-US" get separate ids although
    // both normalise to "en".
    uint32_t LanguageId(std::string_view language) {
        auto it = languageIds.find(std::string(language));
        if (it != languageIds.end()) return it->second;
        // The id must be taken before the push, because it is the index at which the tag is
        // stored.
        const auto id = static_cast<uint32_t>(languageTags.size());
        languageTags.push_back(NormalizeLanguage(language));
        languageIds.emplace(std::string(language), id);
        return id;
    }

    // Callers must check that `ft` is not null first. A file that fails to load is remembered as
    // -1, so it is neither opened nor logged again, and it takes up no id.
    int LoadFace(const FontFace& font) {
        auto found = byFile.find({font.path, font.index});
        if (found != byFile.end()) return found->second;

        FT_Face face = nullptr;
        const FT_Error error = FT_New_Face(ft, font.path.c_str(), font.index, &face);
        if (error != 0) {
            Log::Line("text: cannot load font '", font.path, "' (face ", font.index,
                      "): FreeType error ", error, "; the next font in line is used");
            byFile[{font.path, font.index}] = -1;
            return -1;
        }
        // FT_Get_Char_Index reads the selected character map, and the coverage checks pass it
        // Unicode code points.
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        LoadedFace loaded;
        loaded.ft = face;
        loaded.info.path = font.path;
        loaded.info.index = font.index;
        // The catalog's name wins, and the name inside the font is a fallback that may itself be
        // null, hence the last empty string.
        loaded.info.family = !font.family.empty() ? font.family
                             : face->family_name  ? face->family_name
                                                  : "";
        loaded.info.style = !font.style.empty() ? font.style
                            : face->style_name  ? face->style_name
                                                : "";
        loaded.info.bold = font.bold;

        const int id = static_cast<int>(faces.size());
        faces.push_back(std::move(loaded));
        byFile[{font.path, font.index}] = id;
        return id;
    }

    // The installed face of exactly this family, or -1. A family without a bold face answers a
    // bold request with its regular one.
    int FamilyFace(const std::string& family, bool bold) {
        // The answer depends on the catalog and not on any chain, which is why SetFamilies can
        // leave this cache alone.
        const std::string key = family + (bold ? "|bold" : "|regular");
        auto memo = familyFaces.find(key);
        if (memo != familyFaces.end()) return memo->second;
        int id = -1;
        if (ft)
            if (const std::optional<FontFace> match = catalog->MatchFamily(family, bold))
                id = LoadFace(*match);
        if (id >= 0 && bold && !faces[id].info.bold)
            Log::Line("text: font family '", family,
                      "' has no bold face; bold text uses the regular one");
        familyFaces[key] = id;
        return id;
    }

    // The catalog's choice of a face covering `c`; among the faces that cover it, a Noto Sans
    // family goes first so scripts keep one design (the catalog alone would often take DejaVu
    // Sans, which covers much but matches nothing else).
    int QueryFace(char32_t c, const std::string& tag, bool bold) {
        if (!ft) return -1;
        const std::vector<FontFace> covering = catalog->FacesCovering(c, tag, bold);
        const FontFace* preferred = nullptr;
        for (const FontFace& font : covering)
            if (std::string_view(font.family).starts_with("Noto Sans") &&
                font.family.find("Mono") == std::string::npos) {
                // The list is ordered best first, so the first match is the best Noto Sans face;
                // monospaced ones are passed over.
                preferred = &font;
                break;
            }
        int id = -1;
        if (preferred) id = LoadFace(*preferred);
        // Runs when there was no Noto Sans face or its file would not load. If the front entry is
        // that same file, byFile answers -1 at once.
        if (id < 0 && !covering.empty()) id = LoadFace(covering.front());
        // The catalog's coverage data is checked against the loaded face's own character map.
        // Glyph index 0 means the character is missing, and -1 lets the caller go on to the last
        // resort.
        if (id >= 0 && FT_Get_Char_Index(faces[id].ft, c) == 0) id = -1;
        return id;
    }
};

// A FreeType failure leaves `ft` null, which FamilyFace, QueryFace and PrimaryFace test before
// loading. The catalog and chains are set up regardless, so those lookups run normally and end in
// -1.
FontLibrary::FontLibrary() : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    if (FT_Init_FreeType(&s.ft) != 0) {
        s.ft = nullptr;
        Log::Line("text: FreeType failed to initialise; no text will be drawn");
    }
    s.catalog = MakeFontCatalog();
    s.families[""] = {"Noto Sans"};
    s.families["ja"] = {"Noto Sans CJK JP"};
    s.families["ko"] = {"Noto Sans CJK KR"};
    s.families["zh-Hans"] = {"Noto Sans CJK SC"};
    s.families["zh-Hant"] = {"Noto Sans CJK TC"};
    for (const char* arabic : {"ar", "fa", "ur"})
        s.families[arabic] = {"Noto Sans Arabic", "Noto Naskh Arabic"};
    s.families["he"] = {"Noto Sans Hebrew"};
}

FontLibrary::~FontLibrary() {
    State& s = *m_state;
    // FT_Done_FreeType releases every face and size.
    if (s.ft) FT_Done_FreeType(s.ft);
}

FontLibrary& FontLibrary::Shared() {
    static FontLibrary library;
    return library;
}

// Splits at '-' or '_' and classifies the later parts by length: four letters are a script, two
// letters or any three characters a region. "zh_TW" has region "tw" and becomes "zh-Hant";
// "sr-Latn-RS" becomes "sr-Latn". The first script and first region win, and other parts are
// ignored.
std::string FontLibrary::NormalizeLanguage(std::string_view language) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The `<=` makes an empty string, or a trailing separator, yield one empty part. When no
    // separator is left, start becomes size + 1 and the loop ends.
    while (start <= language.size()) {
        std::size_t end = language.find_first_of("-_", start);
        if (end == std::string_view::npos) end = language.size();
        parts.emplace_back(language.substr(start, end - start));
        start = end + 1;
    }
    std::string primary = parts.empty() ? std::string() : Lower(parts[0]);
    if (primary.empty()) return "en";
    std::string script;
    std::string region;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        const bool alpha = std::all_of(
            p.begin(), p.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (p.size() == 4 && alpha && script.empty()) {
            script = Lower(p);
            script[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(script[0])));
        } else if ((p.size() == 2 && alpha) || p.size() == 3) {
            if (region.empty()) region = Lower(p);
        }
    }
    if (primary == "zh") {
        // The region matters only when no script was given, so "zh-Hant-CN" stays Traditional.
        if (script.empty())
            script = (region == "tw" || region == "hk" || region == "mo") ? "Hant" : "Hans";
        return script == "Hant" ? "zh-Hant" : "zh-Hans";
    }
    return script.empty() ? primary : primary + "-" + script;
}

bool FontLibrary::IsRightToLeftLanguage(std::string_view language) {
    const std::string tag = NormalizeLanguage(language);
    const std::string_view primary = PrimarySubtag(tag);
    for (const char* rtl : {"ar", "fa", "ur", "he", "iw", "ps", "sd", "ug", "yi", "dv", "ckb"})
        if (primary == rtl) return true;
    // Catches languages that are right to left only in a certain script, such as "pa-Arab".
    return tag.ends_with("-Arab") || tag.ends_with("-Hebr");
}

void FontLibrary::SetFamilies(std::string_view language, std::vector<std::string> families) {
    State& s = *m_state;
    // An empty language names the default chain and must skip normalisation, which would turn it
    // into "en".
    const std::string tag = language.empty() ? std::string() : NormalizeLanguage(language);
    s.families[tag] = std::move(families);
    // Both caches hold answers derived from the chains. Language ids do not, so they are kept.
    s.primary.clear();
    s.fallback.clear();
}

int FontLibrary::PrimaryFace(std::string_view language, bool bold) {
    State& s = *m_state;
    std::string key(language);
    // Appends one byte for the weight, zero included, so regular and bold requests never share a
    // key.
    key += bold ? '\x01' : '\x00';
    auto memo = s.primary.find(key);
    if (memo != s.primary.end()) return memo->second;

    const std::string tag = NormalizeLanguage(language);
    // A copy, because the last resort is appended to it. That also guarantees that chain[0] exists
    // for the log lines, even if the language's chain is empty.
    std::vector<std::string> chain = s.Chain(tag);
    chain.emplace_back(kLastResortFamily);
    int id = -1;
    for (std::size_t i = 0; i < chain.size() && id < 0; ++i) {
        id = s.FamilyFace(chain[i], bold);
        if (id >= 0 && i > 0)
            Log::Line("text: font '", chain[0], "' for language '", tag,
                      "' is not installed; using '", s.faces[id].info.family, "'");
    }
    if (id < 0 && s.ft) {
        // Not even the last resort: take whatever the catalog calls sans-serif.
        if (const std::optional<FontFace> any = s.catalog->AnySans()) id = s.LoadFace(*any);
        if (id >= 0)
            Log::Line("text: none of the fonts for language '", tag, "' is installed (first: '",
                      chain[0], "'); using '", s.faces[id].info.family, "'");
    }
    if (id < 0)
        Log::Line("text: no font is installed for language '", tag,
                  "'; install fonts-noto-core and fonts-dejavu-core");
    s.primary[key] = id;
    return id;
}

int FontLibrary::FaceForCharacter(char32_t c, std::string_view language, bool bold) {
    State& s = *m_state;
    const uint32_t lang = s.LanguageId(language);
    // Packs the character into bits 0 to 31, the weight into bit 32 and the language id above it:
    // id 1, bold, 'A' gives 0x300000041.
    const uint64_t key = (static_cast<uint64_t>(lang) << 33) | (static_cast<uint64_t>(bold) << 32) |
                         static_cast<uint64_t>(c);
    auto memo = s.fallback.find(key);
    if (memo != s.fallback.end()) return memo->second;

    const std::string tag = s.languageTags[lang];
    int id = -1;
    for (const std::string& family : s.Chain(tag)) {
        const int face = s.FamilyFace(family, bold);
        if (face >= 0 && HasGlyph(face, c)) {
            id = face;
            break;
        }
    }
    if (id < 0) id = s.QueryFace(c, tag, bold);
    if (id < 0) {
        const int last = s.FamilyFace(kLastResortFamily, bold);
        if (last >= 0 && HasGlyph(last, c)) id = last;
    }
    s.fallback[key] = id;
    return id;
}

bool FontLibrary::HasGlyph(int face, char32_t c) const {
    const State& s = *m_state;
    if (face < 0 || face >= static_cast<int>(s.faces.size())) return false;
    return FT_Get_Char_Index(s.faces[face].ft, c) != 0;
}

const FaceInfo& FontLibrary::Info(int face) const {
    // An invalid id, -1 included, makes at() throw std::out_of_range, whereas HasGlyph, Metrics
    // and NativeFace return a neutral value.
    return m_state->faces.at(static_cast<std::size_t>(face)).info;
}

int FontLibrary::FaceCount() const {
    return static_cast<int>(m_state->faces.size());
}

FaceMetrics FontLibrary::Metrics(int face, float pixelSize) const {
    const State& s = *m_state;
    FaceMetrics m;
    if (face < 0 || face >= static_cast<int>(s.faces.size())) return m;
    const FT_Face f = s.faces[face].ft;
    // Rounds as NativeFace does, so the metrics belong to the size that is rasterised.
    const float px = static_cast<float>(ToSize26(pixelSize)) / 64.0f;
    if (FT_IS_SCALABLE(f) && f->units_per_EM > 0) {
        // From design units rather than the size's rounded metrics, so layouts scale smoothly.
        const float scale = px / static_cast<float>(f->units_per_EM);
        m.ascender = static_cast<float>(f->ascender) * scale;
        // FreeType's descender is negative below the baseline, so the sign is flipped.
        m.descender = -static_cast<float>(f->descender) * scale;
        m.lineHeight = static_cast<float>(f->height) * scale;
    } else {
        m.ascender = px * 0.8f;
        m.descender = px * 0.2f;
        m.lineHeight = px;
    }
    // Keeps lines from overlapping when the font's height is too small. With 1000 units per em,
    // ascender 800, descender -200 and height 900, 20 px gives 16, 4 and 18, and the line height
    // is raised to 20.
    m.lineHeight = std::max(m.lineHeight, m.ascender + m.descender);
    return m;
}

FT_FaceRec_* FontLibrary::NativeFace(int face, float pixelSize) {
    State& s = *m_state;
    if (face < 0 || face >= static_cast<int>(s.faces.size())) return nullptr;
    LoadedFace& f = s.faces[face];
    const int32_t size26 = ToSize26(pixelSize);
    // The face's current size is compared as well, because code holding the FreeType face could
    // have activated another one.
    if (f.active && f.active26 == size26 && f.ft->size == f.active) return f.ft;

    auto slot = std::find_if(f.sizes.begin(), f.sizes.end(),
                             [&](const SizeSlot& x) { return x.size26 == size26; });
    if (slot != f.sizes.end()) {
        FT_Activate_Size(slot->size);
    } else {
        if (f.sizes.size() >= kSizesPerFace) {
            // The front slot is the one created first, not the one used least recently, since
            // reuse does not reorder slots.
            FT_Done_Size(f.sizes.front().size);
            f.sizes.erase(f.sizes.begin());
        }
        FT_Size size = nullptr;
        if (FT_New_Size(f.ft, &size) != 0) {
            Log::Line("text: cannot create a ", size26 / 64.0f, " px size for font '",
                      f.info.family, "'");
            return nullptr;
        }
        // FT_Set_Char_Size acts on the active size, so the new one must be activated first.
        FT_Activate_Size(size);
        // At 72 dpi a point equals a pixel, so size26 is passed unchanged; width 0 means the same
        // as the height.
        if (FT_Set_Char_Size(f.ft, 0, size26, 72, 72) != 0 && f.ft->num_fixed_sizes > 0)
            FT_Select_Size(f.ft, 0);  // bitmap-only font: its first strike is the best we have
        f.sizes.push_back({size26, size});
        // The erase and push_back invalidate the earlier iterator, so it is taken again.
        slot = f.sizes.end() - 1;
    }
    f.active = slot->size;
    f.active26 = size26;
    return f.ft;
}

}  // namespace engine
