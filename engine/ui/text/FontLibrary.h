#pragma once
// Font faces for every language the game ships, found through the build's FontCatalog (the
// system's fontconfig on desktop, bundled files on the web) and loaded once with FreeType.
//
// Faces are named by a small integer id, valid for the library's lifetime. Each language has a
// chain of preferred families (see SetFamilies); the first one installed is its primary face and
// DejaVu Sans is the last resort for all. A missing family costs one log line, when the language
// is first resolved. Characters the primary face lacks are looked up per character: first in the
// language's own families, then by a catalog coverage query (preferring Noto Sans families),
// then in DejaVu Sans. Every answer is cached.
//
// Main thread only, like all of engine/ui.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FT_FaceRec_;  // FreeType's face; only the glyph atlas touches it

namespace engine {

/// What a loaded face is.
struct FaceInfo {
    std::string family;  ///< the catalog's family name, e.g. "Noto Sans CJK JP"
    std::string style;   ///< e.g. "Regular", "Bold"
    std::string path;    ///< font file
    int index = 0;       ///< face index inside a collection file (.ttc)
    bool bold = false;   ///< weight is semibold or heavier
};

/// Vertical metrics of a face at a pixel size, in pixels (y grows downward from the baseline
/// for the descender).
struct FaceMetrics {
    float ascender = 0.0f;    ///< baseline to the top of the tallest letters, > 0
    float descender = 0.0f;   ///< baseline to the bottom of the descenders, > 0
    float lineHeight = 0.0f;  ///< baseline-to-baseline distance the font recommends
};

class FontLibrary {
public:
    /// Opens the build's font catalog and FreeType. Failure is logged; the
    /// library then has no faces and every lookup returns -1.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The process-wide library that widgets share, created on first use.
    static FontLibrary& Shared();

    /// Canonical form of a BCP-47-ish tag: lower-case language, title-case script, region
    /// dropped, Chinese always with its script ("zh", "zh-CN" → "zh-Hans"; "zh-TW", "zh-HK" →
    /// "zh-Hant"). Empty gives "en".
    static std::string NormalizeLanguage(std::string_view language);
    /// Whether the language is written right to left (Arabic, Persian, Urdu, Hebrew…): the
    /// paragraph direction when a text has no strong character.
    static bool IsRightToLeftLanguage(std::string_view language);

    /// Replaces the preferred families of a language (a normalised tag, or "" for the default
    /// chain that languages without their own use). DejaVu Sans is always tried after them.
    /// Forgets earlier answers, but faces already loaded stay loaded.
    void SetFamilies(std::string_view language, std::vector<std::string> families);

    /// The face for text in `language`, or -1 if no font at all is installed.
    int PrimaryFace(std::string_view language, bool bold = false);
    /// A face that has a glyph for `c`, tried in the order the header describes; -1 if none has.
    int FaceForCharacter(char32_t c, std::string_view language, bool bold = false);
    /// Whether `face` maps `c` to a glyph.
    bool HasGlyph(int face, char32_t c) const;

    /// Facts about a loaded face. `face` must be a valid id.
    const FaceInfo& Info(int face) const;
    int FaceCount() const;
    FaceMetrics Metrics(int face, float pixelSize) const;

    /// The FreeType face with the size `pixelSize` (rounded to 1/64 px) active, for
    /// rasterising; a face keeps a few sizes ready so alternating between them costs nothing.
    /// Null for a bad id.
    FT_FaceRec_* NativeFace(int face, float pixelSize);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace engine
