// The desktop family's font catalog: the system's fonts, through fontconfig.
#include <fontconfig/fontconfig.h>

#include "engine/core/Log.h"
#include "engine/ui/text/FontCatalog.h"
#include "engine/ui/text/Unicode.h"

namespace engine {
namespace {

// fontconfig's language names differ from BCP-47 for Chinese.
std::string FontconfigLanguage(const std::string& tag) {
    if (tag == "zh-Hans") return "zh-cn";
    if (tag == "zh-Hant") return "zh-tw";
    // Other tags lose their script: "pa-Arab" is asked for as "pa".
    return tag.substr(0, tag.find('-'));
}

// Reads the first value of a property, or gives an empty string when it is absent. The returned
// copy matters because fontconfig's pointer belongs to the pattern and dies with it.
std::string StringOf(FcPattern* font, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, 0, &value) != FcResultMatch) return {};
    return reinterpret_cast<const char*>(value);
}

std::optional<FontFace> FaceOf(FcPattern* font) {
    FontFace face;
    face.path = StringOf(font, FC_FILE);
    if (face.path.empty()) return std::nullopt;
    // A missing index or weight leaves the variable untouched, so the defaults of 0 and regular
    // apply.
    FcPatternGetInteger(font, FC_INDEX, 0, &face.index);
    face.family = StringOf(font, FC_FAMILY);
    face.style = StringOf(font, FC_STYLE);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    face.bold = weight >= FC_WEIGHT_DEMIBOLD;
    return face;
}

// Each query builds a pattern, lets fontconfig rank the fonts against it and copies the results
// into FontFace values, so no fontconfig object outlives a call except the configuration. With a
// null configuration every query finds nothing.
class FontconfigCatalog final : public FontCatalog {
public:
    // The caller owns the configuration this returns, so it is passed explicitly to the matching
    // calls and destroyed with the catalog.
    FontconfigCatalog() : m_config(FcInitLoadConfigAndFonts()) {
        if (!m_config) Log::Line("text: fontconfig failed to load its configuration; no fonts found");
    }
    ~FontconfigCatalog() override {
        if (m_config) FcConfigDestroy(m_config);
    }

    std::optional<FontFace> MatchFamily(const std::string& family, bool bold) override {
        if (!m_config) return std::nullopt;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // Weight is a preference, not a filter: a family without a bold face still matches with a
        // lighter one, and FaceOf then reports bold as false.
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcPattern* match = Match(pattern);
        std::optional<FontFace> found;
        if (match) {
            // fontconfig always answers something; only the family asked for counts.
            bool same = false;
            // A font can list several family names, for example in different languages, so each is
            // compared. FaceOf reports the first, which may differ from the name asked for.
            FcChar8* name = nullptr;
            for (int k = 0;
                 !same && FcPatternGetString(match, FC_FAMILY, k, &name) == FcResultMatch; ++k)
                same = text_detail::EqualsNoCase(reinterpret_cast<const char*>(name), family);
            if (same) found = FaceOf(match);
            FcPatternDestroy(match);
        }
        return found;
    }

    std::vector<FontFace> FacesCovering(char32_t c, const std::string& language,
                                        bool bold) override {
        std::vector<FontFace> faces;
        if (!m_config) return faces;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Sans"));
        const std::string lang = FontconfigLanguage(language);
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        FcCharSet* charset = FcCharSetCreate();
        // The character only influences the ranking; fonts without it can still appear in the
        // sorted set, so the loop below filters them out.
        FcCharSetAddChar(charset, c);
        FcPatternAddCharSet(pattern, FC_CHARSET, charset);
        // The pattern keeps its own reference to the set, so this releases only the local one.
        FcCharSetDestroy(charset);
        FcConfigSubstitute(m_config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // FcFalse turns off trimming, which would drop fonts that add no new characters to those
        // before them, and with them possible candidates for `c`.
        FcFontSet* sorted = FcFontSort(m_config, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        if (!sorted) return faces;
        for (int i = 0; i < sorted->nfont; ++i) {
            FcPattern* font = sorted->fonts[i];
            FcCharSet* covers = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &covers) != FcResultMatch ||
                !FcCharSetHasChar(covers, c))
                continue;
            if (auto face = FaceOf(font)) faces.push_back(std::move(*face));
        }
        // Frees the patterns too, which is possible here because FaceOf has copied what it needs.
        FcFontSetDestroy(sorted);
        return faces;
    }

    std::optional<FontFace> AnySans() override {
        if (!m_config) return std::nullopt;
        // Match destroys the parsed pattern. Unlike in MatchFamily, the name of the answer is not
        // checked, since any family will do here.
        FcPattern* match = Match(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
        if (!match) return std::nullopt;
        std::optional<FontFace> face = FaceOf(match);
        FcPatternDestroy(match);
        return face;
    }

private:
    /// fontconfig's best match for `pattern`, which it takes over.
    FcPattern* Match(FcPattern* pattern) {
        // fontconfig expects both substitutions before matching: first the configuration's rules,
        // such as aliases for "sans-serif", then defaults for properties still unset.
        FcConfigSubstitute(m_config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(m_config, pattern, &result);
        FcPatternDestroy(pattern);
        return match;
    }

    FcConfig* m_config = nullptr;
};

}  // namespace

// Returns a catalog object even when fontconfig failed to load, so FontLibrary can call it without
// a null check.
std::unique_ptr<FontCatalog> MakeFontCatalog() {
    return std::make_unique<FontconfigCatalog>();
}

}  // namespace engine
